#pragma once

#include "platform/typing/KeyboardLayoutProvider.h"

#include <memory>

namespace lumetta {

// The keyboard's layout provider: the toolkit's standard provider, plus a next-language key right
// after the space bar whenever more than one language is offered.
class ZylLayoutProvider final : public StandardKeyboardLayoutProvider {
public:
    // (baseProvider:localizedProviders:)
    using StandardKeyboardLayoutProvider::StandardKeyboardLayoutProvider;

    KeyboardLayout keyboardLayout(const KeyboardContext& context) const override;

    // The base provider the keyboard gives it: the toolkit's standard base (QWERTY letters,
    // numbers with "$", symbols with "€", "£", "¥").
    static std::shared_ptr<const KeyboardLayoutProvider> standardBaseProvider();
};

} // namespace lumetta
