/*
 * Checks QtTextDocumentProxy against real Qt text widgets. Each test sets the host's text, cursor
 * or selection through the host's own API, then reads context or edits through the proxy and
 * compares the result with what the widget holds. The parameterised suite runs every case on each
 * HostKind from hostKinds(), so single-line and multi-line fields must agree. Multi-line and
 * line-edit behaviour get plain tests of their own. A second parameterised suite maps echo modes
 * and input-method hints to TextInputTraits and checks that secure fields report no text yet still
 * take typing.
 */
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/typing/tests/TextHosts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace lumetta {
namespace {

using testing::HostKind;
using testing::hostKinds;
using testing::textEditKind;

// Builds a fresh widget and proxy for each test. Members are destroyed in reverse order, so the
// proxy goes before the widget it was given and the temporary directory goes last.
class TextDocumentProxyTest : public ::testing::TestWithParam<HostKind> {
protected:
    void SetUp() override
    {
        // make() returns a newly allocated widget; the unique_ptr takes ownership of it.
        widget.reset(GetParam().make());
        widget->show();
        widget->setFocus();
        // The proxy is handed a state-file path inside the empty temporary directory, so no file
        // exists there until a test writes one.
        proxy = std::make_unique<QtTextDocumentProxy>(widget.get(), systemState());
    }
    std::filesystem::path systemState() const
    {
        return std::filesystem::path(home.path().toStdString()) / "system.json";
    }
    void setText(const QString& t) { GetParam().setText(widget.get(), t); }
    QString text() const { return GetParam().text(widget.get()); }
    // With from equal to to, the cursor sits at that position and nothing is selected.
    void placeCursor(int position) { GetParam().select(widget.get(), position, position); }

    QTemporaryDir home;
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QtTextDocumentProxy> proxy;
};

// "Hello world" with the cursor at 6 splits into the six characters "Hello " and the remaining
// five "world". With no selection, selectedText is nullopt rather than an empty string.
TEST_P(TextDocumentProxyTest, ReadsAroundTheCursorInTheMiddleOfTheText)
{
    setText("Hello world");
    placeCursor(6);
    EXPECT_EQ(proxy->documentContextBeforeInput(), QString("Hello "));
    EXPECT_EQ(proxy->documentContextAfterInput(), QString("world"));
    EXPECT_EQ(proxy->selectedText(), std::nullopt);
    EXPECT_TRUE(proxy->hasText());
}

TEST_P(TextDocumentProxyTest, ReadsAroundTheSelectionWhicheverEndTheCursorIsAt)
{
    setText("Hello world");
    // The same span [6, 9) is selected from both ends. Context is taken from the selection's start
    // and end, not from the cursor, so "wor" is left out of both sides either way.
    for (auto [from, to] : { std::pair { 6, 9 }, std::pair { 9, 6 } }) {
        GetParam().select(widget.get(), from, to);
        EXPECT_EQ(proxy->selectedText(), QString("wor")) << from << "->" << to;
        EXPECT_EQ(proxy->documentContextBeforeInput(), QString("Hello ")) << from << "->" << to;
        EXPECT_EQ(proxy->documentContextAfterInput(), QString("ld")) << from << "->" << to;
    }
}

// No text was set, so both contexts are nullopt rather than empty strings.
TEST_P(TextDocumentProxyTest, EmptyFieldHasNoTextAndNoContext)
{
    EXPECT_FALSE(proxy->hasText());
    EXPECT_EQ(proxy->documentContextBeforeInput(), std::nullopt);
    EXPECT_EQ(proxy->documentContextAfterInput(), std::nullopt);
    proxy->deleteBackward(); // nothing to delete: no change, no crash
    EXPECT_EQ(text(), QString());
}

// Selecting 6..9 removes "wor", and "X" takes its place between "Hello " and "ld".
TEST_P(TextDocumentProxyTest, InsertReplacesTheSelection)
{
    setText("Hello world");
    GetParam().select(widget.get(), 6, 9);
    proxy->insertText("X");
    EXPECT_EQ(text(), QString("Hello Xld"));
}

TEST_P(TextDocumentProxyTest, DeleteBackwardRemovesTheSelectionOnly)
{
    setText("Hello world");
    // The cursor is at the selection's start here, yet only the selection goes; the space before
    // it stays.
    GetParam().select(widget.get(), 9, 6);
    proxy->deleteBackward();
    EXPECT_EQ(text(), QString("Hello ld"));
    EXPECT_EQ(proxy->documentContextBeforeInput(), QString("Hello "));
}

// One user-perceived character per deletion, however many code units it takes.
TEST_P(TextDocumentProxyTest, DeleteBackwardRemovesOneGraphemeCluster)
{
    struct Case {
        const char* what;
        QString text;
    };
    // Each case is "a" followed by one user-perceived character, most of them several UTF-16 code
    // units long.
    const Case cases[] = {
        { "flag", QString::fromUtf8("a\U0001F1F5\U0001F1F9") },
        { "skin tone", QString::fromUtf8("a\U0001F44D\U0001F3FD") },
        { "combining accent", QString::fromUtf8("ae\u0301") },
        { "family (zero-width joiner)", QString::fromUtf8("a\U0001F469\u200D\U0001F469\u200D\U0001F467") },
        { "plain letter", QString::fromUtf8("ab") },
    };
    for (const Case& c : cases) {
        setText(c.text + "|z");
        // The cursor is placed after the last code unit, just before "|z"; the "|z" stays only if
        // deletion works strictly backwards.
        placeCursor(int(c.text.size()));
        proxy->deleteBackward();
        EXPECT_EQ(text(), QString("a|z")) << c.what;
        EXPECT_EQ(proxy->documentContextBeforeInput(), QString("a")) << c.what;
    }
}

TEST_P(TextDocumentProxyTest, ProxyOfADestroyedFieldReadsAndEditsNothing)
{
    setText("Hello");
    // The proxy outlives its widget: reads must then report no text, and the edits below must do
    // nothing without crashing.
    widget.reset();
    EXPECT_FALSE(proxy->hasText());
    EXPECT_EQ(proxy->documentContextBeforeInput(), std::nullopt);
    proxy->insertText("x");
    proxy->deleteBackward();
}

TEST_P(TextDocumentProxyTest, KeyboardAppearanceFollowsTheDeviceState)
{
    // The same proxy reports light before the file exists and dark after it is written, so the
    // state file is read at call time, not at construction.
    EXPECT_EQ(proxy->keyboardAppearance(), KeyboardAppearance::light); // no state file
    // The temporary stream is closed, and so flushed, at the end of this statement, before the
    // next read.
    std::ofstream(systemState()) << R"({"appearance": "dark"})";
    EXPECT_EQ(proxy->keyboardAppearance(), KeyboardAppearance::dark);
}

// Instances are named after HostKind::name, so failures read as
// Hosts/TextDocumentProxyTest.Case/QLineEdit and so on.
INSTANTIATE_TEST_SUITE_P(Hosts, TextDocumentProxyTest, ::testing::ValuesIn(hostKinds()),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextDocumentProxyMultiLineTest, ContextSpansLinesAsLineBreaks)
{
    QTemporaryDir home;
    for (auto kind :
        { textEditKind<QTextEdit>("QTextEdit"), textEditKind<QPlainTextEdit>("QPlainTextEdit") }) {
        std::unique_ptr<QWidget> widget(kind.make());
        widget->show();
        kind.setText(widget.get(), "first line\nsecond line");
        // Position 14 is "first line\n" (11 characters) plus "sec". The line break counts as one
        // character and comes back as "\n" in the context.
        kind.select(widget.get(), 14, 14);
        QtTextDocumentProxy proxy(
            widget.get(), std::filesystem::path(home.path().toStdString()) / "system.json");
        EXPECT_EQ(proxy.documentContextBeforeInput(), QString("first line\nsec")) << kind.name;
        EXPECT_EQ(proxy.documentContextAfterInput(), QString("ond line")) << kind.name;
        proxy.insertText("\n");
        EXPECT_EQ(kind.text(widget.get()), QString("first line\nsec\nond line")) << kind.name;
    }
}

// In a QLineEdit, an inserted "\n" emits returnPressed once and leaves the text as it was.
TEST(TextDocumentProxyLineEditTest, ReturnIsTheFieldsActionNotALineBreak)
{
    QTemporaryDir home;
    QLineEdit edit("abc");
    edit.show();
    QSignalSpy returned(&edit, &QLineEdit::returnPressed);
    QtTextDocumentProxy proxy(&edit, std::filesystem::path(home.path().toStdString()) / "system.json");
    proxy.insertText("\n");
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(edit.text(), QString("abc"));
}

TEST(TextDocumentProxyLineEditTest, ContextIsNotCutAtAThousandCharacters)
{
    QTemporaryDir home;
    QPlainTextEdit edit;
    // 5000 characters with the cursor at the end; the whole run must come back as before-context,
    // with no cap at 1000.
    const QString longText(5000, QChar('x'));
    edit.setPlainText(longText);
    edit.moveCursor(QTextCursor::End);
    QtTextDocumentProxy proxy(&edit, std::filesystem::path(home.path().toStdString()) / "system.json");
    EXPECT_EQ(proxy.documentContextBeforeInput().value_or(QString()).size(), 5000);
}

// One field setup: its echo mode and hints, and the traits the proxy should derive from them.
struct TraitsCase {
    const char* name;
    QLineEdit::EchoMode echo;
    Qt::InputMethodHints hints;
    TextInputTraits expected;
};

using ContentType = TextInputTraits::ContentType;

class TextInputTraitsTest : public ::testing::TestWithParam<TraitsCase> { };

// The field's hints and echo mode become its traits; a secure field is still typed into (and
// deleted from) but none of its text is reported, so nothing above the proxy can read it.
TEST_P(TextInputTraitsTest, HintsAndEchoModeGiveTheTraitsAndASecureFieldReportsNoText)
{
    const TraitsCase& c = GetParam();
    QTemporaryDir home;
    QLineEdit edit;
    edit.setInputMethodHints(c.hints);
    edit.setEchoMode(c.echo);
    edit.setText("hunter2 secret");
    // Start 8 with length 6 selects "secret" and leaves "hunter2 " (8 characters) before it.
    edit.setSelection(8, 6);
    edit.show();
    QtTextDocumentProxy proxy(&edit, std::filesystem::path(home.path().toStdString()) / "system.json");
    EXPECT_EQ(proxy.textInputTraits(), c.expected);

    if (c.expected.secure) {
        EXPECT_EQ(proxy.documentContextBeforeInput(), std::nullopt);
        EXPECT_EQ(proxy.selectedText(), std::nullopt);
        // Dropping the selection and putting the cursor at 8 puts "secret" after the cursor, so a
        // non-secure field would report it there.
        edit.setCursorPosition(8);
        EXPECT_EQ(proxy.documentContextAfterInput(), std::nullopt);
        // replaceText over the first seven characters is refused, and the text stays unchanged.
        EXPECT_FALSE(proxy.replaceText(0, 7, "changed"));
        EXPECT_EQ(edit.text(), "hunter2 secret");
    } else {
        EXPECT_EQ(proxy.documentContextBeforeInput(), QString("hunter2 "));
        EXPECT_EQ(proxy.selectedText(), QString("secret"));
    }
    // Typing and deleting work the same in both (Qt empties a password-on-edit field at its first
    // edit, so there is nothing to compare in that one).
    if (c.echo == QLineEdit::PasswordEchoOnEdit)
        return;
    // From the end (14): inserting "!" and deleting twice removes "!" and then "t". hasText stays
    // true even for a secure field.
    edit.setCursorPosition(int(edit.text().size()));
    proxy.insertText("!");
    proxy.deleteBackward();
    proxy.deleteBackward();
    EXPECT_EQ(edit.text(), "hunter2 secre");
    EXPECT_TRUE(proxy.hasText());
}

// plain expects a default-constructed TextInputTraits. Any password-like echo mode, or a sensitive
// or hidden-text hint, makes the field secure. pin combines Password echo with digits-only and
// expects number plus secure.
INSTANTIATE_TEST_SUITE_P(Fields, TextInputTraitsTest,
    ::testing::Values(TraitsCase { "plain", QLineEdit::Normal, Qt::ImhNone, {} },
        TraitsCase { "password", QLineEdit::Password, Qt::ImhNone, { ContentType::text, true } },
        TraitsCase { "noEcho", QLineEdit::NoEcho, Qt::ImhNone, { ContentType::text, true } },
        TraitsCase {
            "passwordEchoOnEdit", QLineEdit::PasswordEchoOnEdit, Qt::ImhNone, { ContentType::text, true } },
        TraitsCase { "sensitiveData", QLineEdit::Normal, Qt::ImhSensitiveData, { ContentType::text, true } },
        TraitsCase { "hiddenText", QLineEdit::Normal, Qt::ImhHiddenText, { ContentType::text, true } },
        TraitsCase { "pin", QLineEdit::Password, Qt::ImhDigitsOnly, { ContentType::number, true } },
        TraitsCase { "email", QLineEdit::Normal, Qt::ImhEmailCharactersOnly, { ContentType::email, false } },
        TraitsCase { "url", QLineEdit::Normal, Qt::ImhUrlCharactersOnly, { ContentType::url, false } },
        TraitsCase {
            "phone", QLineEdit::Normal, Qt::ImhDialableCharactersOnly, { ContentType::phone, false } },
        TraitsCase {
            "number", QLineEdit::Normal, Qt::ImhFormattedNumbersOnly, { ContentType::number, false } }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace lumetta
