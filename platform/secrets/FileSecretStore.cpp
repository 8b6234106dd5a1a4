/*
 * Stores secrets as JSON files, one per access group; each file is an object whose items array
 * holds service, account and base64 data entries. read() opens the file without a lock, decodes it
 * and looks up the item; a missing file, or one that does not decode, reads as empty. save() and
 * remove() go through update(), which takes an exclusive flock on the folder, reads and decodes
 * the file, applies the change, and writes a whole new temporary file that is renamed over the old
 * one. A corrupt file is reported to stderr once, until a write succeeds.
 */
#include "platform/secrets/FileSecretStore.h"

#include "platform/config/PrivateFiles.h"
#include "platform/json/Json.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumetta {
namespace {

// One entry of a group's file. Service and account together identify it, and save keeps at most
// one entry for each pair.
struct StoredItem {
    std::string service;
    std::string account;
    std::string data; // raw bytes
};

using Items = std::vector<StoredItem>;

// The message is `what`, a colon, and the system text for `error`.
SecretError storageFailure(std::string what, int error)
{
    return SecretError { SecretError::Kind::storageFailure, std::move(what) + ": " + std::strerror(error) };
}

// Owns one descriptor and closes it on destruction; -1 means none. It cannot be copied, so a
// descriptor is closed at most once. release() hands the descriptor back, as replaceFile does so
// it can check close's result.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1)
        : fd_(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Values are bytes, JSON strings are text: values are stored in base64.
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters of 6 bits. For example, bytes 0x01 0x02 0x03 form n = 0x010203,
// which splits into 0, 16, 8, 3, giving "AQID". A 1- or 2-byte tail ends in "==" or "=". The
// output length is ceil(size / 3) * 4.
std::string toBase64(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // i + 2 < size takes only whole groups, so the loop stops with 0, 1 or 2 bytes left.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16)
            | (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += { base64Alphabet[(n >> 18) & 63], base64Alphabet[(n >> 12) & 63],
            base64Alphabet[(n >> 6) & 63], base64Alphabet[n & 63] };
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += base64Alphabet[(n >> 18) & 63];
        out += base64Alphabet[(n >> 12) & 63];
        // Two tail bytes fill three characters and one '='; one tail byte fills two characters and
        // "==".
        out += rest == 2 ? base64Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Accepts only lengths that are multiples of 4 and characters from the alphabet. '=' is allowed
// only as the last one or two characters of the last group; '=' anywhere else fails the alphabet
// lookup.
std::optional<std::string> fromBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto sextet = [](char c) -> int {
        const char* at = std::strchr(base64Alphabet, c);
        // strchr also matches the terminating NUL, so '\0' is excluded, or it would decode as 64.
        return (c != '\0' && at != nullptr) ? static_cast<int>(at - base64Alphabet) : -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // padding counts trailing '='. A '=' in the third place followed by a real fourth
        // character gives padding 1 and is rejected here.
        if (padding == 1 && text[i + 2] == '=')
            return std::nullopt;
        unsigned n = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places add zero bits; every other place must be an alphabet character.
            const int v = k >= 4 - padding ? 0 : sextet(text[i + k]);
            if (v < 0)
                return std::nullopt;
            n = (n << 6) | static_cast<unsigned>(v);
        }
        // Each group yields 3 bytes minus one per '=': "AQ==" gives n = 0x010000 and yields only
        // 0x01.
        out += static_cast<char>((n >> 16) & 0xFF);
        if (padding < 2)
            out += static_cast<char>((n >> 8) & 0xFF);
        if (padding < 1)
            out += static_cast<char>(n & 0xFF);
    }
    return out;
}

// Returns nullopt for the whole file if it is not an object with an items array, if requiredMember
// rejects any entry's service, account or data, or if any data is invalid base64. One bad entry
// makes the whole file unreadable; it is not skipped.
std::optional<Items> decodeItems(std::string_view text)
{
    auto json = parseJson(text);
    if (!json || !json->is_object())
        return std::nullopt;
    auto it = json->find("items");
    if (it == json->end() || !it->is_array())
        return std::nullopt;
    Items items;
    for (const Json& entry : *it) {
        auto service = requiredMember<std::string>(entry, "service");
        auto account = requiredMember<std::string>(entry, "account");
        auto data = requiredMember<std::string>(entry, "data");
        if (!service || !account || !data)
            return std::nullopt;
        auto bytes = fromBase64(*data);
        if (!bytes)
            return std::nullopt;
        items.push_back({ std::move(*service), std::move(*account), std::move(*bytes) });
    }
    return items;
}

// Writes entries in vector order, with a trailing newline; decodeItems reads the result back to
// the same items.
std::string encodeItems(const Items& items)
{
    Json list = Json::array();
    for (const auto& item : items)
        list.push_back(Json {
            { "service", item.service }, { "account", item.account }, { "data", toBase64(item.data) } });
    return dumpJson(Json { { "items", std::move(list) } }) + "\n";
}

// nullopt when the file does not exist.
SecretResult<std::optional<std::string>> readWholeFile(const std::filesystem::path& path)
{
    // ENOTDIR, as well as ENOENT, counts as absent, so a path whose component is not a folder
    // reads as no file.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::optional<std::string> {};
        return std::unexpected(storageFailure("cannot open " + path.string(), errno));
    }
    std::string text;
    std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        // A read interrupted by a signal is retried; any other error fails the whole read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::unexpected(storageFailure("cannot read " + path.string(), errno));
        if (n == 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return std::optional<std::string>(std::move(text));
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        // write may take fewer bytes than asked, so the loop goes on until all are written. An
        // error or a zero-byte write returns false.
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string temporaryPrefix(const std::filesystem::path& file)
{
    // The prefix is shared by replaceFile and removeStrayTemporaries, so the cleanup finds only
    // this file's temporaries. For a file a.json it is ".a.json.tmp-".
    return "." + file.filename().string() + ".tmp-";
}

// Writes the new file beside the old one and renames it over, so no reader ever sees half a file.
SecretResult<void> replaceFile(const std::filesystem::path& file, int folderFd, std::string_view text)
{
    std::string temporary = (file.parent_path() / (temporaryPrefix(file) + "XXXXXX")).string();
    // mkostemp replaces XXXXXX in place with a unique suffix, which is why `temporary` must be a
    // mutable string.
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC)); // created 0600
    if (fd.get() < 0)
        return std::unexpected(
            storageFailure("cannot create a file in " + file.parent_path().string(), errno));
    auto fail = [&](std::string what) {
        // errno is saved before unlink can change it, and every failure after creation removes the
        // temporary.
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(storageFailure(std::move(what), error));
    };
    // fchmod sets 0600 whatever mode the file was created with. fsync makes the data durable
    // before the rename exposes it, so a crash cannot leave the real name pointing at empty
    // content.
    if (::fchmod(fd.get(), 0600) != 0 || !writeAll(fd.get(), text) || ::fsync(fd.get()) != 0)
        return fail("cannot write " + temporary);
    // close is checked because a write error can be reported only at close; release() keeps the
    // wrapper from closing the descriptor again.
    if (::close(fd.release()) != 0)
        return fail("cannot write " + temporary);
    // rename replaces the old file in one step, so a lock-free reader opens either the old file or
    // the new one.
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return fail("cannot replace " + file.string());
    ::fsync(folderFd); // the rename itself must survive a crash
    return {};
}

// A writer that died between creating and renaming its file leaves it behind; only called while
// holding the folder lock, so no live writer owns one.
void removeStrayTemporaries(const std::filesystem::path& file)
{
    const std::string prefix = temporaryPrefix(file);
    std::error_code error;
    // Failures to list or remove go into `error` and are ignored, so the cleanup never fails the
    // update.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix))
            std::filesystem::remove(entry.path(), error);
    }
}

