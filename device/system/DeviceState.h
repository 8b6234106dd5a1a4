#pragma once

#include "device/system/SystemSnapshot.h"
#include "platform/device/SystemStateFile.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta::device {

// Reads and writes the device's system.json through SystemStateFile: every write is one locked
// read-modify-write that keeps the members it does not touch ("badge", "notifications", ...).
//
// changed() is emitted after this object's own writes and when another process replaces the file
// (Lumetta writes "badge"), only when the snapshot really differs from the last one emitted. The
// file is replaced by rename, so the folder is watched. The folder is created (0700) if missing.
//
// Main thread (the watcher's). Failures: reads never fail; a write that cannot reach the disk
// returns its error and leaves the file as it was.
class DeviceState : public QObject {
    Q_OBJECT
public:
    // The device home's system.json and the keyboard of DeploymentSettings::current().
    explicit DeviceState(QObject* parent = nullptr);
    DeviceState(std::filesystem::path systemState, std::string keyboardBundleId, QObject* parent = nullptr);

    SystemSnapshot read() const;

    // The "set" object of the headless "system" command: any subset of
    //   {"keyboardAdded": bool, "fullAccess": bool, "activeKeyboard": "lumetta" | "system",
    //    "airplane": bool, "appearance": "light" | "dark"}.
    // Everything is checked first (an unknown member, a wrong type or value, or granting full access
    // to / activating a keyboard that is not added is an error naming the member; nothing is
    // written), then one locked update. keyboardAdded:false also takes full access away and makes
    // the system keyboard active.
    std::expected<void, std::string> apply(const nlohmann::json& set);

    // One locked update each, for the Settings app and the status bar.
    std::expected<void, std::string> setKeyboardAdded(bool added);
    std::expected<void, std::string> setFullAccess(bool granted); // true needs the keyboard added
    std::expected<void, std::string> setLumettaActive(bool active); // true needs the keyboard added
    std::expected<void, std::string> setAirplane(bool on);
    std::expected<void, std::string> setDark(bool dark);
    std::expected<void, std::string> setRecordFeedback(bool record);

    const std::filesystem::path& file() const { return state_.file(); }
    const std::string& keyboardBundleId() const { return keyboardBundleId_; }

Q_SIGNALS:
    void changed(const lumetta::device::SystemSnapshot& snapshot);

private:
    void recheck();

    SystemStateFile state_;
    std::string keyboardBundleId_;
    QFileSystemWatcher watcher_;
    SystemSnapshot last_;
};

// The snapshot of one system.json object for `keyboardBundleId` (exposed for tests and readers).
SystemSnapshot snapshotOf(const nlohmann::json& state, const std::string& keyboardBundleId);

} // namespace lumetta::device

Q_DECLARE_METATYPE(lumetta::device::SystemSnapshot)
