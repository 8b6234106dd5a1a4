/*
 * Wraps a base layout provider and, for email or URL fields on the alphabetic keyboard, adds two
 * one-unit keys around the space bar: "@" or "/" on its left and "." on its right. The space bar
 * shrinks to pay for them. Any other field or keyboard type, and any layout without a space key,
 * gets the base layout unchanged.
 */
#include "osk/input/ContentTypeLayoutProvider.h"

#include <algorithm>

namespace lumetta::osk {

ContentTypeLayoutProvider::ContentTypeLayoutProvider(
    std::shared_ptr<const KeyboardLayoutProvider> base, TextInputTraits traits)
    : base_(std::move(base))
    , traits_(traits)
{
}

KeyboardLayout ContentTypeLayoutProvider::keyboardLayout(const KeyboardContext& context) const
{
    KeyboardLayout layout = base_->keyboardLayout(context);
    using ContentType = TextInputTraits::ContentType;
    const bool email = traits_.contentType == ContentType::email;
    const bool url = traits_.contentType == ContentType::url;
    if ((!email && !url) || context.keyboardType() != KeyboardType::alphabetic)
        return layout;
    const auto space = layout.find(KeyboardAction::space());
    if (!space)
        return layout;
    auto& row = layout.itemRows[space->first];
    auto at = row.begin() + static_cast<std::ptrdiff_t>(space->second);
    // The space bar gives up the room of the two keys, keeping at least two key units.
    at->width = std::max(2.0, at->width - 2.0);
    // insert invalidates the iterator, so `at` now points at the new "." key and `at - 1` is the
    // space bar again; inserting before it puts "@" or "/" on the space bar's left. Example: a
    // space bar of width 5 becomes 3, and the row keeps its total of 5 units (1 + 3 + 1). A width
    // of 3 becomes 2, so that row grows by one unit.
    at = row.insert(at + 1, { KeyboardAction::character(QStringLiteral(".")), 1.0 });
    row.insert(at - 1, { KeyboardAction::character(email ? QStringLiteral("@") : QStringLiteral("/")), 1.0 });
    return layout;
}

} // namespace lumetta::osk
