// The phone's screens as real widgets (offscreen), driven through the accessibility tree, on
// virtual time.
#include "bottomsheet/gallery/SheetGalleryController.h"
#include "bottomsheet/view/BottomSheetView.h"
#include "device/phone/GalleryApp.h"
#include "device/phone/NotesApp.h"
#include "device/phone/PhoneAlert.h"
#include "device/phone/PhoneWindow.h"
#include "device/phone/PromptDialog.h"
#include "device/phone/SettingsApp.h"
#include "device/phone/StatusBar.h"
#include "testing/AccessibleWidgets.h"
#include "testing/TemporaryHome.h"
#include "testing/VirtualTimeTest.h"

#include <QApplication>
#include <QCheckBox>
#include <gtest/gtest.h>

namespace lumetta::device {
namespace {

using testing::findAccessible;

// Fixture that builds a PhoneWindow on a temporary home and drives it by accessible names, running
// the virtual queue until idle after each step.
class PhoneTest : public testing::VirtualTimeTest {
protected:
    // Declared before phone, so member destruction in reverse order leaves the home in place while
    // the phone is torn down.
    testing::TemporaryHome home;
    std::unique_ptr<PhoneWindow> phone;

    PhoneTest()
    {
        auto environment = KeyboardInputViewController::Environment::current();
        // Points the environment's device home at the temporary directory, so the phone works
        // under this test's own home.
        environment.deviceHome = home.path();
        phone = std::make_unique<PhoneWindow>(environment);
        phone->show();
        // Lets queued startup work on virtual time finish before each test body runs.
        queue.runUntilIdle();
    }

