// Applying a suggestion replaces exactly the text the run captured (the whole field, or the
// selection), and never deletes what the user typed since.
#include "SuggestionFixture.h"

#include <QLabel>

namespace lumetta::testing {
namespace {

// Adds a helper that starts a run on whatever the field holds at that moment, rather than on text
// the fixture sets first as startRun does.
class HostTextTest : public SuggestionPanelTest {
protected:
    // Starts a run on what the field holds now, as the controller does.
    void captureAndShow(const std::vector<std::pair<std::string, std::string>>& suggestions)
    {
        // The capture is taken from the proxy before the panel sees anything, so capture.text() is
        // what gets sent: the whole field, or only the selection when there is one.
        const HostTextEdit capture = HostTextEdit::capture(*host.proxy);
        panel->setUserText(capture.text(), capture);
        answerCategories({ featureRecord("Formal", "formal") });
        // The categories answer just queued one suggestion request, the last in the list, so that
        // is the one answered here.
        answerSuggestions(scripted.suggestionCalls.size() - 1, suggestions);
    }
};

TEST_F(HostTextTest, WithTheCursorInTheMiddleTheWholeFieldIsReplaced)
{
    host.field.setText("Hello world");
    // Position 6 is a bare cursor with no selection, so the capture is the whole "Hello world",
    // not the text around the cursor.
    host.field.setCursorPosition(6);
    captureAndShow({ { "Hi there", "Hi" } });
    EXPECT_EQ(scripted.sent().front().second, "Hello world");
    press("Hi there");
    EXPECT_EQ(host.field.text(), "Hi there");
    // Pressing the applied suggestion again writes back the captured text.
    press("Hi there");
    EXPECT_EQ(host.field.text(), "Hello world");
}

TEST_F(HostTextTest, ASelectionIsReplacedInPlace)
{
    host.field.setText("Hello world");
    // Selects the three characters "wor", so only they are sent, and "WOR!" lands between "Hello "
    // and "ld".
    host.field.setSelection(6, 3);
    captureAndShow({ { "WOR!", "WOR" }, { "w0r", "w" } });
    EXPECT_EQ(scripted.sent().front().second, "wor");
    press("WOR!");
    EXPECT_EQ(host.field.text(), "Hello WOR!ld");
    // The switch replaces the four characters "WOR!" that the panel wrote, not the three it first
    // captured, which is why "ld" survives.
    press("w0r");
    EXPECT_EQ(host.field.text(), "Hello w0rld");
    press("w0r");
    EXPECT_EQ(host.field.text(), "Hello world");
}

TEST_F(HostTextTest, EmojiAroundTheTextStayWhole)
{
    const QString before = QStringLiteral("👍🏽 ");
    const QString after = QStringLiteral(" 🇫🇷 👨‍👩‍👧");
    host.field.setText(before + "hello" + after);
    // The selection starts at before.size(), a count in UTF-16 units, so the emoji ahead of
    // "hello" are skipped whole.
    host.field.setSelection(int(before.size()), 5);
    captureAndShow({ { "HÉLLO 🇩🇪", "llo" } });
    press(QStringLiteral("HÉLLO 🇩🇪"));
    EXPECT_EQ(host.field.text(), before + QStringLiteral("HÉLLO 🇩🇪") + after);

    // The title types user-perceived characters: the flag arrives whole, in the seventh step.
    queue.advance(Seconds(0.06 * 6));
    // After six 60 ms steps the title holds the six characters "HÉLLO " including the space; the
    // flag has not yet appeared in any part.
    EXPECT_EQ(panel->titleLabel()->text(), "HÉLLO ");
    queue.advance(Seconds(0.06));
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("HÉLLO 🇩🇪"));

    press(QStringLiteral("HÉLLO 🇩🇪"));
    EXPECT_EQ(host.field.text(), before + "hello" + after);
}

TEST_F(HostTextTest, AFieldEditedBetweenTwoApplicationsGetsTheTextAtTheCursorAndLosesNothing)
{
    host.field.setText("Hello world");
    captureAndShow({ { "Hi world", "Hi" }, { "Hey world", "Hey" } });
    press("Hi world");
    ASSERT_EQ(host.field.text(), "Hi world");
    // The cursor goes after "Hi" and " there" is typed there, so the field no longer holds the
    // text the panel wrote.
    host.field.setCursorPosition(2);
    host.field.insert(" there"); // the user types while the panel is open
    ASSERT_EQ(host.field.text(), "Hi there world");
    press("Hey world");
    // The panel does not find its text where it left it, so "Hey world" is inserted at the cursor,
    // at position 8 after " there". Nothing is deleted.
    EXPECT_EQ(host.field.text(), "Hi thereHey world world");
    // From there on the edit follows what it wrote.
    press("Hi world");
    // "Hey world" is now the panel's own text, so this press replaces just those nine characters.
    EXPECT_EQ(host.field.text(), "Hi thereHi world world");
}

TEST_F(HostTextTest, AMultiLineFieldIsReplacedWholeWithItsLineBreaks)
{
    host.useNotes();
    const QString letter = "Dear Ann,\nthanks for the book.\n\nBye";
    host.notes.setPlainText(letter);
    QTextCursor cursor = host.notes.textCursor();
    cursor.setPosition(16); // inside "thanks"
    host.notes.setTextCursor(cursor);
    // There is no selection, so the whole letter is captured and sent, line breaks and the blank
    // line included.
    captureAndShow({ { "Hi Ann,\nthank you so much!", "thank" } });
    EXPECT_EQ(scripted.sent().front().second, letter.toStdString());
    press("Hi Ann,\nthank you so much!");
    EXPECT_EQ(host.notes.toPlainText(), "Hi Ann,\nthank you so much!");
    press("Hi Ann,\nthank you so much!");
    EXPECT_EQ(host.notes.toPlainText(), letter);
}

TEST_F(HostTextTest, WithoutACaptureTheFieldIsReplacedOnlyWhenItHoldsExactlyTheText)
{
    struct Case {
        const char* field;
        const char* expected;
    };
    // setUserText gets no capture here. Only a field holding exactly "Hello world" is replaced;
    // the longer field gets "Hi world" added at the cursor, which setText leaves at the end.
    for (const Case& c : { Case { "Hello world", "Hi world" },
             Case { "Hello world, and more", "Hello world, and moreHi world" } }) {
        SCOPED_TRACE(c.field);
        host.field.setText(c.field);
        panel->setUserText("Hello world");
        answerCategories({ featureRecord("Formal", "formal") });
        answerSuggestions(scripted.suggestionCalls.size() - 1, { { "Hi world", "Hi" } });
        press("Hi world");
        EXPECT_EQ(host.field.text(), c.expected);
    }
}

TEST_F(HostTextTest, WithoutAHostOnlyTheTitleChanges)
{
    host.field.setText("Hello world");
    captureAndShow({ { "Hi world", "Hi" } });
    // The delegate is cleared after the run started, so the press updates selectedText and types
    // the title, but never writes to the field.
    panel->setDelegate(nullptr);
    press("Hi world");
    EXPECT_EQ(host.field.text(), "Hello world");
    EXPECT_EQ(panel->selectedText(), QString("Hi world"));
    queue.advance(Seconds(0.06 * 8));
    // "Hi world" has eight characters, so eight 60 ms steps type it fully.
    EXPECT_EQ(panel->titleLabel()->text(), "Hi world");
}

} // namespace
} // namespace lumetta::testing
