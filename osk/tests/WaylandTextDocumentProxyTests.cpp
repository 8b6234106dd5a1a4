// The proxy over input-method v2, against a recording channel: reads from the reported UTF-8 text
// and byte offsets, edits as byte counts around the cursor, secure and unreadable fields.
#include "osk/input/WaylandTextDocumentProxy.h"

#include <gtest/gtest.h>
#include <vector>

namespace lumetta::osk {
namespace {

struct Edit {
    std::uint32_t before;
    std::uint32_t after;
    std::string text;
    bool operator==(const Edit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Edit& e)
{
    return out << "{" << e.before << ", " << e.after << ", \"" << e.text << "\"}";
}

class RecordingChannel final : public InputMethodChannel, public KeyPresser {
public:
    const FieldState& field() const override { return state; }
    void commitEdit(std::uint32_t before, std::uint32_t after, const std::string& text) override
    {
        edits.push_back({ before, after, text });
    }
    void pressKey(Keymap::NamedKey key) override { keys.push_back(key); }
    void typeText(const QString& text) override { typed += text; }

    FieldState state;
    std::vector<Edit> edits;
    std::vector<Keymap::NamedKey> keys;
    QString typed;
};

class ProxyTest : public ::testing::Test {
protected:
    // A field holding `text` (UTF-8) with the cursor and anchor at these byte offsets.
    WaylandTextDocumentProxy& field(const std::string& text, std::uint32_t cursor, std::uint32_t anchor,
        std::uint32_t purpose = 0, std::uint32_t hint = 0)
    {
        channel.state = FieldState { true, SurroundingText { text, cursor, anchor }, hint, purpose };
        proxy.fieldChanged();
        return proxy;
    }