    ~PhoneTest() override
    {
        // The phone goes first, then deferred deletions are delivered, so objects scheduled with
        // deleteLater are gone before the temporary home is destroyed.
        phone.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void press(const QString& name)
    {
        // A missing name fails with that name in the message; otherwise the queue is settled after
        // the press.
        ASSERT_TRUE(testing::pressAccessible(phone.get(), name)) << "nothing named " << name.toStdString();
        queue.runUntilIdle();
    }

    // Every value a bool signal of the phone carries from now on.
    template <class Signal> std::shared_ptr<std::vector<bool>> record(Signal signal)
    {
        // Shared so the vector outlives this helper: the lambda holds a copy of the pointer, and
        // the connection ends with the phone.
        auto values = std::make_shared<std::vector<bool>>();
        QObject::connect(
            phone.get(), signal, phone.get(), [values](bool value) { values->push_back(value); });
        return values;
    }

    // The checks below treat a hidden widget as not shown, for example fullAccessAlert after
    // hide().
    bool shows(const QString& name) const { return findAccessible(phone.get(), name) != nullptr; }

    QCheckBox* visibleSwitch(const QString& name) const
    {
        return testing::visibleChild<QCheckBox>(phone.get(), name);
    }
};

// Walks Settings from the root to the keyboard pages. Checks that the add row asks once, that full
// access waits for the warning, and that back unwinds the path to the root.
TEST_F(PhoneTest, SettingsNavigatesToAddTheKeyboardAndWarnsBeforeFullAccess)
{
    SettingsApp& settings = phone->settingsApp();
    auto added = record(&PhoneWindow::keyboardAddedRequested);
    auto fullAccess = record(&PhoneWindow::fullAccessRequested);
    press("settingsAppIcon");
    EXPECT_EQ(phone->currentApp(), "Settings");
    EXPECT_EQ(settings.currentPage(), "settingsRoot");
    press("generalRow");
    EXPECT_EQ(settings.currentPage(), "generalPage");
    press("keyboardsRow");
    EXPECT_EQ(settings.currentPage(), "keyboardsPage");
    EXPECT_TRUE(shows("English"));
    EXPECT_FALSE(shows("lumettaKeyboardRow"));
    press("addKeyboardRow");
    EXPECT_EQ(settings.currentPage(), "addKeyboardPage");
    // The row pops back to keyboardsPage before the request is emitted.
    press("addLumettaRow");
    EXPECT_EQ(*added, std::vector<bool> { true });
    EXPECT_EQ(settings.currentPage(), "keyboardsPage");

    // Nothing changes on the keyboards page until the owner reports the new state.
    phone->setState({ .keyboardAdded = true });
    EXPECT_TRUE(shows("lumettaKeyboardRow"));
    press("addKeyboardRow");
    EXPECT_FALSE(shows("addLumettaRow")) << "an added keyboard is not offered again";
    press("back");
    press("lumettaKeyboardRow");
    EXPECT_EQ(settings.currentPage(), "lumettaKeyboardPage");
    // Reached from the keyboards list, fromAppPage_ is false, so the keyboard switch stays hidden.
    EXPECT_FALSE(shows("lumettaKeyboardSwitch"));

    // On asks first; Don't Allow turns the switch back off without asking for anything.
    press("fullAccessSwitch");
    ASSERT_TRUE(shows("fullAccessAlert"));
    EXPECT_EQ(settings.fullAccessAlert()->geometry(), phone->rect()) << "the warning covers the whole phone";
    EXPECT_EQ(settings.fullAccessAlert()->title(), "Allow Full Access for “Lumetta” Keyboards?");
    EXPECT_TRUE(settings.fullAccessAlert()->message().contains("transmit anything you type"));
    // Still checked while the warning asks.
    EXPECT_TRUE(visibleSwitch("fullAccessSwitch")->isChecked());
    press("dontAllowButton");
    EXPECT_FALSE(shows("fullAccessAlert"));
    // Don't Allow refreshes to the device's state (off) with signals blocked, so no request is
    // recorded.
    EXPECT_FALSE(visibleSwitch("fullAccessSwitch")->isChecked());
    EXPECT_TRUE(fullAccess->empty());

    press("fullAccessSwitch");
    press("allowFullAccessButton");
    // Allow asks once; the switch shows on here only because setState reports full access.
    EXPECT_EQ(*fullAccess, std::vector<bool> { true });
    phone->setState({ .keyboardAdded = true, .fullAccess = true });
    EXPECT_TRUE(visibleSwitch("fullAccessSwitch")->isChecked());

    // Off needs no warning.
    press("fullAccessSwitch");
    EXPECT_FALSE(shows("fullAccessAlert"));
    // Turning the switch off emits false at once, appended after the earlier true.
    EXPECT_EQ(*fullAccess, (std::vector<bool> { true, false }));

    // The path is root, general, keyboards, lumettaKeyboard, so three backs reach the root, which
    // has no back button.
    for (const char* page : { "keyboardsPage", "generalPage", "settingsRoot" }) {
        press("back");
        EXPECT_EQ(settings.currentPage(), page);
    }
    EXPECT_FALSE(shows("back"));
}

// Opens the app's own page, as its settings URL does, and checks that the keyboard switch shows
// there and that unchecking it asks to remove the keyboard.
TEST_F(PhoneTest, TheApplicationsSettingsPageSwitchesTheKeyboardItself)
{
    auto added = record(&PhoneWindow::keyboardAddedRequested);
    phone->setState({ .keyboardAdded = true });
    phone->showLumettaAppPage();
    EXPECT_EQ(phone->currentApp(), "Settings");
    EXPECT_EQ(phone->settingsApp().currentPage(), "lumettaAppPage");
    // Presses the app page's row, whose accessible name is plainly “Keyboards”.
    press("Keyboards");
    EXPECT_EQ(phone->settingsApp().currentPage(), "lumettaKeyboardPage");
    ASSERT_NE(visibleSwitch("lumettaKeyboardSwitch"), nullptr);
    EXPECT_TRUE(visibleSwitch("lumettaKeyboardSwitch")->isChecked());
    EXPECT_TRUE(shows("fullAccessSwitch"));
    press("lumettaKeyboardSwitch");
    // Unchecking sends false; the keyboard stays added until setState.
    EXPECT_EQ(*added, std::vector<bool> { false });
    // An empty snapshot leaves the keyboard not added, which hides the full-access switch.
    phone->setState({});
    EXPECT_FALSE(shows("fullAccessSwitch")) << "no full access for a keyboard not added";

    // From the home screen Settings opens at its root again.
    press("homeButton");
    press("settingsAppIcon");
    EXPECT_EQ(phone->settingsApp().currentPage(), "settingsRoot");
}

TEST_F(PhoneTest, TheStatusBarSwitchesSayWhatTheUserAskedAndSettersStayQuiet)
{
    auto airplane = record(&PhoneWindow::airplaneToggled);
    auto dark = record(&PhoneWindow::darkToggled);
    // The setters are quiet, so neither record gets a value.
    phone->setState({ .airplane = true, .dark = true });
    EXPECT_TRUE(airplane->empty());
    EXPECT_TRUE(dark->empty());
    EXPECT_TRUE(phone->statusBar().airplane());
    // Dark appearance shows as a black window colour.
    EXPECT_EQ(phone->palette().color(QPalette::Window), QColor(Qt::black));

    press("airplaneSwitch");
    // The switch was on, so a press toggles it and sends false.
    EXPECT_EQ(*airplane, std::vector<bool> { false });
    press("appearanceSwitch");
    EXPECT_EQ(*dark, std::vector<bool> { false });
    EXPECT_TRUE(shows("statusTime"));
}

TEST_F(PhoneTest, PromptsShowOneAtATimeInOrderWithTheDevicesAnswer)
{
    int closed = 0;
    QObject::connect(&phone->promptDialog(), &PromptDialog::closed, phone.get(), [&closed] { ++closed; });
    phone->showPrompt({ { "name", "review" }, { "parameters", nlohmann::json::object() } });
    phone->showPrompt({ { "name", "trackingAuthorization" }, { "parameters", { { "status", "denied" } } } });
    phone->showPrompt({ { "name", "notificationAuthorization" },
        { "parameters", { { "options", { "alert", "badge" } }, { "granted", true } } } });
    PromptDialog& prompts = phone->promptDialog();
    ASSERT_TRUE(shows("promptDialog"));
    EXPECT_EQ(prompts.title(), "Enjoying Lumetta?");
    // Review is on screen, with tracking and notifications waiting behind it.
    EXPECT_EQ(prompts.pending(), 2U);

    press("promptOkButton");
    EXPECT_TRUE(prompts.title().contains("track"));
    EXPECT_TRUE(prompts.message().contains("Ask App Not to Track"));
    press("promptOkButton");
    EXPECT_TRUE(prompts.title().contains("Notifications"));
    EXPECT_TRUE(prompts.message().contains("Allow"));
    // “Don’t Allow” also contains “Allow”, so this check tells the two answers apart.
    EXPECT_FALSE(prompts.message().contains("Don’t Allow"));
    press("promptOkButton");
    EXPECT_FALSE(shows("promptDialog"));
    EXPECT_FALSE(prompts.isShowing());
    // One closed() is emitted for each OK pressed.
    EXPECT_EQ(closed, 3);

    // A record shown while none is up shows at once; a name the phone does not know shows as is.
    phone->showPrompt({ { "name", "somethingNew" } });
    EXPECT_EQ(prompts.title(), "somethingNew");
}

TEST_F(PhoneTest, TheHomeScreenOpensAppsTheGalleryPresentsASheetAndTheKeyboardDocksBelowTheNotes)
{
    int launches = 0;
    QObject::connect(phone.get(), &PhoneWindow::launchRequested, phone.get(), [&launches] { ++launches; });
    EXPECT_EQ(phone->size(), QSize(390, 844));
    EXPECT_EQ(phone->currentApp(), "Home");
    press("lumettaAppIcon");
    EXPECT_EQ(launches, 1);
    // Pressing the app's icon only emits launchRequested; the phone stays on Home.
    EXPECT_EQ(phone->currentApp(), "Home");

    // The application's badge on its icon, gone at 0.
    auto* badge = phone->findChild<QLabel*>("lumettaBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    SystemSnapshot withBadge = phone->state();
    withBadge.badge = 5;
    phone->setState(withBadge);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), "5");
    withBadge.badge = 0;
    phone->setState(withBadge);
    EXPECT_FALSE(badge->isVisible());

