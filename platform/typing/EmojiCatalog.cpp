/*
 * Turns the bundled emoji JSON into a list of categories and picks a font for drawing emoji.
 * parseEmojiCategories checks each category and fills in what is missing. standardEmojiCategories
 * parses the Qt resource once and keeps the result for the rest of the process. emojiFont sets the
 * pixel size and, when the color emoji family is installed, that family.
 */
#include "platform/typing/EmojiCatalog.h"

#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lumetta {

std::vector<EmojiCategory> parseEmojiCategories(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Malformed JSON, or a top level that is not an object, yields no categories.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    std::vector<EmojiCategory> categories;
    // A missing or non-array "categories" member iterates as empty. Entries that are not objects
    // become empty objects and are dropped below.
    for (const QJsonValue& value : document.object().value(QLatin1String("categories")).toArray()) {
        const QJsonObject object = value.toObject();
        EmojiCategory category { object.value(QLatin1String("id")).toString(),
            object.value(QLatin1String("name")).toString(), object.value(QLatin1String("symbol")).toString(),
            {} };
        for (const QJsonValue& emoji : object.value(QLatin1String("emojis")).toArray()) {
            // Items that are not strings convert to empty strings and are skipped.
            if (const QString text = emoji.toString(); !text.isEmpty())
                category.emojis.push_back(text);
        }
        // A category with no id or no usable emoji is dropped. Otherwise the name falls back to
        // the id and the symbol to the first emoji, so {"id":"food","emojis":["x"]} gets the name
        // "food" and the symbol "x".
        if (category.id.isEmpty() || category.emojis.empty())
            continue;
        if (category.name.isEmpty())
            category.name = category.id;
        if (category.symbol.isEmpty())
            category.symbol = category.emojis.front();
        categories.push_back(std::move(category));
    }
    return categories;
}

const std::vector<EmojiCategory>& standardEmojiCategories()
{
    // The function-local static is initialised once, thread-safely; if the resource is missing,
    // the empty list is kept for good.
    static const std::vector<EmojiCategory> categories = [] {
        QFile file(QStringLiteral(":/lumetta/typing/emoji.json"));
        return file.open(QIODevice::ReadOnly) ? parseEmojiCategories(file.readAll())
                                              : std::vector<EmojiCategory> {};
    }();
    return categories;
}

QFont emojiFont(int pixelSize)
{
    // The font family lookup also runs only once, so a family installed later is not noticed.
    static const bool installed = QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"));
    QFont font;
    if (installed)
        font.setFamilies({ QStringLiteral("Noto Color Emoji") });
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace lumetta
