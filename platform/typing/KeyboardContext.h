#pragma once

#include "platform/runtime/Publisher.h"
#include "platform/typing/KeyboardLocale.h"

#include <QLocale>
#include <QObject>
#include <string>
#include <vector>

namespace lumetta {

// The keys shown: letters, digits and punctuation, more symbols, or the emoji keyboard (where the
// system keyboard view offers one; layout providers give the letters for it).
enum class KeyboardType { alphabetic, numeric, symbolic, emojis };

// Letter case of the alphabetic keyboard: lowercased, shifted for the next letter, caps lock.
enum class KeyboardCase { lowercased, uppercased, capsLocked };

// What holding the space bar does.
enum class SpaceLongPressBehavior { moveInputCursor, openLocaleContextMenu };

// The keyboard's own state during one appearance: language, languages offered, keyboard type and
// case. Main thread only. Every setter emits changed() when the value differs.
class KeyboardContext : public QObject {
    Q_OBJECT
public:
    KeyboardContext();

    const KeyboardLocale& locale() const { return locale_; }
    void setLocale(KeyboardLocale locale);

    // The languages offered, in order; empty means only the current locale.
    const std::vector<KeyboardLocale>& locales() const { return locales_; }
    void setLocales(std::vector<KeyboardLocale> locales);
    // Moves to the locale after the current one in locales(), wrapping; nothing when fewer than two.
    void selectNextLocale();

    // The locale in which language names are shown (the space bar's language menu, the space key).
    const QLocale& localePresentationLocale() const { return localePresentationLocale_; }
    void setLocalePresentationLocale(QLocale locale);

    SpaceLongPressBehavior spaceLongPressBehavior() const { return spaceLongPressBehavior_; }
    void setSpaceLongPressBehavior(SpaceLongPressBehavior behavior);

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type);

    KeyboardCase keyboardCase() const { return keyboardCase_; }
    void setKeyboardCase(KeyboardCase keyboardCase);

    // Whether the keyboard shows a key that switches to the host's next keyboard (the globe).
    bool needsInputModeSwitchKey() const { return needsInputModeSwitchKey_; }
    void setNeedsInputModeSwitchKey(bool needs);

    // The primary language of the keyboard (the current locale's identifier). Subscribers get the
    // current value at once and every change after.
    Publisher<std::string> primaryLanguagePublisher() const { return primaryLanguage_.publisher(); }
    const std::string& primaryLanguage() const { return primaryLanguage_.value(); }

Q_SIGNALS:
    void changed();

private:
    KeyboardLocale locale_;
    std::vector<KeyboardLocale> locales_;
    QLocale localePresentationLocale_;
    SpaceLongPressBehavior spaceLongPressBehavior_ = SpaceLongPressBehavior::moveInputCursor;
    KeyboardType keyboardType_ = KeyboardType::alphabetic;
    KeyboardCase keyboardCase_ = KeyboardCase::lowercased;
    bool needsInputModeSwitchKey_ = true;
    CurrentValueSubject<std::string> primaryLanguage_;
};

// Whether word suggestions and autocorrection run, and the suggestions of the current word.
class AutocompleteContext : public QObject {
    Q_OBJECT
public:
    bool isAutocompleteEnabled() const { return autocompleteEnabled_; }
    void setAutocompleteEnabled(bool enabled);
    bool isAutocorrectEnabled() const { return autocorrectEnabled_; }
    void setAutocorrectEnabled(bool enabled);

    // At most three suggestions for the word being typed, best first.
    const std::vector<QString>& suggestions() const { return suggestions_; }
    void setSuggestions(std::vector<QString> suggestions);

Q_SIGNALS:
    void changed();

private:
    bool autocompleteEnabled_ = true;
    bool autocorrectEnabled_ = true;
    std::vector<QString> suggestions_;
};

enum class HapticFeedback { none, lightImpact, mediumImpact, heavyImpact, selectionChanged };

// The feedback configuration: whether key presses click and vibrate, and how.
struct FeedbackContext {
    bool isAudioFeedbackEnabled = true;
    bool isHapticFeedbackEnabled = false;
    HapticFeedback hapticFeedbackForKeyPress = HapticFeedback::none;
};

} // namespace lumetta
