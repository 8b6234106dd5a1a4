/*
 * Passes suggestion and autocorrection lookups straight to the inner provider, but holds prepare()
 * back until arm(). Before arming, only the locale of the latest prepare() is kept, and arm()
 * prepares it once. After arming, prepare() goes through at once.
 */
#include "osk/input/DeferredAutocompleteProvider.h"

namespace lumetta::osk {

DeferredAutocompleteProvider::DeferredAutocompleteProvider(std::shared_ptr<AutocompleteProvider> inner)
    : inner_(std::move(inner))
{
}

std::vector<QString> DeferredAutocompleteProvider::suggestions(
    const QString& word, const KeyboardLocale& locale)
{
    return inner_->suggestions(word, locale);
}

std::optional<QString> DeferredAutocompleteProvider::autocorrection(
    const QString& word, const KeyboardLocale& locale)
{
    return inner_->autocorrection(word, locale);
}

void DeferredAutocompleteProvider::prepare(const KeyboardLocale& locale)
{
    if (armed_) {
        inner_->prepare(locale);
        return;
    }
    // A second prepare() before arming replaces the first, so only the last locale is ever loaded.
    pending_ = locale;
}

void DeferredAutocompleteProvider::arm()
{
    if (armed_)
        return;
    armed_ = true;
    if (pending_)
        inner_->prepare(*pending_);
    pending_.reset();
}

} // namespace lumetta::osk
