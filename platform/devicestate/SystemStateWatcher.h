#pragma once

#include "platform/devicestate/SystemStateFile.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace lumetta {

// Tells its owner when the device state changed, whoever wrote it: a writer's rename (every
// SystemStateFile::update, in any process), a rewrite in place or a removal. It watches the
// file's folder (inotify), which must exist; it brings no thread or event loop of its own: the
// owner polls fd() in its loop (poll(2), a QSocketNotifier) and calls takeChange() when it is
// readable.
//
// Ownership: it owns the inotify descriptor (closed with it); move-only. Threads: one at a time.
// Failures: open() says why the folder cannot be watched; afterwards nothing fails (a file that
// cannot be read reads as the defaults, like SystemStateFile::read()).
class SystemStateWatcher {
public:
    static std::expected<SystemStateWatcher, std::string> open(std::filesystem::path file);
    ~SystemStateWatcher();
    SystemStateWatcher(SystemStateWatcher&& other) noexcept;
    SystemStateWatcher& operator=(SystemStateWatcher&& other) noexcept;
    SystemStateWatcher(const SystemStateWatcher&) = delete;
    SystemStateWatcher& operator=(const SystemStateWatcher&) = delete;

    // Readable (non-blocking) when the folder has news.
    int fd() const { return fd_; }

    // Drains the news; the record when it differs from the last one this watcher saw (at open()
    // or at the last change returned), else nothing: a write that changed nothing, or news of
    // another file in the folder, is no change.
    std::optional<SystemState> takeChange();

    const SystemState& current() const { return current_; }
    const std::filesystem::path& file() const { return file_.file(); }

private:
    SystemStateWatcher(int fd, SystemStateFile file);

    int fd_;
    SystemStateFile file_;
    SystemState current_;
};

} // namespace lumetta
