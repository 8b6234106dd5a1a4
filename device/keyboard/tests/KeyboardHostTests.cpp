// The device's keyboard host over real widgets (offscreen), typing through the accessibility
// tree, with Lumetta's keyboard from the real LumettaKeys plugin.
#include "device/keyboard/KeyTyper.h"
#include "device/keyboard/KeyboardHost.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/typing/AutocompleteProvider.h"
#include "testing/AccessibleWidgets.h"
#include "testing/VirtualTimeTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lumetta::device {
namespace {

// Words the keyboard asked suggestions for; never corrects, so typed text stays as typed.
class RecordingAutocomplete final : public AutocompleteProvider {
public:
    // Records each word the keyboard asks about and returns no suggestions, so tests can read
    // which word the keyboard took as the current one.
    std::vector<QString> suggestions(const QString& word, const KeyboardLocale&) override
    {
        asked.push_back(word);
        return {};
    }
    std::optional<QString> autocorrection(const QString&, const KeyboardLocale&) override
    {
        return std::nullopt;
    }
    std::vector<QString> asked;
};

// A phone-sized widget with two fields, a button and the keyboard dock at the bottom.
class KeyboardHostTest : public testing::VirtualTimeTest {
protected:
    // The raw widgets below have no parent at first; the layout in the constructor reparents them
    // to phone, so phone deletes them when it goes.
    QWidget phone;
    QLineEdit* line = new QLineEdit;
    QPlainTextEdit* notes = new QPlainTextEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Done"));
    QWidget* dock = new QWidget;
    // Shared with the host's environment, so the test can read asked after the keyboard has used
    // the provider.
    std::shared_ptr<RecordingAutocomplete> autocomplete = std::make_shared<RecordingAutocomplete>();
    std::unique_ptr<KeyboardHost> host;

    // The phone is laid out and shown before the host is made; the host gets the current
    // environment with only the autocomplete provider replaced.
    KeyboardHostTest()
    {
        auto* column = new QVBoxLayout(&phone);
        column->addWidget(line);
        column->addWidget(notes, 1);
        column->addWidget(button);
        column->addWidget(dock);
        // The same 390 × 844 size as PhoneWindow's width and height constants.
        phone.resize(390, 844);
        phone.show();
        auto environment = KeyboardInputViewController::Environment::current();
        environment.autocompleteProvider = autocomplete;
        host = std::make_unique<KeyboardHost>(&phone, dock, environment);
    }

