/*
 * Maps each AnalyticsEvent to its wire name, taken from the given deployment settings or, in the
 * one-argument form, from the process's current settings.
 */
#include "shared/analytics/AnalyticsEvent.h"

namespace lumetta {

std::string rawValue(AnalyticsEvent event, const DeploymentSettings& settings)
{
    switch (event) {
    case AnalyticsEvent::keyboardSetupFinished:
        return settings.eventTokenKeyboardSetupFinished;
    case AnalyticsEvent::keyboardLanguageChanged:
        return settings.eventTokenKeyboardLanguageChanged;
    case AnalyticsEvent::predictiveState:
        return settings.eventTokenPredictiveState;
    case AnalyticsEvent::autoCorrectionState:
        return settings.eventTokenAutoCorrectionState;
    }
    // Reached only for a value outside the four enumerators, such as a cast integer, and then
    // yields an empty name.
    return {};
}

std::string rawValue(AnalyticsEvent event)
{
    return rawValue(event, DeploymentSettings::current());
}

} // namespace lumetta
