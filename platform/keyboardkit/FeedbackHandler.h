#pragma once

#include "platform/keyboardkit/KeyboardContext.h"

#include <QObject>
#include <filesystem>
#include <memory>
#include <string>

class QSoundEffect;

namespace lumetta {

// Plays the key-press feedback the feedback context asks for.
//
// Audio: a short click through Qt Multimedia when the machine has an audio output. Every click is
// also recorded as a JSON line in <device home>/Sounds/<bundle id>.jsonl
// ({"event":"keyClick","played":true|false,"time":<seconds since epoch>}), so a run without sound
// hardware (and a test) still sees it.
// Haptics: a phone's impact engine has no desktop counterpart; each impact is recorded as
// {"event":"impact","style":"light"|...,"time":...} in <device home>/Haptics/<bundle id>.jsonl for the
// device to show. Nothing is written while a switch is off. Write failures are ignored (feedback
// must never disturb typing). Main thread.
class FeedbackHandler : public QObject {
    Q_OBJECT
public:
    FeedbackHandler(std::filesystem::path deviceHome, std::string bundleId);
    ~FeedbackHandler() override;

    void triggerKeyPressFeedback(const FeedbackContext& context);

    std::filesystem::path soundsFile() const;
    std::filesystem::path hapticsFile() const;

private:
    bool playClick();

    std::filesystem::path home_;
    std::string bundleId_;
    QSoundEffect* click_ = nullptr; // created on the first click when an output exists
    bool audioChecked_ = false;
    bool hasAudioOutput_ = false;
};

} // namespace lumetta