    // The host is destroyed before the widgets it follows. Posted deferred deletes are then
    // flushed, so objects scheduled with deleteLater are destroyed before the phone and the
    // fixture go.
    ~KeyboardHostTest() override
    {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns the hosted controller's Qt class name, or an empty string when there is none, so
    // tests can tell which keyboard is showing.
    static QString controllerClass(const KeyboardHost& host)
    {
        return host.controller() ? QString::fromLatin1(host.controller()->metaObject()->className())
                                 : QString();
    }
};

TEST_F(KeyboardHostTest, FocusShowsTheSystemKeyboardWhichTypesTextIntoBothKindsOfField)
{
    // Each case gives the field to focus, the text to type and a way to read that field's contents
    // back.
    struct Case {
        QWidget* field;
        QString text;
        std::function<QString()> contents;
    };
    // The cases cover both field kinds, with punctuation, digits, a newline, mixed case and
    // quotes, so the typing has to reach characters beyond plain lowercase letters.
    const std::vector<Case> cases {
        { line, QStringLiteral("Hello, world 42!"), [this] { return line->text(); } },
        { notes, QStringLiteral("Hello, world 42!\nSee you at 9:30 (maybe) #1"),
            [this] { return notes->toPlainText(); } },
        { line, QStringLiteral("MiXeD cAsE @ home & \"quotes\""), [this] { return line->text(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both fields are cleared on every pass, so text from an earlier case cannot satisfy a
        // later one.
        line->clear();
        notes->clear();
        host->focus(c.field);
        ASSERT_TRUE(host->isShown());
        EXPECT_EQ(host->field(), c.field);
        EXPECT_EQ(controllerClass(*host), "lumetta::KeyboardInputViewController");
        EXPECT_TRUE(dock->isVisible());
        EXPECT_TRUE(host->keyboardView()->isVisible());
        // KeyTyper returns a value or an error string. The ASSERT stops the case with that message
        // before the contents are compared.
        auto typed = KeyTyper(*host).type(c.text);
        ASSERT_TRUE(typed.has_value()) << typed.error();
        EXPECT_EQ(c.contents(), c.text);
        // Typing must leave the focus in the field it typed into.
        EXPECT_TRUE(c.field->hasFocus());
    }
}

TEST_F(KeyboardHostTest, ACharacterNoLayerHasIsAnErrorAndNothingIsTyped)
{
    host->focus(line);
    // The line stays empty even though "ok " could be typed, so the failure happens before any key
    // is pressed. The error names the missing character in quotes.
    auto typed = KeyTyper(*host).type(QStringLiteral("ok é"));
    ASSERT_FALSE(typed.has_value());
    EXPECT_NE(typed.error().find("\"é\""), std::string::npos) << typed.error();
    EXPECT_EQ(line->text(), QString());

    host->hide();
    // Once the keyboard is hidden, typing fails with this exact message.
    auto hidden = KeyTyper(*host).type(QStringLiteral("a"));
    ASSERT_FALSE(hidden.has_value());
    EXPECT_EQ(hidden.error(), "no keyboard is shown");
}

TEST_F(KeyboardHostTest, TheGlobeKeyAsksForTheOtherKeyboardAndTheHostReHostsWithLumettasPlugin)
{
    // Fails early if the variable is unset, since the later checks expect the plugin's controller
    // to be hosted.
    ASSERT_FALSE(qEnvironmentVariable("LUMETTA_KEYS_PLUGIN").isEmpty());
    std::vector<bool> asked;
    // The handler records the requested value and applies it with setChoice, as PhoneWindow's
    // owner does through setState.
    host->onSwitchKeyboard = [&](bool lumettaActive) {
        asked.push_back(lumettaActive);
        host->setChoice({ true, lumettaActive });
    };
    // The keyboard is added but the device's own keyboard is the active one.
    host->setChoice({ true, false });
    host->focus(notes);
    ASSERT_EQ(controllerClass(*host), "lumetta::KeyboardInputViewController");

    // From the device keyboard, the globe asks for true; the host then hosts the plugin's
    // KeyboardViewController, whose view has an assistant button.
    ASSERT_TRUE(KeyTyper(*host).press(QStringLiteral("nextKeyboard")).has_value());
    EXPECT_EQ(asked, std::vector<bool> { true });
    ASSERT_TRUE(host->isShown());
    EXPECT_EQ(controllerClass(*host), "lumetta::KeyboardViewController");
    EXPECT_FALSE(host->lumettaPluginFile().isEmpty());
    EXPECT_NE(testing::findAccessible(host->keyboardView(), QStringLiteral("assistantButton")), nullptr);
    auto typed = KeyTyper(*host).type(QStringLiteral("Hi, 7 days!"));
    ASSERT_TRUE(typed.has_value()) << typed.error();
    EXPECT_EQ(notes->toPlainText(), "Hi, 7 days!");

    // A second press asks for false, which brings back the device's controller while the same
    // field keeps the focus.
    ASSERT_TRUE(KeyTyper(*host).press(QStringLiteral("nextKeyboard")).has_value());
    EXPECT_EQ(asked, (std::vector<bool> { true, false }));
    EXPECT_EQ(controllerClass(*host), "lumetta::KeyboardInputViewController");
    EXPECT_EQ(host->field(), notes);

    // Without Lumetta added the device's keyboard is the only one: the globe asks nothing.
    host->setChoice({ false, false });
    ASSERT_TRUE(KeyTyper(*host).press(QStringLiteral("nextKeyboard")).has_value());
    EXPECT_EQ(asked.size(), 2U);

    // Without a handler the host switches by itself.
    host->onSwitchKeyboard = nullptr;
    host->setChoice({ true, false });
    ASSERT_TRUE(KeyTyper(*host).press(QStringLiteral("nextKeyboard")).has_value());
    // The host flips the active flag itself, from {true, false} to {true, true}.
    EXPECT_EQ(host->choice(), (KeyboardChoice { true, true }));
    EXPECT_EQ(controllerClass(*host), "lumetta::KeyboardViewController");
}

TEST_F(KeyboardHostTest, TheKeyboardFollowsTheFocusAndLeavesWithIt)
{
    host->focus(line);
    // Kept to compare controller identity across focus changes.
    KeyboardInputViewController* first = host->controller();
    // The focus moves through Qt rather than host->focus, and the host still follows it.
    notes->setFocus();
    EXPECT_EQ(host->field(), notes);
    EXPECT_EQ(host->controller(), first) << "moving between fields keeps the keyboard";

    // The button is not a text field, so the keyboard, its dock and the field all go.
    button->setFocus();
    EXPECT_FALSE(host->isShown());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(host->field(), nullptr);

    host->focus(line);
    ASSERT_TRUE(host->isShown());
    EXPECT_NE(host->controller(), first) << "each appearance gets a new controller";
    // A field leaving the screen hands the focus on: to the next text field, the keyboard follows;
    // to anything else, the keyboard goes.
    line->hide();
    EXPECT_EQ(host->field(), notes);
    notes->hide();
    EXPECT_FALSE(host->isShown());
}

TEST_F(KeyboardHostTest, EditsByOtherMeansReachTheKeyboardAndAnAppearanceChangeRePresents)
{
    host->focus(line);
    autocomplete->asked.clear();
    // For example, "pasted wor" leaves the cursor after "wor", so that partial word is the last
    // one asked about.
    line->setText(QStringLiteral("pasted wor")); // the cursor ends after it
    ASSERT_FALSE(autocomplete->asked.empty());
    EXPECT_EQ(autocomplete->asked.back(), "wor");

    host->focus(notes);
    notes->setPlainText(QStringLiteral("pasted words"));
    // Cleared after setPlainText, so only the requests from the cursor moves below are checked.
    autocomplete->asked.clear();
    notes->moveCursor(QTextCursor::End);
    ASSERT_FALSE(autocomplete->asked.empty());
    EXPECT_EQ(autocomplete->asked.back(), "words");
    notes->moveCursor(QTextCursor::StartOfLine);
    // StartOfLine then EndOfWord puts the cursor right after "pasted", which becomes the current
    // word.
    notes->moveCursor(QTextCursor::EndOfWord);
    EXPECT_EQ(autocomplete->asked.back(), "pasted");

    KeyboardInputViewController* before = host->controller();
    // Switching to dark appearance replaces the controller with a new, presented one, while the
    // field stays the same.
    host->setAppearance(true);
    ASSERT_TRUE(host->isShown());
    EXPECT_NE(host->controller(), before);
    EXPECT_TRUE(host->controller()->isPresented());
    EXPECT_EQ(host->field(), notes);
}

} // namespace
} // namespace lumetta::device
