/*
 * Extends the standard layout with a next-locale key placed right after the space bar on the
 * bottom row, but only when the context offers more than one locale. Otherwise the standard layout
 * is returned as is.
 */
#include "keyboard/layout/ZylLayoutProvider.h"

namespace lumetta {

KeyboardLayout ZylLayoutProvider::keyboardLayout(const KeyboardContext& context) const
{
    KeyboardLayout layout = StandardKeyboardLayoutProvider::keyboardLayout(context);
    if (context.locales().size() > 1) {
        // If the item cannot be created or there is no bottom row, the layout stays unchanged.
        if (auto item = layout.tryCreateBottomRowItem(KeyboardAction::nextLocale())) {
            if (auto bottom = layout.bottomRowIndex())
                layout.insertItem(*item, KeyboardAction::space(), *bottom);
        }
    }
    return layout;
}

std::shared_ptr<const KeyboardLayoutProvider> ZylLayoutProvider::standardBaseProvider()
{
    return std::make_shared<StandardBaseKeyboardLayoutProvider>();
}

} // namespace lumetta