    RecordingChannel channel;
    WaylandTextDocumentProxy proxy { channel, channel };
};

TEST_F(ProxyTest, ReadsTheTextAroundTheCursorAndTheSelectionFromByteOffsets)
{
    // "héllo wörld": é and ö are two bytes each; "wö" selected with the cursor before it.
    const std::string text = "h\xC3\xA9llo w\xC3\xB6rld";
    field(text, 7, 10);
    EXPECT_EQ(proxy.documentContextBeforeInput(), QString::fromUtf8("héllo "));
    EXPECT_EQ(proxy.selectedText(), QString::fromUtf8("wö"));
    EXPECT_EQ(proxy.documentContextAfterInput(), QString::fromUtf8("rld"));
    EXPECT_TRUE(proxy.hasText());

    // An offset inside a character is moved back to its start rather than splitting it.
    field(text, 2, 2);
    EXPECT_EQ(proxy.documentContextBeforeInput(), QString::fromUtf8("h"));
    EXPECT_EQ(proxy.documentContextAfterInput(), QString::fromUtf8("éllo wörld"));
    EXPECT_EQ(proxy.selectedText(), std::nullopt);

    field("", 0, 0);
    EXPECT_EQ(proxy.documentContextBeforeInput(), std::nullopt);
    EXPECT_FALSE(proxy.hasText());
}

TEST_F(ProxyTest, DeleteBackwardRemovesOneCharacterOrTheSelectionInBytes)
{
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t cursor, anchor;
        Edit expected;
        std::string after;
    };
    const Case cases[] = {
        { "ascii", "abc", 3, 3, { 1, 0, "" }, "ab" },
        { "two-byte letter", "a\xC3\xA9", 3, 3, { 2, 0, "" }, "a" },
        // A flag is two regional indicators (four bytes each): one character to the user.
        { "flag", "x\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 9, 9, { 8, 0, "" }, "x" },
        { "selection, cursor at its end", "abcdef", 4, 1, { 3, 0, "" }, "aef" },
        { "selection, cursor at its start", "abcdef", 1, 4, { 0, 3, "" }, "aef" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel.edits.clear();
        field(c.text, c.cursor, c.anchor).deleteBackward();
        ASSERT_EQ(channel.edits.size(), 1u);
        EXPECT_EQ(channel.edits[0], c.expected);
        // Until the application reports again, reads follow the edit.
        EXPECT_EQ(
            proxy.documentContextBeforeInput().value_or("") + proxy.documentContextAfterInput().value_or(""),
            QString::fromStdString(c.after));
    }

    channel.edits.clear();
    field("abc", 0, 0).deleteBackward();
    EXPECT_TRUE(channel.edits.empty()) << "nothing before the cursor";
}

TEST_F(ProxyTest, InsertCommitsTextAndReturnAndTabAreKeys)
{
    field("ab", 1, 1);
    proxy.insertText(QString::fromUtf8("é"));
    proxy.insertText("\n");
    proxy.insertText("\t");
    ASSERT_EQ(channel.edits.size(), 1u);
    EXPECT_EQ(channel.edits[0], (Edit { 0, 0, "\xC3\xA9" }));
    EXPECT_EQ(channel.keys, (std::vector { Keymap::NamedKey::enter, Keymap::NamedKey::tab }));
    EXPECT_EQ(proxy.documentContextBeforeInput(), QString::fromUtf8("aé"));
    EXPECT_EQ(proxy.documentContextAfterInput(), "b");
}

TEST_F(ProxyTest, ReplaceTextDeletesAroundTheCursorAndInsertsInOneEdit)
{
    // The whole field, cursor in the middle of it (how the assistant replaces a field).
    field("we was h\xC3\xA9re", 4, 4);
    ASSERT_TRUE(proxy.replaceText(0, 11, "we were here"));
    ASSERT_EQ(channel.edits.size(), 1u);
    EXPECT_EQ(channel.edits[0], (Edit { 4, 8, "we were here" }));
    EXPECT_EQ(proxy.documentContextBeforeInput(), "we were here");
    EXPECT_EQ(proxy.documentContextAfterInput(), std::nullopt);

    // A selection alone: the range is the selection, the cursor at one of its ends.
    channel.edits.clear();
    field("one two three", 7, 4);
    ASSERT_TRUE(proxy.replaceText(4, 3, "2"));
    EXPECT_EQ(channel.edits.at(0), (Edit { 3, 0, "2" }));
    EXPECT_EQ(proxy.documentContextBeforeInput(), "one 2");
    EXPECT_EQ(proxy.documentContextAfterInput(), " three");

    // Ranges off the text, or away from the cursor, which an input method cannot reach.
    channel.edits.clear();
    field("abcdef", 1, 1);
    EXPECT_FALSE(proxy.replaceText(3, 2, "x"));
    EXPECT_FALSE(proxy.replaceText(0, 7, "x"));
    EXPECT_FALSE(proxy.replaceText(-1, 1, "x"));
    EXPECT_TRUE(channel.edits.empty());
}

TEST_F(ProxyTest, SecureFieldsWithholdTheirTextButStillType)
{
    struct Case {
        const char* name;
        std::uint32_t purpose, hint;
    };
    const Case cases[] = { { "password", 8, 0 }, { "pin", 9, 0 }, { "hidden text", 0, 0x40 },
        { "sensitive data", 0, 0x80 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel.edits.clear();
        channel.keys.clear();
        field("secret", 6, 3, c.purpose, c.hint);
        EXPECT_TRUE(proxy.textInputTraits().secure);
        EXPECT_EQ(proxy.documentContextBeforeInput(), std::nullopt);
        EXPECT_EQ(proxy.selectedText(), std::nullopt);
        EXPECT_EQ(proxy.documentContextAfterInput(), std::nullopt);
        EXPECT_FALSE(proxy.hasText());
        EXPECT_FALSE(proxy.replaceText(0, 0, "x"));
        proxy.insertText("a");
        proxy.deleteBackward();
        EXPECT_EQ(channel.edits, (std::vector<Edit> { { 0, 0, "a" } }));
        EXPECT_EQ(channel.keys, (std::vector { Keymap::NamedKey::backspace }));
    }
}

TEST_F(ProxyTest, AFieldWithoutSurroundingTextReadsNothingAndDeletesWithTheKey)
{
    channel.state = FieldState { true, std::nullopt, 0, 0 };
    proxy.fieldChanged();
    EXPECT_EQ(proxy.documentContextBeforeInput(), std::nullopt);
    EXPECT_FALSE(proxy.hasText());
    EXPECT_FALSE(proxy.replaceText(0, 0, "x"));
    proxy.deleteBackward();
    proxy.insertText("hi");
    EXPECT_EQ(channel.keys, (std::vector { Keymap::NamedKey::backspace }));
    EXPECT_EQ(channel.edits, (std::vector<Edit> { { 0, 0, "hi" } }));
}

TEST_F(ProxyTest, WithNoActiveFieldTextIsTypedAsKeys)
{
    channel.state = FieldState {};
    proxy.fieldChanged();
    proxy.insertText("Hi!");
    proxy.deleteBackward();
    EXPECT_EQ(channel.typed, "Hi!");
    EXPECT_EQ(channel.keys, (std::vector { Keymap::NamedKey::backspace }));
    EXPECT_TRUE(channel.edits.empty());
}

} // namespace
} // namespace lumetta::osk
