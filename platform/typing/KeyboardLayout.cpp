/*
 * Helpers on a plain layout value: locate the bottom row, make bottom-row items at standard
 * widths, insert after an existing key, and find a key. Every lookup compares whole actions (kind,
 * text and keyboard type).
 */
#include "platform/typing/KeyboardLayout.h"

#include <algorithm>

namespace lumetta {

std::optional<std::size_t> KeyboardLayout::bottomRowIndex() const
{
    if (itemRows.empty())
        return std::nullopt;
    return itemRows.size() - 1;
}

std::optional<KeyboardLayoutItem> KeyboardLayout::tryCreateBottomRowItem(const KeyboardAction& action) const
{
    if (itemRows.empty())
        return std::nullopt;
    using Kind = KeyboardAction::Kind;
    // These widths (space 5, return 2, switches 1.25) match the bottom row the input-set provider
    // builds. An empty layout yields nothing even for these actions.
    switch (action.kind) {
    case Kind::space:
        return KeyboardLayoutItem { action, 5.0 };
    case Kind::primary:
        return KeyboardLayoutItem { action, 2.0 };
    case Kind::keyboardType:
    case Kind::nextKeyboard:
    case Kind::nextLocale:
        return KeyboardLayoutItem { action, 1.25 };
    case Kind::character:
    case Kind::backspace:
    case Kind::shift:
        return std::nullopt;
    }
    return std::nullopt;
}

bool KeyboardLayout::insertItem(KeyboardLayoutItem item, const KeyboardAction& after, std::size_t row)
{
    if (row >= itemRows.size())
        return false;
    auto& items = itemRows[row];
    // Full equality applies, so character("a") does not match character("A"); only the first match
    // counts.
    auto it = std::ranges::find_if(items, [&](const KeyboardLayoutItem& i) { return i.action == after; });
    if (it == items.end())
        return false;
    // Inserting after the last item appends to the row.
    items.insert(std::next(it), std::move(item));
    return true;
}

std::optional<std::pair<std::size_t, std::size_t>> KeyboardLayout::find(const KeyboardAction& action) const
{
    // The scan is row-major, so a match in an earlier row wins over a later one.
    for (std::size_t r = 0; r < itemRows.size(); ++r) {
        for (std::size_t c = 0; c < itemRows[r].size(); ++c) {
            if (itemRows[r][c].action == action)
                return std::pair { r, c };
        }
    }
    return std::nullopt;
}

} // namespace lumetta
