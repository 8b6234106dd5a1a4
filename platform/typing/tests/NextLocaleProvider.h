#pragma once

#include "platform/typing/KeyboardLayoutProvider.h"

namespace lumetta::testing {

// A provider like the keyboard's own: a next-locale key after space when there are two locales.
class NextLocaleProvider final : public StandardKeyboardLayoutProvider {
public:
    using StandardKeyboardLayoutProvider::StandardKeyboardLayoutProvider;
    KeyboardLayout keyboardLayout(const KeyboardContext& context) const override
    {
        KeyboardLayout layout = StandardKeyboardLayoutProvider::keyboardLayout(context);
        if (context.locales().size() > 1) {
            if (auto item = layout.tryCreateBottomRowItem(KeyboardAction::nextLocale()))
                layout.insertItem(*item, KeyboardAction::space(), *layout.bottomRowIndex());
        }
        return layout;
    }
};

} // namespace lumetta::testing
