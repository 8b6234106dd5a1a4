/*
 * Gives each key press its feedback. When the machine has an audio output a click sound is played,
 * and each event is appended as a JSON line to a per-bundle file under the device home, one file
 * for sounds and one for haptics. The audio output is probed lazily on the first click, and the
 * sound object is kept as a Qt child of the handler. Every record gets a timestamp, and failed
 * writes are silently dropped.
 */
#include "platform/keyboardkit/FeedbackHandler.h"

#include "platform/json/Json.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <chrono>
#include <fstream>

namespace lumetta {
namespace {

// Path separators and NUL become underscores so the id stays a single file-name component. An
// empty, "." or ".." id gets a leading underscore ("" becomes "_", ".." becomes "_..") so it
// cannot name the directory itself or its parent.
std::string fileComponent(std::string id)
{
    for (char& c : id) {
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    }
    if (id.empty() || id == "." || id == "..")
        id = "_" + id;
    return id;
}

void appendLine(const std::filesystem::path& file, Json record)
{
    // Seconds since the epoch as a double, so fractions of a second are kept.
    record["time"]
        = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The error_code overload keeps a failed directory creation from throwing; the open below then
    // fails and nothing is written.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Append mode keeps earlier records, one JSON object per line.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    if (out)
        out << dumpJson(record) << '\n';
}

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
    // Reached only for a value outside the listed enumerators.
    return "none";
}

} // namespace

FeedbackHandler::FeedbackHandler(std::filesystem::path deviceHome, std::string bundleId)
    : home_(std::move(deviceHome))
    , bundleId_(fileComponent(std::move(bundleId)))
{
}

FeedbackHandler::~FeedbackHandler() = default;

std::filesystem::path FeedbackHandler::soundsFile() const
{
    return home_ / "Sounds" / (bundleId_ + ".jsonl");
}

std::filesystem::path FeedbackHandler::hapticsFile() const
{
    return home_ / "Haptics" / (bundleId_ + ".jsonl");
}

bool FeedbackHandler::playClick()
{
    if (!audioChecked_) {
        // Asking for outputs starts the media backend; do it once, on the first click.
        audioChecked_ = true;
        hasAudioOutput_ = !QMediaDevices::audioOutputs().isEmpty();
        if (hasAudioOutput_) {
            // Parented to the handler, so Qt deletes it along with the handler and the defaulted
            // destructor needs nothing more.
            click_ = new QSoundEffect(this);
            click_->setSource(QUrl(QStringLiteral("qrc:/lumetta/keyboardkit/keyclick.wav")));
            click_->setVolume(0.5);
        }
    }
    // With no audio output the effect is never created, and every click reports false.
    if (click_ == nullptr)
        return false;
    click_->play();
    return true;
}

void FeedbackHandler::triggerKeyPressFeedback(const FeedbackContext& context)
{
    if (context.isAudioFeedbackEnabled) {
        const bool played = playClick();
        // The record is written whether or not the click played, with played telling which.
        appendLine(soundsFile(), Json { { "event", "keyClick" }, { "played", played } });
    }
    // A style of none writes no haptics record even while haptics are on.
    if (context.isHapticFeedbackEnabled && context.hapticFeedbackForKeyPress != HapticFeedback::none)
        appendLine(hapticsFile(),
            Json { { "event", "impact" }, { "style", styleName(context.hapticFeedbackForKeyPress) } });
}

} // namespace lumetta
