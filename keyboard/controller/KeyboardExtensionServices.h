#pragma once

#include "keyboard/common/AssistServices.h"
#include "shared/analytics/AnalyticsManager.h"

#include <functional>
#include <memory>

namespace lumetta {

class AttributionDelegate;
class NotificationCenter;
class UserDefaultsUtility;

// Everything the keyboard controller reaches outside the toolkit: the shared settings, the
// notification centre its toolbar posts to, the assistant's services, and the clients started
// 1.0 s after set-up. The keyboard uses shared(), built from the process's instances; tests pass
// their own. The referenced objects must outlive the controller. Main thread.
struct KeyboardExtensionServices {
    const UserDefaultsUtility* settings = nullptr;
    NotificationCenter* notificationCenter = nullptr;
    AssistServices assist;

    // The deferred start, in this order.
    std::function<void(std::weak_ptr<AttributionDelegate>)> startAttribution;
    std::function<void()> configureAnalytics;
    std::function<void()> fetchRemoteConfig;
    std::function<void()> startNetworkMonitor;
    std::function<void(AnalyticsEvent, const AnalyticsParameters&)> logEvent;

    static KeyboardExtensionServices shared();
};

} // namespace lumetta
