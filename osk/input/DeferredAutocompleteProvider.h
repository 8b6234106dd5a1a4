#pragma once

#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/KeyboardLocale.h"

#include <memory>
#include <optional>

namespace lumetta::osk {

// Word suggestions whose dictionary loads once the person touches the keyboard, not when it
// shows: an on-screen keyboard comes up on every focused field, often with nothing typed, and the
// dictionary is most of what it would hold then (hunspell's en_US and its word list, some 11 MB).
// prepare() is remembered until arm(); suggestions asked for before that load at once (the
// inner provider's first use). One provider serves every controller of the session, so the
// dictionary loads once, not at each show. Main thread only, as the inner provider.
class DeferredAutocompleteProvider final : public AutocompleteProvider {
public:
    explicit DeferredAutocompleteProvider(std::shared_ptr<AutocompleteProvider> inner);

    std::vector<QString> suggestions(const QString& word, const KeyboardLocale& locale) override;
    std::optional<QString> autocorrection(const QString& word, const KeyboardLocale& locale) override;
    void prepare(const KeyboardLocale& locale) override;

    // The keyboard was touched: prepare what was asked for, and from now on at once.
    void arm();

private:
    std::shared_ptr<AutocompleteProvider> inner_;
    std::optional<KeyboardLocale> pending_;
    bool armed_ = false;
};

} // namespace lumetta::osk