    press("galleryAppIcon");
    EXPECT_EQ(phone->currentApp(), "Gallery");
    press(SheetGalleryController::twoHeightsButtonName);
    // Three seconds of virtual time pass before the presented sheet is checked.
    queue.advance(Seconds(3));
    EXPECT_NE(phone->galleryApp().gallery()->presentedViewController(), nullptr);
    BottomSheetView* sheet = nullptr;
    // The last visible sheet found is the one checked.
    for (auto* candidate : phone->findChildren<BottomSheetView*>()) {
        if (candidate->isVisible())
            sheet = candidate;
    }
    ASSERT_NE(sheet, nullptr);
    // The sheet's rectangle, mapped into phone coordinates, lies within the phone.
    EXPECT_TRUE(phone->rect().contains(QRect(sheet->mapTo(phone.get(), QPoint()), sheet->size())));

    press("homeButton");
    press("notesAppIcon");
    EXPECT_EQ(phone->currentApp(), "Notes");
    QLineEdit* line = phone->notesApp().line();
    phone->keyboardHost().focus(line);
    ASSERT_TRUE(phone->keyboardHost().isShown());
    queue.runUntilIdle();
    QCoreApplication::processEvents();
    QWidget* dock = phone->keyboardDock();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_GT(dock->height(), 150);
    // The dock sits on the phone's bottom edge, and the line's bottom stays above the dock's top.
    EXPECT_EQ(dock->geometry().bottom(), phone->rect().bottom());
    EXPECT_LT(line->mapTo(phone.get(), QPoint(0, line->height())).y(), dock->y())
        << "the field stays visible";

    press("homeButton");
    // Going home drops the keyboard and hides the dock.
    EXPECT_FALSE(phone->keyboardHost().isShown()) << "leaving the app leaves its fields";
    EXPECT_FALSE(dock->isVisible());
}

} // namespace
} // namespace lumetta::device
