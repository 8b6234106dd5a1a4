/*
 * Tails each bundle's analytics file and emits promptRecorded for every newly completed line that
 * DeviceRecords::recordOf turns into a prompt record. The constructor stores each file's current
 * size and inode so that existing lines are skipped. It then watches the shared folder and every
 * existing file. Both kinds of change call check(), which re-arms the file watches and reads each
 * source from its stored offset.
 */
#include "device/system/PromptWatcher.h"

#include "device/system/DeviceRecords.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/config/PrivateFiles.h"

#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace lumetta::device {
namespace {

struct FileState {
    std::uintmax_t size = 0;
    std::uintmax_t inode = 0;
};

// stat gives the size and inode in one call. nullopt means the file is absent or cannot be
// examined, and readNew treats that as nothing to read.
std::optional<FileState> fileState(const std::filesystem::path& file)
{
    struct stat status { };
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return FileState { static_cast<std::uintmax_t>(status.st_size),
        static_cast<std::uintmax_t>(status.st_ino) };
}

} // namespace

PromptWatcher::PromptWatcher(std::filesystem::path home, std::vector<std::string> bundleIds, QObject* parent)
    : QObject(parent)
{
    const DeviceHome deviceHome(std::move(home));
    for (std::string& id : bundleIds) {
        Source source { id, deviceHome.analyticsFile(id) };
        if (auto state = fileState(source.file)) { // what is there already is not new
            source.offset = state->size;
            source.inode = state->inode;
        }
        sources_.push_back(std::move(source));
    }
    // The first file's folder is the one watched, so every bundle's file is expected in that same
    // folder.
    if (!sources_.empty())
        folder_ = sources_.front().file.parent_path();
    (void)createPrivateDirectories(folder_);
    watcher_.addPath(QString::fromStdString(folder_.string()));
    watchFiles();
    // An append changes the file, not the folder; a new file changes the folder.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { check(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
}

PromptWatcher::PromptWatcher(QObject* parent)
    : PromptWatcher(DeploymentSettings::current().deviceHome,
        { DeploymentSettings::current().appBundleId, DeploymentSettings::current().keyboardBundleId }, parent)
{
}

void PromptWatcher::watchFiles()
{
    // Re-armed before each read: a file replaced under the same name is watched too.
    for (const Source& source : sources_) {
        const QString file = QString::fromStdString(source.file.string());
        // Removing before adding makes the watch take effect again for a file that was deleted and
        // recreated. Files that do not exist are not watched; their creation shows up as a folder
        // change.
        watcher_.removePath(file);
        if (std::filesystem::exists(source.file))
            watcher_.addPath(file);
    }
}

void PromptWatcher::check()
{
    watchFiles();
    for (Source& source : sources_)
        readNew(source);
}

void PromptWatcher::readNew(Source& source)
{
    const auto state = fileState(source.file);
    if (!state)
        return;
    const std::uintmax_t size = state->size;
    // Example: if the offset is 120 and the file is now 40 bytes, or has a new inode, reading
    // restarts at 0 and the whole file counts as new.
    if (state->inode != source.inode || size < source.offset) {
        source.offset = 0; // a new file in its place, or the old one cut short
        source.inode = state->inode;
    }
    if (size == source.offset)
        return;
    std::ifstream in(source.file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(source.offset));
    std::string chunk(static_cast<std::size_t>(size - source.offset), '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // gcount trims the buffer if fewer bytes could be read than stat reported.
    chunk.resize(static_cast<std::size_t>(in.gcount()));
    const auto lastEnd = chunk.rfind('\n');
    if (lastEnd == std::string::npos)
        return; // the line is not finished yet
    // Only bytes up to the last newline are consumed; the tail stays for the next check. Example:
    // the chunk "A\nB" advances the offset by 2 and leaves "B".
    source.offset += lastEnd + 1;
    std::size_t start = 0;
    std::vector<nlohmann::json> prompts;
    while (start <= lastEnd) {
        const auto end = chunk.find('\n', start);
        auto line
            = nlohmann::json::parse(chunk.substr(start, end - start), nullptr, /*allow_exceptions=*/false);
        start = end + 1;
        nlohmann::json record = DeviceRecords::recordOf(line, "prompt", source.bundleId);
        if (!record.is_null())
            prompts.push_back(std::move(record));
    }
    // Signals go out only after the offset has moved and every line is parsed, so a slot that
    // calls check() again does not see the same lines.
    for (const auto& prompt : prompts)
        Q_EMIT promptRecorded(prompt);
}

} // namespace lumetta::device
