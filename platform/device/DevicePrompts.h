#pragma once

#include "platform/analytics/EventLog.h"
#include "platform/devicestate/SystemState.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

// What a notification-authorization request asks for.
enum class NotificationOption { alert, badge, sound };

// The device's prompts and icon badge, as the phone gives them to the companion application.
// The device (and tests) decide the answers in the device state (SystemState: notifications,
// tracking, badge). Each request is recorded as one "prompt" line of the program's event file, so the device
// can show it and tests can see it:
//   notificationAuthorization {"options": ["alert", ...], "granted": bool}
//   review {}
//   trackingAuthorization {"status": "authorized" | ...}
//   remoteNotificationsRegistration {}
//
// The badge is written through SystemStateFile::update (locked, atomic, keeping every other
// member), so the device's own writes are never lost.
//
// Threads: every call may be made from any thread; completions run on MainQueue::main(), exactly
// once, never inside the call. Failures: reads never fail (defaults above); a badge write that
// cannot reach the disk returns its error and leaves the file as it was; an event line that
// cannot be written is reported once on stderr and the request goes on.
class DevicePrompts {
public:
    DevicePrompts(std::filesystem::path systemState, std::shared_ptr<const EventLog> log);

    // The process's prompts: the device home's system.json and the program's event file (no
    // collector upload). Made on first use, kept for the process.
    static DevicePrompts& shared();

    // Notifications: the platform shows its prompt at most once; the answer is the device's.
    void requestNotificationAuthorization(const std::vector<NotificationOption>& options,
        std::move_only_function<void(bool granted)> completion);
    bool notificationsAuthorized() const;
    void registerForRemoteNotifications();

    // The store-review request: the device decides whether anything shows; nothing comes back.
    void requestReview();

    void requestTrackingAuthorization(std::move_only_function<void(TrackingAuthorizationStatus)> completion);
    TrackingAuthorizationStatus trackingAuthorizationStatus() const;

    // The application icon's badge number; it never goes below 0 (a negative number sets 0).
    int applicationIconBadgeNumber() const;
    std::expected<void, std::string> setApplicationIconBadgeNumber(int number);
    // Adds `delta` in one locked read-modify-write; returns the new number.
    std::expected<int, std::string> addToApplicationIconBadgeNumber(int delta);

    const std::filesystem::path& systemState() const { return systemState_; }

private:
    void record(std::string_view name, OrderedJson parameters) const;

    std::filesystem::path systemState_;
    std::shared_ptr<const EventLog> log_;
};

} // namespace lumetta
