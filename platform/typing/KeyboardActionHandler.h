#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/typing/KeyboardLayout.h"

#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace lumetta {

class AutocompleteProvider;
class KeyboardInputViewController;
class Timer;

// What the keys do: types through the controller's text-document proxy, moves the keyboard's
// case, type and locale, gives feedback, and keeps the word suggestions current. The system
// keyboard view reports presses and releases; everything else happens here. Main thread; the
// repeat and long-press delays run on the main queue, so tests step them in virtual time.
class KeyboardActionHandler : public QObject {
    Q_OBJECT
public:
    // Delays of the press gestures.
    static constexpr Seconds repeatDelay { 0.5 }; // backspace held: first repeat
    static constexpr Seconds repeatInterval { 0.1 }; // then one deletion per interval
    static constexpr Seconds longPressDelay { 0.5 }; // space held: the language menu
    static constexpr Seconds doubleTapInterval { 0.3 }; // two shift taps within it: caps lock

    explicit KeyboardActionHandler(KeyboardInputViewController& controller);
    ~KeyboardActionHandler() override;

    // A key went down / came up (inside the key). Release without press is a whole tap.
    void handlePress(const KeyboardAction& action);
    void handleRelease(const KeyboardAction& action);
    // The key came up, inside or outside: end repeats and pending long presses. (A release inside
    // the key is followed by handleRelease.)
    void handleCancel();
    // A tap = press then release.
    void handleTap(const KeyboardAction& action);

    // Replaces the word before the cursor with `suggestion` and a space (a suggestion was tapped).
    void applySuggestion(const QString& suggestion);
    // Reads the word before the cursor again and updates the autocomplete context.
    void refreshSuggestions();

    // The text a character key types in the current case.
    QString characterText(const KeyboardAction& action) const;

Q_SIGNALS:
    // The space bar was held with the language-menu behaviour and more than one locale to show.
    void localeMenuRequested();

private:
    void type(const QString& text);
    void tapShift();
    void space();
    void stopTimers();
    QString currentWord() const;
    void replaceCurrentWord(const QString& replacement);

    KeyboardInputViewController& controller_;
    std::shared_ptr<Timer> repeatTimer_;
    std::shared_ptr<Timer> longPressTimer_;
    bool spaceLongPressed_ = false;
    Seconds lastShiftTap_ { -1e9 };
    // The dictionary whose arrival refreshes the suggestions (asked for once, not at every key).
    struct Awaited {
        std::weak_ptr<AutocompleteProvider> provider;
        std::string locale;
    } awaited_;
};

} // namespace lumetta
