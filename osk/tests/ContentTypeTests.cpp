// text-input v3 content types as the keyboard's traits, and the layouts they pick.
#include "osk/input/ContentType.h"
#include "osk/input/ContentTypeLayoutProvider.h"

#include <gtest/gtest.h>

namespace lumetta::osk {
namespace {

using ContentType = TextInputTraits::ContentType;

TEST(ContentType, PurposeAndHintsMapToTraits)
{
    // Each case gives a hint bit set and a purpose number for textInputTraits(), and the content
    // type and secure flag it must yield.
    struct Case {
        std::uint32_t hint, purpose;
        ContentType type;
        bool secure;
    };
    const Case cases[] = {
        { 0, 0, ContentType::text, false }, // normal
        { 0x1 | 0x2 | 0x4, 0, ContentType::text, false }, // completion, spellcheck, capitals
        { 0, 2, ContentType::number, false }, // digits
        { 0, 3, ContentType::number, false }, // number
        { 0, 4, ContentType::phone, false }, { 0, 5, ContentType::url, false },
        { 0, 6, ContentType::email, false }, { 0, 7, ContentType::text, false }, // name
        { 0, 8, ContentType::text, true }, // password
        { 0, 9, ContentType::number, true }, // pin
        { 0, 10, ContentType::number, false }, // date
        { 0x40, 0, ContentType::text, true }, // hidden text
        { 0x80, 6, ContentType::email, true }, // sensitive data
        { 0, 13, ContentType::text, false }, // terminal
    };
    for (const Case& c : cases) {
        // Names the failing case's inputs in the failure output, since every case runs in one
        // test.
        SCOPED_TRACE(testing::Message() << "hint " << c.hint << " purpose " << c.purpose);
        const TextInputTraits traits = textInputTraits(c.hint, c.purpose);
        EXPECT_EQ(traits.contentType, c.type);
        EXPECT_EQ(traits.secure, c.secure);
    }
}

// Lists the last row of the layout the provider builds for the given keyboard type: the space bar
// as "space", every other key as its action's text.
std::vector<QString> bottomRow(const KeyboardLayoutProvider& provider, KeyboardType type)
{
    KeyboardContext context;
    context.setKeyboardType(type);
    const KeyboardLayout layout = provider.keyboardLayout(context);
    std::vector<QString> keys;
    for (const auto& item : layout.itemRows.back())
        keys.push_back(
            item.action.kind == KeyboardAction::Kind::space ? QStringLiteral("space") : item.action.text);
    return keys;
}

TEST(ContentTypeLayout, EmailAndUrlLettersGainTheirKeysBesideTheSpaceBar)
{
    auto base = std::make_shared<StandardBaseKeyboardLayoutProvider>();
    const auto plain = bottomRow(*base, KeyboardType::alphabetic);
    // The email row adds one key before the space bar and one after it, so "@" takes the space
    // bar's old index and the space bar moves up by one.
    auto spaceAt = std::ranges::find(plain, QStringLiteral("space")) - plain.begin();

    const auto email
        = bottomRow(ContentTypeLayoutProvider(base, { ContentType::email, false }), KeyboardType::alphabetic);
    // Asserted, not just expected, so the indexes read below stay in range. Example: a plain row
    // of 5 with the space bar at 2 becomes 7 keys, with "@" at 2, space at 3 and "." at 4.
    ASSERT_EQ(email.size(), plain.size() + 2);
    EXPECT_EQ(email[spaceAt], "@");
    EXPECT_EQ(email[spaceAt + 1], "space");
    EXPECT_EQ(email[spaceAt + 2], ".");

    const auto url
        = bottomRow(ContentTypeLayoutProvider(base, { ContentType::url, false }), KeyboardType::alphabetic);
    // Only the key before the space bar is checked for url fields.
    EXPECT_EQ(url[spaceAt], "/");

    // The row keeps its total width: the space bar gives up what the two keys take.
    KeyboardContext context;
    // Sums the width of every item in the layout's last row.
    auto width = [](const KeyboardLayout& layout) {
        double sum = 0;
        for (const auto& item : layout.itemRows.back())
            sum += item.width;
        return sum;
    };
    // Both layouts come from the same default context, so only the content type differs.
    EXPECT_DOUBLE_EQ(
        width(ContentTypeLayoutProvider(base, { ContentType::email, false }).keyboardLayout(context)),
        width(base->keyboardLayout(context)));

    // Plain text fields, and the number keys of any field, are the base layout's.
    EXPECT_EQ(
        bottomRow(ContentTypeLayoutProvider(base, { ContentType::text, false }), KeyboardType::alphabetic),
        plain);
    // Even an email field keeps the base layout's row when the numeric keys are shown.
    EXPECT_EQ(
        bottomRow(ContentTypeLayoutProvider(base, { ContentType::email, false }), KeyboardType::numeric),
        bottomRow(*base, KeyboardType::numeric));
}

} // namespace
} // namespace lumetta::osk
