// Finding, reading and pressing controls through the accessibility tree, over a real offscreen
// window.
#include "platform/automation/AccessibilityQuery.h"
#include "platform/automation/tests/AutomationFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <gtest/gtest.h>

namespace lumetta::automation::testing {
namespace {

using nlohmann::json;

// Runs over the shared AutomationTest fixture, whose window holds the named controls these tests
// look up.
class AccessibilityQueryTest : public AutomationTest { };

TEST_F(AccessibilityQueryTest, FindsOnlyControlsThatAreVisibleWithAllTheirAncestors)
{
    // Its own visible flag is set, but its parent is hidden, so the lookup must still skip it.
    auto* shownInHiddenParent = new QPushButton(QStringLiteral("Inside"), fixture.hidden);
    shownInHiddenParent->show();
    const Roots roots { &fixture.window };
    struct Case {
        const char* name;
        bool found;
    };
    // "Disabled" is expected to be found: being enabled does not affect the lookup, only
    // visibility does.
    for (const Case& c :
        { Case { "Change", true }, Case { "Status", true }, Case { "Field", true }, Case { "Disabled", true },
            Case { "Hidden", false }, Case { "Inside", false }, Case { "Nothing", false } }) {
        QAccessibleInterface* node = findVisibleNode(roots, QString::fromLatin1(c.name));
        EXPECT_EQ(node != nullptr, c.found) << c.name;
        if (node != nullptr)
            EXPECT_EQ(node->text(QAccessible::Name), QString::fromLatin1(c.name));
    }
    // Hiding the root window alone makes every control under it unfindable.
    fixture.window.hide();
    EXPECT_EQ(findVisibleNode(roots, QStringLiteral("Change")), nullptr) << "a hidden window hides all";
}

TEST_F(AccessibilityQueryTest, TheTreeShowsVisibleNodesWithNamesRolesAndTexts)
{
    fixture.notes->setPlainText(QStringLiteral("line one\nline two"));
    const json tree = accessibilityTree({ &fixture.window });
    ASSERT_EQ(tree.size(), 1u);
    const json& window = tree[0];
    EXPECT_EQ(window["name"], "Main");
    EXPECT_EQ(window["role"], "window");

    // The nameless group is replaced by its controls; the hidden button is left out; the
    // password shows its mask only.
    const json expected = json::array({
        { { "name", "Change" }, { "role", "button" }, { "text", "Change" }, { "children", json::array() } },
        { { "name", "Status" }, { "role", "label" }, { "text", "Before" }, { "children", json::array() } },
        { { "name", "Disabled" }, { "role", "button" }, { "text", "Disabled" },
            { "children", json::array() } },
        { { "name", "Field" }, { "role", "text" }, { "text", "hello" }, { "children", json::array() } },
        { { "name", "Password" }, { "role", "text" }, { "text", std::string(6, '\0') },
            { "children", json::array() } },
        { { "name", "Notes" }, { "role", "text" }, { "text", "line one\nline two" },
            { "children", json::array() } },
    });
    const json& children = window["children"];
    ASSERT_EQ(children.size(), expected.size()) << children.dump(2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A mask's characters depend on the style, so the password is checked only by its length
        // and by the real text being absent. The expected entry's text is never compared.
        if (expected[i]["name"] == "Password") {
            const QString mask = QString::fromStdString(children[i]["text"].get<std::string>());
            EXPECT_EQ(mask.size(), 6);
            EXPECT_FALSE(mask.contains(QStringLiteral("secret")));
            continue;
        }
        EXPECT_EQ(children[i], expected[i]) << i;
    }
    // The hidden button's name must not appear anywhere in the serialized tree.
    EXPECT_EQ(tree.dump().find("Hidden"), std::string::npos);
}

TEST_F(AccessibilityQueryTest, CheckableControlsAndListRowsCarryTheirRoleAndState)
{
    auto* box = new QCheckBox(QStringLiteral("Sound"), &fixture.window);
    box->setChecked(true);
    auto* toggle = new QPushButton(QStringLiteral("Full Access"), &fixture.window);
    toggle->setCheckable(true);
    auto* list = new QListWidget(&fixture.window);
    list->setAccessibleName(QStringLiteral("Languages"));
    list->addItems({ QStringLiteral("English"), QStringLiteral("Deutsch") });
    fixture.window.layout()->addWidget(box);
    fixture.window.layout()->addWidget(toggle);
    fixture.window.layout()->addWidget(list);
    list->show();
    box->show();
    toggle->show();

    const json tree = accessibilityTree({ &fixture.window });
    // A depth-first search by name that returns a JSON null when nothing matches.
    auto named = [&](const std::string& name) {
        std::function<json(const json&)> search = [&](const json& nodes) -> json {
            for (const json& node : nodes) {
                if (node["name"] == name)
                    return node;
                if (json found = search(node["children"]); !found.is_null())
                    return found;
            }
            return nullptr;
        };
        return search(tree);
    };
    EXPECT_EQ(named("Sound")["role"], "checkbox");
    EXPECT_EQ(named("Sound")["checked"], true);
    // A checkable push button is reported as a switch, unlike a check box.
    EXPECT_EQ(named("Full Access")["role"], "switch") << "a toggle that is not a check box";
    EXPECT_EQ(named("Full Access")["checked"], false);
    EXPECT_EQ(named("Languages")["role"], "list");
    EXPECT_EQ(named("English")["role"], "cell");
    // Controls that cannot be checked carry no "checked" member at all.
    EXPECT_FALSE(named("Change").contains("checked"));
}

TEST_F(AccessibilityQueryTest, TopmostWindowsComeFirst)
{
    QDialog dialog(&fixture.window);
    dialog.setAccessibleName(QStringLiteral("Alert"));
    dialog.setModal(true);
    dialog.show();
    QWidget other;
    other.show();
    // visibleTopLevelWidgets is expected to put the modal dialog ahead of the main window and the
    // other window.
    const Roots roots = visibleTopLevelWidgets();
    ASSERT_GE(roots.size(), 3u);
    EXPECT_EQ(roots.front(), &dialog);
    dialog.hide();
    const Roots after = visibleTopLevelWidgets();
    // Once hidden, the dialog drops out of the roots entirely.
    EXPECT_EQ(std::count(after.begin(), after.end(), &dialog), 0);
}

TEST_F(AccessibilityQueryTest, PressingAButtonAnswersOnceItsDelayedClickHasLanded)
{
    std::optional<PressOutcome> outcome;
    pressNode(
        findVisibleNode({ &fixture.window }, QStringLiteral("Change")), [&](PressOutcome o) { outcome = o; });
    // The press is asynchronous: no outcome and no effect before the event loop runs.
    EXPECT_FALSE(outcome.has_value()) << "the click comes on Qt's timer";
    EXPECT_EQ(fixture.status->text(), QStringLiteral("Before"));
    // qWaitFor spins the event loop for up to 5000 ms until the outcome arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(*outcome, PressOutcome::pressed);
    EXPECT_EQ(fixture.status->text(), QStringLiteral("After")) << "its effect is there when the answer comes";
}

TEST_F(AccessibilityQueryTest, PressingAButtonThatDeletesItselfAnswers)
{
    QObject::connect(
        fixture.change, &QPushButton::clicked, fixture.change, [this] { delete fixture.change; });
    std::optional<PressOutcome> outcome;
    pressNode(
        findVisibleNode({ &fixture.window }, QStringLiteral("Change")), [&](PressOutcome o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(*outcome, PressOutcome::pressed);
}

TEST_F(AccessibilityQueryTest, ACheckableButtonIsClickedNotJustToggled)
{
    auto* toggle = new QPushButton(QStringLiteral("Full Access"), &fixture.window);
    toggle->setCheckable(true);
    toggle->show();
    int clicks = 0;
    QObject::connect(toggle, &QPushButton::clicked, toggle, [&] { ++clicks; });
    std::optional<PressOutcome> outcome;
    pressNode(findVisibleNode({ &fixture.window }, QStringLiteral("Full Access")),
        [&](PressOutcome o) { outcome = o; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(*outcome, PressOutcome::pressed);
    // The button is clicked exactly once, and the click also toggles it on.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(AccessibilityQueryTest, ADisabledButtonIsNotPressed)
{
    std::optional<PressOutcome> outcome;
    pressNode(findVisibleNode({ &fixture.window }, QStringLiteral("Disabled")),
        [&](PressOutcome o) { outcome = o; });
    // A disabled control is refused synchronously, without waiting on any timer.
    ASSERT_TRUE(outcome.has_value()) << "answered at once";
    EXPECT_EQ(*outcome, PressOutcome::disabled);
}

TEST_F(AccessibilityQueryTest, ALabelCannotBePressed)
{
    std::optional<PressOutcome> outcome;
    pressNode(
        findVisibleNode({ &fixture.window }, QStringLiteral("Status")), [&](PressOutcome o) { outcome = o; });
    ASSERT_TRUE(outcome.has_value());
    // A label offers no press action, and this is reported at once.
    EXPECT_EQ(*outcome, PressOutcome::noPressAction);
}

} // namespace
} // namespace lumetta::automation::testing
