// What the panels' buttons do: return to the keyboard through the delegate, check the
// connection, open the phone's settings through the responder chain.
#include "keyboard/panels/AllowFullAccessView.h"
#include "keyboard/panels/ConnectionView.h"
#include "keyboard/panels/NothingRiseView.h"
#include "keyboard/panels/SorryView.h"
#include "keyboard/panels/tests/PanelTestSupport.h"
#include "testing/VirtualTimeTest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace lumetta::testing {
namespace {

class PanelActionTest : public VirtualTimeTest {
protected:
    // Resets the theme before each test, so the panels are built from the same light colours
    // whatever the test order.
    void SetUp() override { applyLightTheme(); }
};

// A panel seen through what the action tests touch.
struct Handle {
    // Owns the panel. The lambdas below capture its raw pointer, so they are valid only while this
    // Handle lives.
    std::unique_ptr<BaseNibView> view;
    std::function<void(QObject*)> setDelegate;
    std::function<KeyboardShowable*()> delegate;
    // Non-owning pointers into the panel's own widget tree.
    QAbstractButton* main;
    QAbstractButton* keyboard;
};

// Lets the table treat all four panel types alike. The raw pointer is taken before the unique_ptr
// is moved, because the move empties it.
template <class Panel> Handle handle(std::unique_ptr<Panel> panel)
{
    Panel* raw = panel.get();
    return Handle { std::move(panel), [raw](QObject* d) { raw->setDelegate(d); },
        [raw] { return raw->delegate(); }, raw->settingsButton(), raw->keyboardButton() };
}

// One row per panel: how to build it (online), and whether its main button returns to the
// keyboard.
struct PanelCase {
    const char* name;
    // False for AllowFullAccessView, whose main button opens settings instead.
    bool mainButtonShowsKeyboard;
    std::function<Handle()> make;
};

std::vector<PanelCase> panelCases()
{
    // ConnectionView gets an always-satisfied status, so its main button returns to the keyboard
    // like the others.
    return {
        { "SorryView", true, [] { return handle(std::make_unique<SorryView>()); } },
        { "NothingRiseView", true, [] { return handle(std::make_unique<NothingRiseView>()); } },
        { "ConnectionView", true,
            [] { return handle(std::make_unique<ConnectionView>([] { return PathStatus::satisfied; })); } },
        { "AllowFullAccessView", false, [] { return handle(std::make_unique<AllowFullAccessView>()); } },
    };
}

TEST_F(PanelActionTest, EachButtonReturnsToTheKeyboardThroughTheDelegate)
{
    for (const PanelCase& row : panelCases()) {
        SCOPED_TRACE(row.name);
        Handle panel = row.make();
        ASSERT_NE(panel.main, nullptr);
        ASSERT_NE(panel.keyboard, nullptr);
        ShowKeyboardSpy delegate;
        panel.setDelegate(&delegate);

        panel.keyboard->click();
        // The return button is counted first, so the main button's effect shows in the total: 2
        // when it also returns, 1 when it does not.
        EXPECT_EQ(delegate.calls, 1) << "the return button";
        panel.main->click();
        EXPECT_EQ(delegate.calls, row.mainButtonShowsKeyboard ? 2 : 1) << "the main button";
    }
}

TEST_F(PanelActionTest, NothingIsCalledOnceTheDelegateIsGone)
{
    for (const PanelCase& row : panelCases()) {
        SCOPED_TRACE(row.name);
        Handle panel = row.make();
        // Allocated on the heap so reset() can destroy the delegate while the panel still refers
        // to it.
        auto delegate = std::make_unique<ShowKeyboardSpy>();
        panel.setDelegate(delegate.get());
        ASSERT_EQ(panel.delegate(), delegate.get());
        delegate.reset();
        EXPECT_EQ(panel.delegate(), nullptr) << "the panel holds its controller weakly";
        // Neither button may reach the destroyed object (a sanitizer build reports it if one did).
        panel.keyboard->click();
        panel.main->click();
        EXPECT_EQ(panel.delegate(), nullptr);
    }
}

TEST_F(PanelActionTest, TheConnectionCheckReturnsOnlyOnASatisfiedPath)
{
    // Only satisfied gives one showKeyboard() call; the other two statuses leave the count at 0.
    const std::pair<PathStatus, int> cases[] = {
        { PathStatus::satisfied, 1 },
        { PathStatus::unsatisfied, 0 },
        { PathStatus::requiresConnection, 0 },
    };
    for (const auto& [status, calls] : cases) {
        SCOPED_TRACE(std::string(toString(status)));
        ConnectionView panel([status] { return status; });
        ShowKeyboardSpy delegate;
        panel.setDelegate(&delegate);
        // Calls the slot directly, so only the check is tested, without the button.
        panel.didTapCheckConenction();
        EXPECT_EQ(delegate.calls, calls);
    }
}

TEST_F(PanelActionTest, TheConnectionCheckReadsTheStatusAtEachTapOfflineThenOnline)
{
    PathStatus status = PathStatus::unsatisfied;
    int reads = 0;
    // Counts its reads to show that the status is fetched at each tap rather than kept from
    // construction.
    ConnectionView panel([&] {
        ++reads;
        return status;
    });
    ShowKeyboardSpy delegate;
    panel.setDelegate(&delegate);

    panel.settingsButton()->click();
    panel.settingsButton()->click();
    EXPECT_EQ(delegate.calls, 0) << "offline: the panel stays";
    status = PathStatus::satisfied;
    panel.settingsButton()->click();
    EXPECT_EQ(delegate.calls, 1) << "the network came back";
    // Three taps give three reads, one for each check, including the two that stayed.
    EXPECT_EQ(reads, 3);
}

TEST_F(PanelActionTest, GoToSettingsSendsThePhoneSettingsLinkUpTheResponderChainOnce)
{
    // The server name is built from the process id and a counter, so tests in the same or other
    // processes do not collide.
    FakeDevice device;
    ASSERT_TRUE(device.listening);
    UrlResponderSpy controller(device.name);
    QWidget root;
    // The panel reaches the controller only through this link from its root widget;
    // GoToSettingsWithNoResponderDoesNothing covers the case without it.
    ResponderChain::setNextResponder(root, controller);
    // Owned by root through its parent, so it is destroyed with root at the end of the scope.
    auto* panel = new AllowFullAccessView(&root);
    ShowKeyboardSpy delegate;
    panel->setDelegate(&delegate);

    panel->settingsButton()->click();

    // The spy records the link once, and exactly one extension context is made to route it.
    EXPECT_EQ(controller.opened, QStringList { "zylDeepLink://open=phoneSettings" });
    EXPECT_EQ(controller.contextsMade, 1) << "one extension context opens it";
    EXPECT_EQ(delegate.calls, 0) << "the panel stays until the user returns";
    // The device receives the request asynchronously, so the queue is pumped until one arrives;
    // exactly one must.
    ASSERT_TRUE(pumpUntil(queue, [&] { return !device.requests.empty(); }));
    ASSERT_EQ(device.requests.size(), 1u);
    // Each request line is a JSON object whose open field carries the link.
    const QJsonObject request = QJsonDocument::fromJson(device.requests.front()).object();
    EXPECT_EQ(request.value("open").toString(), "zylDeepLink://open=phoneSettings");
}

TEST_F(PanelActionTest, GoToSettingsReachesTheControllerWhenAHostHasDockedItsView)
{
    FakeDevice device;
    ASSERT_TRUE(device.listening);
    UrlResponderSpy controller(device.name);
    // The device and the input method put the controller's root view inside their own widgets.
    QWidget host;
    // Here root is not a top-level widget; the panel must still find the responder registered on
    // it.
    auto* root = new QWidget(&host);
    ResponderChain::setNextResponder(*root, controller);
    auto* panel = new AllowFullAccessView(root);

    panel->settingsButton()->click();

    EXPECT_EQ(controller.opened, QStringList { "zylDeepLink://open=phoneSettings" });
    ASSERT_TRUE(pumpUntil(queue, [&] { return !device.requests.empty(); }));
}

TEST_F(PanelActionTest, GoToSettingsWithNoResponderDoesNothing)
{
    // No next responder is set, so the link has nowhere to go.
    QWidget root;
    auto* panel = new AllowFullAccessView(&root);
    ShowKeyboardSpy delegate;
    panel->setDelegate(&delegate);
    panel->didTapGoToSettings();
    EXPECT_EQ(delegate.calls, 0);
    // The panel is unchanged afterwards, and its button is still in its widget tree.
    EXPECT_TRUE(panel->isAncestorOf(panel->settingsButton()));
}

TEST_F(PanelActionTest, ButtonsArePressedThroughAccessibilityByTheirNames)
{
    struct Case {
        std::function<Handle()> make;
        const char* panelName;
        const char* buttonName;
    };
    // AllowFullAccessView is absent here because its press would not raise the delegate count that
    // this loop waits for.
    const Case cases[] = {
        { [] { return handle(std::make_unique<SorryView>()); }, "sorryView", "keyboardButton" },
        { [] { return handle(std::make_unique<NothingRiseView>()); }, "nothingRiseView", "settingsButton" },
        { [] { return handle(std::make_unique<ConnectionView>([] { return PathStatus::satisfied; })); },
            "connectionView", "checkButton" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttonName);
        Handle panel = c.make();
        ShowKeyboardSpy delegate;
        panel.setDelegate(&delegate);
        // Sized and shown, so the accessibility tree reflects a visible panel as automation sees
        // it.
        panel.view->resize(390, 266);
        panel.view->show();

        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(panel.view.get());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(QAccessible::Name), c.panelName);
        // Searches depth-first for the names that nameParts() assigned.
        QAccessibleInterface* found = findAccessible(root, c.buttonName);
        ASSERT_NE(found, nullptr);
        ASSERT_NE(found->actionInterface(), nullptr);
        found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press may be delivered through the event loop, so the test pumps until the count
        // reaches 1 instead of checking at once.
        EXPECT_TRUE(pumpUntil(queue, [&] { return delegate.calls == 1; }));
    }
}

} // namespace
} // namespace lumetta::testing
