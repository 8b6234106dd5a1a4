/*
 * Tells its owner when the record read from the device-state file changes. open() creates a
 * non-blocking inotify descriptor and watches the file's parent folder, and the constructor reads
 * the starting record into current_. takeChange() drains every queued event and notes whether any
 * named the file or reported an overflow. Only then does it re-read the file and compare the
 * result with current_, which changes only when a record is returned. Moves hand the descriptor
 * over and leave -1 behind, so exactly one destructor closes it.
 */
#include "platform/devicestate/SystemStateWatcher.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace lumetta {

std::expected<SystemStateWatcher, std::string> SystemStateWatcher::open(std::filesystem::path file)
{
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0)
        return std::unexpected(std::string("cannot watch files: ") + std::strerror(errno));
    // A bare file name is watched in the current directory.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    // Writers rename into place (moved to), a test or a tool rewrites in place (close after write).
    constexpr std::uint32_t events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
    // IN_CREATE, IN_DELETE and IN_MOVED_FROM also cover the file appearing, being removed or being
    // renamed away.
    if (::inotify_add_watch(fd, folder.c_str(), events) < 0) {
        // errno is saved before close, which may change it.
        const int error = errno;
        ::close(fd);
        return std::unexpected("cannot watch " + folder.string() + ": " + std::strerror(error));
    }
    return SystemStateWatcher(fd, SystemStateFile(std::move(file)));
}

// current_ is declared after file_, so file_ is already set when it is read here.
SystemStateWatcher::SystemStateWatcher(int fd, SystemStateFile file)
    : fd_(fd)
    , file_(std::move(file))
    , current_(file_.read())
{
}

SystemStateWatcher::~SystemStateWatcher()
{
    if (fd_ >= 0)
        ::close(fd_);
}

SystemStateWatcher::SystemStateWatcher(SystemStateWatcher&& other) noexcept
    : fd_(std::exchange(other.fd_, -1))
    , file_(std::move(other.file_))
    , current_(std::move(other.current_))
{
}

SystemStateWatcher& SystemStateWatcher::operator=(SystemStateWatcher&& other) noexcept
{
    // Self-move guard: without it the descriptor would be closed and then kept.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
        current_ = std::move(other.current_);
    }
    return *this;
}

std::optional<SystemState> SystemStateWatcher::takeChange()
{
    const std::string name = file_.file().filename().string();
    bool ours = false;
    // Aligned for inotify_event so the casts below read properly aligned headers.
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        // The descriptor is non-blocking, so an empty queue returns -1 with EAGAIN and ends the
        // loop instead of waiting.
        const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break; // drained (EAGAIN), or a read error: look at the file anyway below
        for (ssize_t at = 0; at < count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // A lost event (queue overflow) may have been ours.
            if ((event->mask & IN_Q_OVERFLOW) != 0 || (event->len > 0 && name == event->name))
                ours = true;
            // Each record is a header followed by `len` bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // Events only for other files in the folder skip the re-read entirely.
    if (!ours)
        return std::nullopt;
    SystemState now = file_.read();
    // A write that leaves the record equal, such as setting airplane to true again, is not
    // reported.
    if (now == current_)
        return std::nullopt;
    current_ = now;
    return now;
}

} // namespace lumetta
