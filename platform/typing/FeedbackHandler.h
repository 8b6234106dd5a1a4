#pragma once

#include "platform/analytics/FeedbackRecorder.h"
#include "platform/typing/KeyClickPlayer.h"
#include "platform/typing/KeyboardContext.h"

#include <QObject>
#include <filesystem>
#include <memory>
#include <string>

namespace lumetta {

// Plays the key-press feedback the feedback context asks for.
//
// Audio: a short click through the sound server when there is one (KeyClickPlayer, loaded at the
// first click).
// Haptics: a phone's impact engine has no desktop counterpart.
// Both are recorded for the device in <device home>/Feedback/<bundle id>.jsonl (hapticImpactRecord,
// keyClickRecord), but only while the device asks for it in its system.json, off the main thread
// and bounded (FeedbackRecorder): otherwise the keyboard keeps no trace of key presses. Main thread.
class FeedbackHandler : public QObject {
    Q_OBJECT
public:
    FeedbackHandler(std::filesystem::path deviceHome, std::string bundleId);
    ~FeedbackHandler() override;

    void triggerKeyPressFeedback(const FeedbackContext& context);

    FeedbackRecorder& recorder() { return recorder_; }

private:
    FeedbackRecorder recorder_;
    KeyClickPlayer click_;
};

} // namespace lumetta
