#pragma once

#include "platform/config/DeploymentSettings.h"

#include <string>

namespace lumetta {

// The usage events this system logs. An event's raw value is its wire name: the attribution
// service's six-character event token for it, which is also the analytics event name. The
// tokens belong to the deployment (DeploymentSettings::eventToken...).
enum class AnalyticsEvent {
    keyboardSetupFinished,
    keyboardLanguageChanged,
    predictiveState,
    autoCorrectionState,
};

std::string rawValue(AnalyticsEvent event, const DeploymentSettings& settings);
// With the process's settings.
std::string rawValue(AnalyticsEvent event);

} // namespace lumetta
