#include "platform/typing/FeedbackHandler.h"

#include "platform/config/DeviceHome.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace lumetta {
namespace {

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

bool FeedbackHandler::playClick()
{
    if (!audioChecked_) {
        // Asking for outputs starts the media backend; do it once, on the first click.
        audioChecked_ = true;
        hasAudioOutput_ = !QMediaDevices::audioOutputs().isEmpty();
        if (hasAudioOutput_) {
            click_ = new QSoundEffect(this);
            click_->setSource(QUrl(QStringLiteral("qrc:/lumetta/typing/keyclick.wav")));
            click_->setVolume(0.5);
        }
    }
    if (click_ == nullptr)
        return false;
    click_->play();
    return true;
}

void FeedbackHandler::triggerKeyPressFeedback(const FeedbackContext& context)
{
    if (context.isAudioFeedbackEnabled) {
        const bool played = playClick();
        recorder_.record(keyClickRecord(played));
    }
    if (context.isHapticFeedbackEnabled && context.hapticFeedbackForKeyPress != HapticFeedback::none)
        recorder_.record(hapticImpactRecord(styleName(context.hapticFeedbackForKeyPress)));
}

} // namespace lumetta
