/*
 * Answers an application's prompts and badge requests from the device's system.json and logs each
 * prompt as an event line. Reads open a SystemStateFile each time, so every call sees the current
 * file. Badge changes go through SystemStateFile::update. Each request first reads the answer,
 * then records it through record(), and only then posts the completion to the main queue, so a
 * completion always runs after its event line has been written. shared() builds one instance for
 * the process from the device home and the analytics event file.
 */
#include "platform/device/DevicePrompts.h"

#include "platform/analytics/AnalyticsServiceSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/devicestate/SystemStateFile.h"
#include "platform/runtime/MainQueue.h"

#include <algorithm>
#include <limits>

namespace lumetta {
namespace {

// The switch names every option. The return after it only covers a value outside the enumeration.
std::string_view rawValue(NotificationOption option)
{
    switch (option) {
    case NotificationOption::alert:
        return "alert";
    case NotificationOption::badge:
        return "badge";
    case NotificationOption::sound:
        return "sound";
    }
    return "alert";
}

} // namespace

DevicePrompts::DevicePrompts(std::filesystem::path systemState, std::shared_ptr<const EventLog> log)
    : systemState_(std::move(systemState))
    , log_(std::move(log))
{
}

DevicePrompts& DevicePrompts::shared()
{
    // The instance is allocated once and never deleted, so it is not destroyed at process exit.
    static DevicePrompts* const prompts = new DevicePrompts(DeviceHome::current().systemState(),
        std::make_shared<EventLog>(AnalyticsServiceSettings::process().eventFile));
    return *prompts;
}

void DevicePrompts::requestNotificationAuthorization(
    const std::vector<NotificationOption>& options, std::move_only_function<void(bool)> completion)
{
    // Nothing is asked: the answer is whatever system.json holds, read before the event is
    // recorded, so the event and the completion report the same value.
    const bool granted = notificationsAuthorized();
    OrderedJson names = OrderedJson::array();
    for (NotificationOption option : options)
        names.push_back(rawValue(option));
    OrderedJson parameters = OrderedJson::object();
    parameters["options"] = std::move(names);
    parameters["granted"] = granted;
    record("notificationAuthorization", std::move(parameters));
    // An empty completion is skipped. Otherwise it runs later on the main queue, never inside this
    // call.
    if (completion)
        MainQueue::main().async(
            [completion = std::move(completion), granted]() mutable { completion(granted); });
}

bool DevicePrompts::notificationsAuthorized() const
{
    // Each call reads the file again, so a change the device makes shows up without any caching.
    return SystemStateFile(systemState_).read().notificationsGranted;
}

void DevicePrompts::registerForRemoteNotifications()
{
    record("remoteNotificationsRegistration", OrderedJson::object());
}

void DevicePrompts::requestReview()
{
    record("review", OrderedJson::object());
}

void DevicePrompts::requestTrackingAuthorization(
    std::move_only_function<void(TrackingAuthorizationStatus)> completion)
{
    const TrackingAuthorizationStatus status = trackingAuthorizationStatus();
    OrderedJson parameters = OrderedJson::object();
    parameters["status"] = rawValue(status);
    record("trackingAuthorization", std::move(parameters));
    if (completion)
        MainQueue::main().async(
            [completion = std::move(completion), status]() mutable { completion(status); });
}

TrackingAuthorizationStatus DevicePrompts::trackingAuthorizationStatus() const
{
    return SystemStateFile(systemState_).read().tracking;
}

int DevicePrompts::applicationIconBadgeNumber() const
{
    return SystemStateFile(systemState_).read().badge;
}

std::expected<void, std::string> DevicePrompts::setApplicationIconBadgeNumber(int number)
{
    // A negative number is stored as 0; for example, -4 sets 0.
    const int clamped = number < 0 ? 0 : number;
    auto written
        = SystemStateFile(systemState_).update([clamped](SystemState& state) { state.badge = clamped; });
    if (!written)
        return std::unexpected(written.error());
    return {};
}

std::expected<int, std::string> DevicePrompts::addToApplicationIconBadgeNumber(int delta)
{
    auto written = SystemStateFile(systemState_).update([delta](SystemState& state) {
        // The sum is widened so that a badge of INT_MAX plus 1 cannot overflow. It is then clamped
        // to the range 0 to INT_MAX; for example, a badge of 3 with delta -5 gives -2, which is
        // stored as 0.
        const long long sum = static_cast<long long>(state.badge) + delta;
        state.badge = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
    });
    if (!written)
        return std::unexpected(written.error());
    // The value returned is the one written within the same locked update, not a later read.
    return written->badge;
}

void DevicePrompts::record(std::string_view name, OrderedJson parameters) const
{
    // A failed append is only passed to reportEventLogFailure, and the caller's request still
    // completes.
    if (auto written = log_->append({ "prompt", std::string(name), std::move(parameters) }); !written)
        reportEventLogFailure(written.error());
}

} // namespace lumetta
