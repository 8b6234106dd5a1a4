/*
 * Turns a FeedbackContext into key-press feedback. When audio is on, it plays the click and
 * records whether it played. When haptics are on with a style other than none, it records a haptic
 * impact under that style's name; nothing vibrates here.
 */
#include "platform/typing/FeedbackHandler.h"

#include "platform/config/DeviceHome.h"

namespace lumetta {
namespace {

// Maps each style to the name that is recorded; values outside the enum fall through to "none".
const char* styleName(HapticFeedback feedback)
{
    switch (feedback) {
    case HapticFeedback::none:
        return "none";
    case HapticFeedback::lightImpact:
        return "light";
    case HapticFeedback::mediumImpact:
        return "medium";
    case HapticFeedback::heavyImpact:
        return "heavy";
    case HapticFeedback::selectionChanged:
        return "selection";
    }
    return "none";
}

} // namespace

FeedbackHandler::FeedbackHandler(std::filesystem::path deviceHome, std::string bundleId)
    : recorder_({ DeviceHome(deviceHome).systemState(), DeviceHome(deviceHome).feedbackFile(bundleId) })
{
}

FeedbackHandler::~FeedbackHandler() = default;

void FeedbackHandler::triggerKeyPressFeedback(const FeedbackContext& context)
{
    if (context.isAudioFeedbackEnabled) {
        const bool played = click_.play();
        recorder_.record(keyClickRecord(played));
    }
    if (context.isHapticFeedbackEnabled && context.hapticFeedbackForKeyPress != HapticFeedback::none)
        recorder_.record(hapticImpactRecord(styleName(context.hapticFeedbackForKeyPress)));
}

} // namespace lumetta
