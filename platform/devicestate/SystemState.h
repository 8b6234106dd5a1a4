#pragma once

// The device state: one record of every switch the phone keeps in system.json, in the device home
// (DeviceHome::systemState()). Read and written only through SystemStateFile, watched through
// SystemStateWatcher; no other code knows the file's layout, which is:
//
//   {"keyboards": ["app.lumetta.keys", ...],      added keyboards, by bundle identifier
//    "fullAccess": ["app.lumetta.keys", ...],     keyboards granted full access
//    "activeKeyboard": "<bundle id>" | "system",  the keyboard in use
//    "airplane": false,                           network off when true
//    "appearance": "light" | "dark",
//    "badge": 0,                                  Lumetta's icon badge, a non-negative integer
//    "recordFeedback": false,                     record key clicks and haptics for the device
//    "notifications": "granted" | "denied",       the notification prompt's answer
//    "tracking": "authorized" | "denied" | "restricted" | "notDetermined"}
//
// Reading never fails: a missing, unreadable or torn file, or a member that is missing or of the
// wrong kind, reads as that member's default (the record's initialisers below: nothing added, no
// full access, the system keyboard, network on, light, badge 0, no records, notifications not
// granted, tracking not determined). Members the record does not know are kept by every writer.
//
// To add a switch: a member here, a line in the layout above, and its row in SystemState.cpp's
// member table. A value; no thread affinity.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

// The answer of the device's tracking-authorization prompt.
enum class TrackingAuthorizationStatus { notDetermined, restricted, denied, authorized };

std::string_view rawValue(TrackingAuthorizationStatus status);

enum class Appearance { light, dark };

struct SystemState {
    static constexpr std::string_view systemKeyboard = "system";

    std::vector<std::string> keyboards;
    std::vector<std::string> fullAccess;
    std::string activeKeyboard = std::string(systemKeyboard);
    bool airplane = false;
    Appearance appearance = Appearance::light;
    int badge = 0;
    bool recordFeedback = false;
    bool notificationsGranted = false;
    TrackingAuthorizationStatus tracking = TrackingAuthorizationStatus::notDetermined;

    bool operator==(const SystemState&) const = default;

    // Full access and "active" count only for an added keyboard: a stale grant for a keyboard
    // that was removed does not.
    bool isAdded(std::string_view bundleId) const;
    bool hasFullAccess(std::string_view bundleId) const;
    bool isActive(std::string_view bundleId) const;

    // Adds or removes a keyboard; removing one also takes its full access away and makes the
    // system keyboard active if it was.
    void setAdded(const std::string& bundleId, bool added);
    void setFullAccess(const std::string& bundleId, bool granted);

    // The record of one parsed file (any JSON value; not an object reads as all defaults).
    static SystemState fromJson(const nlohmann::json& file);
    // Writes into `file` (an object) the members in which this record differs from `before`,
    // leaving every other member as it was.
    void writeChanges(const SystemState& before, nlohmann::json& file) const;
};

} // namespace lumetta
