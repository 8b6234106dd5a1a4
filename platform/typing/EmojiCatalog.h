#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <vector>

namespace lumetta {

// One section of the emoji keyboard.
struct EmojiCategory {
    QString id; // "smileys", "animals", "food", "activity", "travel", "objects", "symbols", "flags"
    QString name; // shown and spoken: "Smileys & People", ...
    QString symbol; // the emoji on its category-bar button
    std::vector<QString> emojis; // in keyboard order; skin-tone variants and flags are single entries
};

// Categories from emoji data in the toolkit's format: {"categories": [{"id", "name", "symbol",
// "emojis": [...]}]}. Empty for malformed data; entries without an id or emoji are skipped.
std::vector<EmojiCategory> parseEmojiCategories(const QByteArray& json);

// The standard emoji keyboard's categories, read once from the data built into the toolkit.
// Main thread.
const std::vector<EmojiCategory>& standardEmojiCategories();

// The font emoji are drawn with: "Noto Color Emoji" when installed, else the application font
// (whose fallbacks may still find a glyph).
QFont emojiFont(int pixelSize);

} // namespace lumetta
