/*
 * Setters of the keyboard and autocomplete contexts. Each compares the new value with the stored
 * one and returns early when they are equal, so changed() fires only on a real change. The locale
 * setter also sends the new identifier to the primary-language subject after changed().
 * selectNextLocale cycles through the offered locales by way of that setter. AutocompleteContext
 * trims suggestions to three and clears them when autocomplete is turned off.
 */
#include "platform/typing/KeyboardContext.h"

#include <algorithm>

namespace lumetta {

KeyboardContext::KeyboardContext()
    : primaryLanguage_(locale_.identifier())
{
}

void KeyboardContext::setLocale(KeyboardLocale locale)
{
    if (locale == locale_)
        return;
    locale_ = std::move(locale);
    Q_EMIT changed();
    // Listeners of changed() see the new locale before primary-language subscribers are sent it.
    primaryLanguage_.send(locale_.identifier());
}

void KeyboardContext::setLocales(std::vector<KeyboardLocale> locales)
{
    if (locales == locales_)
        return;
    locales_ = std::move(locales);
    Q_EMIT changed();
}

void KeyboardContext::selectNextLocale()
{
    if (locales_.size() < 2)
        return;
    auto current = std::find(locales_.begin(), locales_.end(), locale_);
    // A current locale that is missing from the list, or is the last one, wraps to the first: with
    // [en, de, fr], fr goes to en, and an unlisted it goes to en.
    auto next = (current == locales_.end() || std::next(current) == locales_.end()) ? locales_.begin()
                                                                                    : std::next(current);
    setLocale(*next);
}

void KeyboardContext::setLocalePresentationLocale(QLocale locale)
{
    if (locale == localePresentationLocale_)
        return;
    localePresentationLocale_ = std::move(locale);
    Q_EMIT changed();
}

void KeyboardContext::setSpaceLongPressBehavior(SpaceLongPressBehavior behavior)
{
    if (behavior == spaceLongPressBehavior_)
        return;
    spaceLongPressBehavior_ = behavior;
    Q_EMIT changed();
}

void KeyboardContext::setKeyboardType(KeyboardType type)
{
    if (type == keyboardType_)
        return;
    keyboardType_ = type;
    Q_EMIT changed();
}

void KeyboardContext::setKeyboardCase(KeyboardCase keyboardCase)
{
    if (keyboardCase == keyboardCase_)
        return;
    keyboardCase_ = keyboardCase;
    Q_EMIT changed();
}

void KeyboardContext::setNeedsInputModeSwitchKey(bool needs)
{
    if (needs == needsInputModeSwitchKey_)
        return;
    needsInputModeSwitchKey_ = needs;
    Q_EMIT changed();
}

void AutocompleteContext::setAutocompleteEnabled(bool enabled)
{
    if (enabled == autocompleteEnabled_)
        return;
    autocompleteEnabled_ = enabled;
    if (!enabled)
        suggestions_.clear();
    Q_EMIT changed();
}

void AutocompleteContext::setAutocorrectEnabled(bool enabled)
{
    if (enabled == autocorrectEnabled_)
        return;
    autocorrectEnabled_ = enabled;
    Q_EMIT changed();
}

void AutocompleteContext::setSuggestions(std::vector<QString> suggestions)
{
    // The list is trimmed before comparing, so five suggestions whose first three match the
    // current ones cause no change.
    if (suggestions.size() > 3)
        suggestions.resize(3);
    if (suggestions == suggestions_)
        return;
    suggestions_ = std::move(suggestions);
    Q_EMIT changed();
}

} // namespace lumetta
