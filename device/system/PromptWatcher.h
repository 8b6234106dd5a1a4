#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumetta::device {

// Notices the prompts the programs record while the device runs (new "prompt" lines of
// Analytics/<bundle id>.jsonl, written by DevicePrompts) and emits promptRecorded once per new line,
// as DeviceRecords shows it ({"name", "parameters", "time", "from"}); the phone shows each as a
// device dialog.
//
// Lines already in the files when the watcher is made are not reported. It remembers how far it
// has read each file; a line still being written is read once it ends; a file that was replaced or
// truncated is read again from its start. The Analytics folder is created (0700) if missing and
// watched, with each file in it. Main thread (the watcher's).
class PromptWatcher : public QObject {
    Q_OBJECT
public:
    PromptWatcher(std::filesystem::path home, std::vector<std::string> bundleIds, QObject* parent = nullptr);
    // The device home and both programs of DeploymentSettings::current().
    explicit PromptWatcher(QObject* parent = nullptr);

    // Reads what was appended since the last look; the watcher calls it, tests and hosts may too.
    void check();

Q_SIGNALS:
    void promptRecorded(const nlohmann::json& prompt);

private:
    struct Source {
        std::string bundleId;
        std::filesystem::path file;
        std::uintmax_t offset = 0;
        std::uintmax_t inode = 0; // the file the offset belongs to
    };
    void readNew(Source& source);
    void watchFiles();

    std::vector<Source> sources_;
    std::filesystem::path folder_;
    QFileSystemWatcher watcher_;
};

} // namespace lumetta::device

Q_DECLARE_METATYPE(nlohmann::json)
