// Range replacement through the input-method protocol, against real text widgets.
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/typing/tests/TextHosts.h"

#include <QRegularExpressionValidator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace lumetta::testing {
namespace {

// Each emoji is two code points, each one a surrogate pair, so ranges next to them must count four
// units to avoid splitting a pair.
const QString thumbs = QString::fromUtf8("\U0001F44D\U0001F3FD"); // 👍🏽, four UTF-16 units
const QString flag = QString::fromUtf8("\U0001F1E9\U0001F1EA"); // 🇩🇪, four UTF-16 units

// One replacement case holds the starting text and selection, the range to replace, the new text
// and the text expected afterwards.
struct Edit {
    const char* what;
    QString text;
    int from, to; // the selection (from == to: the cursor), cursor at `to`
    // start and length count UTF-16 units, as QString indexes do.
    qsizetype start, length;
    QString replacement;
    QString expected;
};

// Whether `text` holds a surrogate without its partner.
bool hasLoneSurrogate(const QString& text)
{
    // A high surrogate must be followed directly by a low one, and the pair is skipped together; a
    // low surrogate met on its own means a pair was split.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return true;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

class ReplaceTextTest : public ::testing::TestWithParam<HostKind> {
protected:
    void SetUp() override
    {
        // Each parameter supplies how to make, fill, select in, read and undo one kind of text
        // widget, so the same cases run against every host kind.
        widget.reset(GetParam().make());
        widget->show();
        widget->setFocus();
        // The proxy is tied to this widget and given a state file path inside the temporary
        // directory.
        proxy = std::make_unique<QtTextDocumentProxy>(
            widget.get(), std::filesystem::path(home.path().toStdString()) / "system.json");
    }
    void prepare(const Edit& e)
    {
        GetParam().setText(widget.get(), e.text);
        GetParam().select(widget.get(), e.from, e.to);
    }
    QString text() const { return GetParam().text(widget.get()); }

    // Replaces as `e` says and checks the text, the cursor after the new text, no selection.
    void expectReplaced(const Edit& e)
    {
        prepare(e);
        ASSERT_TRUE(proxy->replaceText(e.start, e.length, e.replacement)) << e.what;
        EXPECT_EQ(text(), e.expected) << e.what;
        EXPECT_FALSE(hasLoneSurrogate(text())) << e.what;
        EXPECT_EQ(proxy->selectedText(), std::nullopt) << e.what;
        // The cursor is expected right after the new text. For Hello world with start 6 and
        // "there", before is "Hello there" and after is empty. For the insertion at the start,
        // before is ">" and after is "Hello world".
        const QString before = e.expected.left(e.start + e.replacement.size());
        // An absent context counts as empty, as at the start or end of the text.
        EXPECT_EQ(proxy->documentContextBeforeInput().value_or(QString()), before) << e.what;
        EXPECT_EQ(proxy->documentContextAfterInput().value_or(QString()), e.expected.mid(before.size()))
            << e.what;
    }

    QTemporaryDir home;
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QtTextDocumentProxy> proxy;
};

const QString hello = QStringLiteral("Hello world");

std::vector<Edit> singleLineEdits()
{
    // When from is greater than to, the cursor is at the selection's start. In the emoji cases,
    // thumbs+ab+flag is 10 units, so start 4 with length 2 covers exactly ab, and cursor 5 lies
    // between a and b.
    return {
        { "cursor at the end, range before it", hello, 11, 11, 6, 5, "there", "Hello there" },
        { "cursor in the middle, range after it", hello, 3, 3, 6, 5, "there", "Hello there" },
        { "cursor in the middle, range before it", hello, 8, 8, 0, 5, "Howdy", "Howdy world" },
        { "cursor inside the range", hello, 8, 8, 6, 5, "W", "Hello W" },
        { "cursor at the start", hello, 0, 0, 6, 5, "X", "Hello X" },
        { "insertion (empty range) at the start", hello, 11, 11, 0, 0, ">", ">Hello world" },
        { "deletion (empty text)", hello, 2, 2, 5, 6, "", "Hello" },
        { "the whole text", hello, 4, 4, 0, 11, "Bye", "Bye" },
        { "selection replaced exactly", hello, 6, 9, 6, 3, "WOR", "Hello WORld" },
        { "selection replaced exactly, cursor at its start", hello, 9, 6, 6, 3, "WOR", "Hello WORld" },
        { "range before the selection", hello, 6, 9, 0, 5, "Howdy", "Howdy world" },
        { "range after the selection", hello, 0, 4, 6, 5, "there", "Hello there" },
        { "range after the selection, cursor at its start", hello, 4, 0, 6, 5, "there", "Hello there" },
        { "range overlapping the selection's end", hello, 2, 7, 6, 5, "W", "Hello W" },
        { "range inside the selection", hello, 0, 11, 6, 5, "you", "Hello you" },
        { "range around the selection", hello, 7, 8, 6, 5, "W", "Hello W" },
        { "emoji on both sides, cursor at the end", thumbs + "ab" + flag, 10, 10, 4, 2, "xyz",
            thumbs + "xyz" + flag },
        { "emoji on both sides, cursor at the start", thumbs + "ab" + flag, 0, 0, 4, 2, "xyz",
            thumbs + "xyz" + flag },
        { "emoji replaced by emoji, cursor between", thumbs + "ab" + flag, 5, 5, 6, 4, thumbs,
            thumbs + "ab" + thumbs },
        { "emoji on both sides, selection elsewhere", thumbs + "ab" + flag + "cd", 10, 12, 4, 2, flag,
            thumbs + flag + flag + "cd" },
    };
}

TEST_P(ReplaceTextTest, ReplacesTheRangeAndLeavesTheCursorAfterTheNewText)
{
    for (const Edit& e : singleLineEdits())
        expectReplaced(e);
}

TEST_P(ReplaceTextTest, RangeOutsideTheTextChangesNothing)
{
    // With the maximum qsizetype, start plus length would overflow, and these ranges must still be
    // reported as outside the text.
    constexpr qsizetype huge = std::numeric_limits<qsizetype>::max();
    struct Bad {
        qsizetype start, length;
    };
    for (const Bad& bad :
        { Bad { -1, 2 }, Bad { 2, -1 }, Bad { 12, 0 }, Bad { 6, 6 }, Bad { 1, huge }, Bad { huge, 1 } }) {
        // Each bad range is tried with a bare cursor at 4 and with wor selected (6 to 9); a
        // failure must leave the text, selection and cursor as they were.
        for (auto [from, to] : { std::pair { 4, 4 }, std::pair { 6, 9 } }) {
            GetParam().setText(widget.get(), hello);
            GetParam().select(widget.get(), from, to);
            EXPECT_FALSE(proxy->replaceText(bad.start, bad.length, "x")) << bad.start << "+" << bad.length;
            EXPECT_EQ(text(), hello);
            EXPECT_EQ(proxy->selectedText(), from == to ? std::nullopt : std::optional(QString("wor")));
            // With a selection, the context before input ends at the selection's start, which is
            // why hello.left(from) is expected.
            EXPECT_EQ(proxy->documentContextBeforeInput(), hello.left(from));
        }
    }
}

TEST_P(ReplaceTextTest, ProxyOfADestroyedFieldReplacesNothing)
{
    // Destroying the widget leaves the proxy with no field, and it must then report failure.
    widget.reset();
    EXPECT_FALSE(proxy->replaceText(0, 0, "x"));
}

// One undo step takes the whole replacement back, with or without a selection.
TEST_P(ReplaceTextTest, OneUndoRestoresTheOldText)
{
    const Edit edits[] = {
        { "cursor", hello, 3, 3, 6, 5, "there", "Hello there" },
        { "selection replaced exactly", hello, 6, 9, 6, 3, "WOR", "Hello WORld" },
        { "range before the selection", hello, 6, 9, 0, 5, "Howdy", "Howdy world" },
        { "range after the selection", hello, 0, 4, 6, 5, "there", "Hello there" },
    };
    for (const Edit& e : edits) {
        // A new widget per edit starts the undo history empty; the proxy gets an empty state path
        // here.
        widget.reset(GetParam().make()); // a fresh undo history
        widget->show();
        proxy = std::make_unique<QtTextDocumentProxy>(widget.get(), std::filesystem::path());
        // An edit of its own comes first, so undoing too much shows.
        GetParam().setText(widget.get(), e.text.mid(1));
        GetParam().select(widget.get(), 0, 0);
        // This insert through the proxy is an undo step before the replacement; undoing more than
        // the replacement would also drop this first character and fail the check.
        proxy->insertText(e.text.left(1));
        GetParam().select(widget.get(), e.from, e.to);
        ASSERT_EQ(text(), e.text) << e.what;
        ASSERT_TRUE(proxy->replaceText(e.start, e.length, e.replacement)) << e.what;
        ASSERT_EQ(text(), e.expected) << e.what;
        // Exactly one undo must bring back the whole text from before the replacement, whether or
        // not there was a selection.
        GetParam().undo(widget.get());
        EXPECT_EQ(text(), e.text) << e.what;
    }
}

// Test names come from each host kind's name.
INSTANTIATE_TEST_SUITE_P(Hosts, ReplaceTextTest, ::testing::ValuesIn(hostKinds()),
    [](const auto& param) { return std::string(param.param.name); });

class MultiLineReplaceTextTest : public ReplaceTextTest { };

TEST_P(MultiLineReplaceTextTest, RangeSpanningTwoParagraphs)
{
    // The text is 28 units: "first line" (10), a newline, "second line" (11), a newline, and
    // "third" (5).
    const QString lines = QStringLiteral("first line\nsecond line\nthird");
    const Edit edits[] = {
        { "cursor at the start", lines, 0, 0, 6, 6, "X", "first Xecond line\nthird" },
        { "cursor at the end", lines, 28, 28, 6, 6, "X", "first Xecond line\nthird" },
        { "cursor inside the range", lines, 10, 10, 6, 6, "X", "first Xecond line\nthird" },
        { "new paragraph in the new text", lines, 28, 28, 6, 6, "A\nB", "first A\nBecond line\nthird" },
        { "selection in the last paragraph", lines, 24, 26, 6, 6, "X", "first Xecond line\nthird" },
        { "selection in the first paragraph", lines, 0, 5, 11, 12, "", "first line\nthird" },
        { "selection spanning the range's paragraphs", lines, 8, 14, 6, 6, "X", "first Xecond line\nthird" },
        { "emoji around a paragraph break", thumbs + "\n" + flag, 9, 9, 4, 1, " ", thumbs + " " + flag },
    };
    for (const Edit& e : edits)
        expectReplaced(e);
}

// A separate suite lets these multi-paragraph cases run only over the multiLineHostKinds() list.
INSTANTIATE_TEST_SUITE_P(Hosts, MultiLineReplaceTextTest, ::testing::ValuesIn(multiLineHostKinds()),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace lumetta::testing

namespace lumetta::testing {
namespace {

// A field may refuse an edit (a validator): false, as nothing changed. One that takes part of it
// (a length limit) has changed: true, so callers never add the text a second time.
TEST(ReplaceTextRefusedTest, AFieldThatRefusesTheEditIsAFailure)
{
    QLineEdit digits("12345");
    // The validator is parented to the field and accepts digits only.
    digits.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &digits));
    QtTextDocumentProxy digitsProxy(&digits, std::filesystem::path());
    // Replacing 23 with ab would give 1ab45, which the validator rejects, so nothing changes and
    // the call fails.
    EXPECT_FALSE(digitsProxy.replaceText(1, 2, "ab"));
    EXPECT_EQ(digits.text(), "12345");
    // Replacing 23 with 9 gives 1945.
    EXPECT_TRUE(digitsProxy.replaceText(1, 2, "9"));
    EXPECT_EQ(digits.text(), "1945");

    QLineEdit limited("Hello");
    limited.setMaxLength(7);
    QtTextDocumentProxy limitedProxy(&limited, std::filesystem::path());
    // With at most seven characters, inserting five before Hello's five keeps only the first two,
    // giving 12Hello.
    EXPECT_TRUE(limitedProxy.replaceText(0, 0, "12345")); // taken, the field's way
    EXPECT_EQ(limited.text(), "12Hello");
    // Replacing a text by itself changes nothing and is no failure.
    EXPECT_TRUE(digitsProxy.replaceText(1, 1, "9"));
    EXPECT_TRUE(digitsProxy.replaceText(0, 0, ""));
    EXPECT_EQ(digits.text(), "1945");
}

} // namespace
} // namespace lumetta::testing
