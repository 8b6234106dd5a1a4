#pragma once

#include "device/system/SystemSnapshot.h"
#include "platform/devicestate/SystemStateFile.h"
#include "platform/devicestate/SystemStateWatcher.h"

#include <QObject>
#include <QSocketNotifier>
#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace lumetta::device {

// The device state as the phone shows and changes it, for the one keyboard it hosts: reads and
// writes go through SystemStateFile (every write is one locked update that keeps the members it
// does not touch), changes of other processes come from a SystemStateWatcher.
//
// changed() is emitted after this object's own writes and when another process writes the state
// (Lumetta writes the badge), only when the snapshot really differs from the last one emitted.
// The folder is created (0700) if missing.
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
    std::optional<SystemStateWatcher> watcher_; // none when the folder cannot be watched
    std::unique_ptr<QSocketNotifier> notifier_;
    SystemSnapshot last_;
};

// The snapshot of the device state for `keyboardBundleId` (exposed for tests and readers).
SystemSnapshot snapshotOf(const SystemState& state, const std::string& keyboardBundleId);

} // namespace lumetta::device

Q_DECLARE_METATYPE(lumetta::device::SystemSnapshot)