SecretResult<void> ensureFolder(const std::filesystem::path& folder)
{
    // Creates the parent chain with createPrivateDirectories, then the folder itself with mode
    // 0700; a folder that already exists is accepted.
    if (const auto error = createPrivateDirectories(folder.parent_path()))
        return std::unexpected(
            storageFailure("cannot create " + folder.parent_path().string(), error.value()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(storageFailure("cannot create " + folder.string(), errno));
    return {};
}

} // namespace

FileSecretStore::FileSecretStore(DeviceHome home)
    : home_(std::move(home))
{
}

std::string FileSecretStore::describe() const
{
    // Names the Keychain folder under the device home rather than one access group's file.
    return "file " + (home_.root() / "Keychain").string();
}

SecretResult<std::optional<std::string>> FileSecretStore::read(const SecretItemKey& key)
{
    // An invalid key fails before any file is touched.
    if (auto valid = detail::checkAttributes(key); !valid)
        return std::unexpected(valid.error());
    const auto file = home_.keychainFile(key.accessGroup);
    // Reads without the folder lock; because replaceFile renames, the text is always a complete
    // version.
    auto text = readWholeFile(file);
    if (!text)
        return std::unexpected(text.error());
    if (!*text)
        return std::optional<std::string> {};
    auto items = decodeItems(**text);
    if (!items) {
        // The flag is shared with update(): only the first corrupt read is reported, until a
        // successful write clears it.
        if (!reportedCorruptFile_.exchange(true))
            std::fprintf(stderr,
                "keychain: %s is not a readable keychain file; treating it as empty, it will be "
                "replaced on the next save\n",
                file.c_str());
        return std::optional<std::string> {};
    }
    for (auto& item : *items) {
        // Returns the first match; save keeps at most one entry per service and account.
        if (item.service == key.service && item.account == key.account)
            return std::optional<std::string>(std::move(item.data));
    }
    return std::optional<std::string> {};
}

namespace {

// Read-modify-write of one access group's file under the folder lock. `change` edits the items
// and returns whether anything changed (nothing is written otherwise).
template <class Change>
SecretResult<void> update(
    const std::filesystem::path& file, std::atomic<bool>& reportedCorrupt, Change change)
{
    const auto folder = file.parent_path();
    if (auto made = ensureFolder(folder); !made)
        return made;
    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() < 0)
        return std::unexpected(storageFailure("cannot open " + folder.string(), errno));
    // flock on a freshly opened folder descriptor serializes writers across processes and across
    // threads of one process. The call is retried on EINTR, and the lock is held until folderFd
    // closes at return.
    while (::flock(folderFd.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return std::unexpected(storageFailure("cannot lock " + folder.string(), errno));
    }
    auto text = readWholeFile(file);
    if (!text)
        return std::unexpected(text.error());
    Items items;
    bool rewrite = false; // a corrupt file is replaced even when the change itself is empty
    if (*text) {
        auto decoded = decodeItems(**text);
        if (decoded) {
            items = std::move(*decoded);
        } else {
            rewrite = true;
            if (!reportedCorrupt.exchange(true))
                std::fprintf(
                    stderr, "keychain: %s is not a readable keychain file; replacing it\n", file.c_str());
        }
    }
    // With no change and a readable file, nothing is written; removing an absent item, for
    // example, leaves the file as it was.
    if (!change(items) && !rewrite)
        return {};
    auto replaced = replaceFile(file, folderFd.get(), encodeItems(items));
    // Runs whether or not the replace succeeded. It is still under the lock, so no live writer's
    // temporary can be removed.
    removeStrayTemporaries(file);
    if (replaced)
        reportedCorrupt = false; // a later corruption deserves its own line
    return replaced; // the lock goes with folderFd
}

} // namespace

SecretResult<void> FileSecretStore::save(const SecretItemKey& key, std::string_view value)
{
    if (auto valid = detail::checkAttributes(key); !valid)
        return valid;
    // Overwrites the first entry with the same service and account, or else appends one. It always
    // reports a change, so every save rewrites the file.
    return update(home_.keychainFile(key.accessGroup), reportedCorruptFile_, [&](Items& items) {
        for (auto& item : items) {
            if (item.service == key.service && item.account == key.account) {
                item.data = std::string(value);
                return true;
            }
        }
        items.push_back({ key.service, key.account, std::string(value) });
        return true;
    });
}

SecretResult<void> FileSecretStore::remove(const SecretItemKey& key)
{
    if (auto valid = detail::checkAttributes(key); !valid)
        return valid;
    return update(home_.keychainFile(key.accessGroup), reportedCorruptFile_, [&](Items& items) {
        // erase_if drops every matching entry and reports a change only if it removed any, so
        // removing an absent key writes nothing unless the file was corrupt.
        return std::erase_if(items, [&](const StoredItem& item) {
            return item.service == key.service && item.account == key.account;
        }) > 0;
    });
}

} // namespace lumetta
