/*
 * Turns key presses and releases into edits through the controller's text-document proxy, case and
 * type changes on the keyboard context, and suggestion updates on the autocomplete context. A
 * press stops any running gesture timer, marks the keyboard touched and gives feedback. Backspace
 * deletes at once and arms a repeat timer; space arms a long-press timer for the locale menu. The
 * release then performs the key's action, except that backspace has already acted and a space
 * whose hold opened the menu types nothing. Edits call refreshSuggestions, which waits for the
 * provider's dictionary through a callback instead of blocking.
 */
#include "platform/typing/KeyboardActionHandler.h"

#include "platform/runtime/Timer.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/FeedbackHandler.h"
#include "platform/typing/KeyboardInputViewController.h"

#include <QPointer>

namespace lumetta {

using Kind = KeyboardAction::Kind;

KeyboardActionHandler::KeyboardActionHandler(KeyboardInputViewController& controller)
    : controller_(controller)
{
}

KeyboardActionHandler::~KeyboardActionHandler()
{
    stopTimers();
}

void KeyboardActionHandler::stopTimers()
{
    // Every press, release and cancel comes through here, so at most one repeat timer and one
    // long-press timer are live.
    if (repeatTimer_)
        std::exchange(repeatTimer_, nullptr)->invalidate();
    if (longPressTimer_)
        std::exchange(longPressTimer_, nullptr)->invalidate();
}

QString KeyboardActionHandler::characterText(const KeyboardAction& action) const
{
    const auto& context = controller_.keyboardContext();
    // Any non-lowercase case of the alphabetic keyboard uppercases with the current locale's
    // rules. Other keyboard types type the text unchanged.
    if (context.keyboardType() == KeyboardType::alphabetic
        && context.keyboardCase() != KeyboardCase::lowercased)
        return context.locale().locale().toUpper(action.text);
    return action.text;
}

void KeyboardActionHandler::handlePress(const KeyboardAction& action)
{
    stopTimers();
    // The first press in an appearance starts the dictionary loading, and it does so before the
    // deletion below asks for suggestions.
    controller_.keyTouched();
    if (auto* feedback = controller_.services().feedbackHandler.get())
        feedback->triggerKeyPressFeedback(controller_.feedbackContext());
    switch (action.kind) {
    case Kind::backspace:
        controller_.textDocumentProxy().deleteBackward();
        refreshSuggestions();
        // One deletion at once; after repeatDelay a one-shot timer deletes again and replaces
        // itself with a timer repeating every repeatInterval. Holding for one second gives about
        // seven deletions (0, 0.5, 0.6 … 1.0 s).
        repeatTimer_ = Timer::scheduled(repeatDelay, false, [this](Timer&) {
            controller_.textDocumentProxy().deleteBackward();
            // Assigning repeatTimer_ inside the one-shot's own callback drops the handler's
            // reference to the timer that is firing. The repeating timer then runs until
            // stopTimers, on release or cancel.
            repeatTimer_ = Timer::scheduled(repeatInterval, true, [this](Timer&) {
                controller_.textDocumentProxy().deleteBackward();
                refreshSuggestions();
            });
            refreshSuggestions();
        });
        break;
    case Kind::space:
        spaceLongPressed_ = false;
        // The flag is reset on each press, so only a hold within this gesture can suppress the
        // space on release.
        longPressTimer_ = Timer::scheduled(longPressDelay, false, [this](Timer&) {
            // The timer has fired; dropping its reference leaves stopTimers nothing to invalidate
            // for it.
            longPressTimer_.reset();
            const auto& context = controller_.keyboardContext();
            // The menu opens only with this behaviour and a non-empty locale list. Otherwise the
            // hold does nothing and the release types a space.
            if (context.spaceLongPressBehavior() == SpaceLongPressBehavior::openLocaleContextMenu
                && !context.locales().empty()) {
                spaceLongPressed_ = true;
                Q_EMIT localeMenuRequested();
            }
        });
        break;
    default:
        break;
    }
}

void KeyboardActionHandler::handleRelease(const KeyboardAction& action)
{
    stopTimers();
    auto& context = controller_.keyboardContext();
    switch (action.kind) {
    case Kind::character:
        type(characterText(action));
        // A one-shot shift (uppercased) drops back to lowercase after one letter; caps lock stays
        // on.
        if (context.keyboardCase() == KeyboardCase::uppercased)
            context.setKeyboardCase(KeyboardCase::lowercased);
        break;
    case Kind::backspace:
        break; // deleted on press
    case Kind::shift:
        tapShift();
        break;
    case Kind::space:
        // exchange reads and clears the flag together, so the next tap on space types normally.
        if (std::exchange(spaceLongPressed_, false))
            break; // the hold opened the language menu
        space();
        break;
    case Kind::primary:
        type(QStringLiteral("\n"));
        break;
    case Kind::keyboardType:
        // Switching keyboard type always resets the case to lowercase.
        context.setKeyboardType(action.keyboardType);
        context.setKeyboardCase(KeyboardCase::lowercased);
        break;
    case Kind::nextKeyboard:
        controller_.advanceToNextInputMode();
        break;
    case Kind::nextLocale:
        context.selectNextLocale();
        refreshSuggestions();
        break;
    }
}

void KeyboardActionHandler::handleCancel()
{
    stopTimers();
}

void KeyboardActionHandler::handleTap(const KeyboardAction& action)
{
    handlePress(action);
    handleRelease(action);
}

void KeyboardActionHandler::type(const QString& text)
{
    controller_.textDocumentProxy().insertText(text);
    refreshSuggestions();
}

void KeyboardActionHandler::tapShift()
{
    auto& context = controller_.keyboardContext();
    const Seconds now = MainQueue::main().now();
    // lastShiftTap_ starts at -1e9 s, so the first tap never counts as a double. Taps at 10.0 and
    // 10.25 s are 0.25 s apart, within 0.3, so the second tap turns an uppercased keyboard into
    // caps lock.
    const bool doubleTap = now - lastShiftTap_ <= doubleTapInterval;
    lastShiftTap_ = now;
    switch (context.keyboardCase()) {
    case KeyboardCase::lowercased:
        context.setKeyboardCase(KeyboardCase::uppercased);
        break;
    case KeyboardCase::uppercased:
        context.setKeyboardCase(doubleTap ? KeyboardCase::capsLocked : KeyboardCase::lowercased);
        break;
    case KeyboardCase::capsLocked:
        context.setKeyboardCase(KeyboardCase::lowercased);
        break;
    }
    if (context.keyboardCase() == KeyboardCase::capsLocked)
        lastShiftTap_ = Seconds(-1e9); // a third quick tap is a new first tap
}

void KeyboardActionHandler::space()
{
    auto& context = controller_.keyboardContext();
    auto& autocomplete = controller_.autocompleteContext();
    auto provider = controller_.services().autocompleteProvider;
    // Autocorrection needs the setting on, a provider and a field that is not secure. The word is
    // replaced before the space is typed, and only when the provider returns a different word.
    if (autocomplete.isAutocorrectEnabled() && provider && !controller_.textInputTraits().secure) {
        const QString word = currentWord();
        if (!word.isEmpty()) {
            if (auto correction = provider->autocorrection(word, context.locale());
                correction && *correction != word)
                replaceCurrentWord(*correction);
        }
    }
    type(QStringLiteral(" "));
    // A space typed on the numeric or symbolic keyboard returns to letters.
    if (context.keyboardType() != KeyboardType::alphabetic)
        context.setKeyboardType(KeyboardType::alphabetic);
}

QString KeyboardActionHandler::currentWord() const
{
    const QString before = controller_.textDocumentProxy().documentContextBeforeInput().value_or(QString());
    // Walks back from the end of the text before the cursor over letters, digits, apostrophes and
    // combining marks. For "say don't" it stops at the space and returns "don't". A missing or
    // empty context gives an empty word.
    qsizetype start = before.size();
    while (start > 0
        && (before.at(start - 1).isLetterOrNumber() || before.at(start - 1) == QLatin1Char('\'')
            || before.at(start - 1).isMark()))
        --start;
    return before.mid(start);
}

void KeyboardActionHandler::replaceCurrentWord(const QString& replacement)
{
    QString word = currentWord();
    auto& proxy = controller_.textDocumentProxy();
    // The word loses the length lastGraphemeClusterLength reports for its last cluster at each
    // step, and one deleteBackward is sent per step, not one per UTF-16 unit.
    while (!word.isEmpty()) {
        const int units = lastGraphemeClusterLength(word);
        word.chop(units);
        proxy.deleteBackward();
    }
    proxy.insertText(replacement);
}

void KeyboardActionHandler::applySuggestion(const QString& suggestion)
{
    replaceCurrentWord(suggestion);
    type(QStringLiteral(" "));
}

void KeyboardActionHandler::refreshSuggestions()
{
    auto& autocomplete = controller_.autocompleteContext();
    auto provider = controller_.services().autocompleteProvider;
    // A secret is neither completed nor looked up.
    if (!autocomplete.isAutocompleteEnabled() || !provider || controller_.textInputTraits().secure) {
        autocomplete.setSuggestions({});
        return;
    }
    const KeyboardLocale& locale = controller_.keyboardContext().locale();
    if (!provider->isReady(locale)) {
        // Keys never wait for the dictionary: the bar fills in once it is there.
        autocomplete.setSuggestions({});
        // whenReady is registered only when the awaited locale or provider changes. Many keys
        // typed while the dictionary loads therefore add one callback, not one per key.
        if (awaited_.locale != locale.identifier() || awaited_.provider.lock() != provider) {
            awaited_ = { provider, locale.identifier() };
            provider->whenReady(
                locale, [self = QPointer<KeyboardActionHandler>(this), id = locale.identifier()] {
                    if (!self || self->awaited_.locale != id)
                        return;
                    self->awaited_ = {};
                    self->refreshSuggestions();
                });
        }
        return;
    }
    const QString word = currentWord();
    // An empty word, as after a space or at the start of the text, clears the bar without asking
    // the provider.
    autocomplete.setSuggestions(
        word.isEmpty() ? std::vector<QString> {} : provider->suggestions(word, locale));
}

} // namespace lumetta
