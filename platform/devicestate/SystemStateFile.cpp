/*
 * Reads the device-state file and applies edits to it under a lock. read() parses whatever is on
 * disk into a record. update() makes sure the folder exists, takes an exclusive flock on a sibling
 * ".lock" file and re-reads the object. It then runs the caller's change on a copy of the record
 * and merges only the differing members back into the object. The text is written to a mkostemp
 * file beside the target, synced and renamed over it. The lock's descriptor lives until update
 * returns, so the lock covers everything from the read to the rename.
 */
#include "platform/devicestate/SystemStateFile.h"

#include "platform/json/Json.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumetta {
namespace {

// Appends the system's text for the saved errno value, e.g. "cannot open x.lock: Is a directory".
std::string failure(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Closes its descriptor at scope exit, so every early return in update closes the temporary file
// and releases the lock, whose flock ends when its descriptor is closed.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal before anything was written is retried; a short write loops to send the
        // remainder from the new offset.
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write is treated as failure so the loop cannot spin forever.
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The file's object; anything else (missing, unreadable, torn, not an object) reads as empty.
Json readObject(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Json::object();
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = parseJson(text.str());
    // A parse failure, or JSON that is not an object, reads as an empty object, so reading never
    // fails and an update starts from a fresh object instead.
    return parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
}

} // namespace

SystemState SystemStateFile::read() const
{
    return SystemState::fromJson(readObject(file_));
}

std::expected<SystemState, std::string> SystemStateFile::update(
    const std::function<void(SystemState&)>& change) const
{
    const std::filesystem::path folder = file_.parent_path();
    // A bare file name has an empty parent, and there is then no folder to create.
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // For example, a plain file where the folder should be gives a "cannot create" error
        // before any lock is taken.
        if (error)
            return std::unexpected("cannot create " + folder.string() + ": " + error.message());
    }
    const std::string lockPath = file_.string() + ".lock";
    Descriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0)
        return std::unexpected(failure("cannot open " + lockPath, errno));
    // Blocks until every other holder in any process releases; only a signal interruption is
    // retried.
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return std::unexpected(failure("cannot lock " + lockPath, errno));
    }

    // Read only after the lock is held, so the previous writer's completed rename is seen and no
    // increment is lost.
    Json object = readObject(file_);
    const SystemState before = SystemState::fromJson(object);
    SystemState after = before;
    change(after);
    // Unknown members stay in `object` as they were read, because only the record's differing keys
    // are assigned.
    after.writeChanges(before, object);
    // With the replace handler, invalid UTF-8 in a string is replaced instead of throwing during
    // dump.
    const std::string text = object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::string temporary = file_.string() + ".XXXXXX";
    // mkostemp fills in the XXXXXX in place; creating the file in the target's folder keeps the
    // rename below on one file system.
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC)); // created 0600
    if (out.get() < 0)
        return std::unexpected(failure("cannot create a file beside " + file_.string(), errno));
    // fsync before rename, so once the rename succeeds the new name points at contents already on
    // disk.
    if (!writeAll(out.get(), text) || ::fsync(out.get()) != 0) {
        // errno is saved before unlink, which may change it.
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(failure("cannot write " + temporary, error));
    }
    // rename swaps the name in one step: readers open either the old file or the new one, never a
    // partial one.
    if (::rename(temporary.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(failure("cannot replace " + file_.string(), error));
    }
    return after;
}

} // namespace lumetta
