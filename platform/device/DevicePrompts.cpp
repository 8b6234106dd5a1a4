#include "platform/device/DevicePrompts.h"

#include "platform/analytics/AnalyticsServiceSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/device/SystemStateFile.h"
#include "platform/runtime/MainQueue.h"

#include <algorithm>
#include <limits>

namespace lumetta {
namespace {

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

int badgeOf(const nlohmann::json& state)
{
    auto it = state.find("badge");
    if (it == state.end() || !it->is_number_integer())
        return 0;
    const auto value = it->get<std::int64_t>();
    if (value < 0 || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

} // namespace

std::string_view rawValue(TrackingAuthorizationStatus status)
{
    switch (status) {
    case TrackingAuthorizationStatus::notDetermined:
        return "notDetermined";
    case TrackingAuthorizationStatus::restricted:
        return "restricted";
    case TrackingAuthorizationStatus::denied:
        return "denied";
    case TrackingAuthorizationStatus::authorized:
        return "authorized";
    }
    return "notDetermined";
}

DevicePrompts::DevicePrompts(std::filesystem::path systemState, std::shared_ptr<const EventLog> log)
    : systemState_(std::move(systemState))
    , log_(std::move(log))
{
}

DevicePrompts& DevicePrompts::shared()
{
    static DevicePrompts* const prompts = new DevicePrompts(DeviceHome::current().systemState(),
        std::make_shared<EventLog>(AnalyticsServiceSettings::process().eventFile));
    return *prompts;
}

void DevicePrompts::requestNotificationAuthorization(
    const std::vector<NotificationOption>& options, std::move_only_function<void(bool)> completion)
{
    const bool granted = notificationsAuthorized();
    OrderedJson names = OrderedJson::array();
    for (NotificationOption option : options)
        names.push_back(rawValue(option));
    OrderedJson parameters = OrderedJson::object();
    parameters["options"] = std::move(names);
    parameters["granted"] = granted;
    record("notificationAuthorization", std::move(parameters));
    if (completion)
        MainQueue::main().async(
            [completion = std::move(completion), granted]() mutable { completion(granted); });
}

bool DevicePrompts::notificationsAuthorized() const
{
    const nlohmann::json state = SystemStateFile(systemState_).read();
    auto it = state.find("notifications");
    return it != state.end() && it->is_string() && it->get<std::string>() == "granted";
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
    const nlohmann::json state = SystemStateFile(systemState_).read();
    auto it = state.find("tracking");
    if (it == state.end() || !it->is_string())
        return TrackingAuthorizationStatus::notDetermined;
    const std::string value = it->get<std::string>();
    for (auto status : { TrackingAuthorizationStatus::authorized, TrackingAuthorizationStatus::denied,
             TrackingAuthorizationStatus::restricted }) {
        if (value == rawValue(status))
            return status;
    }
    return TrackingAuthorizationStatus::notDetermined;
}

int DevicePrompts::applicationIconBadgeNumber() const
{
    return badgeOf(SystemStateFile(systemState_).read());
}

std::expected<void, std::string> DevicePrompts::setApplicationIconBadgeNumber(int number)
{
    const int clamped = number < 0 ? 0 : number;
    return SystemStateFile(systemState_).update([clamped](nlohmann::json& state) {
        state["badge"] = clamped;
    });
}

std::expected<int, std::string> DevicePrompts::addToApplicationIconBadgeNumber(int delta)
{
    int result = 0;
    auto written = SystemStateFile(systemState_).update([&](nlohmann::json& state) {
        const long long sum = static_cast<long long>(badgeOf(state)) + delta;
        result = static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
        state["badge"] = result;
    });
    if (!written)
        return std::unexpected(written.error());
    return result;
}

void DevicePrompts::record(std::string_view name, OrderedJson parameters) const
{
    if (auto written = log_->append({ "prompt", std::string(name), std::move(parameters) }); !written)
        reportEventLogFailure(written.error());
}

} // namespace lumetta
