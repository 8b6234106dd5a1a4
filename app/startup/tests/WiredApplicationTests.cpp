// The application's own screens, wired as the program wires them, driven from the first screen:
// onboarding from the tutorial to the home screen, and the settings deep link.
#include "app/startup/AppWiring.h"
#include "app/startup/tests/StartupTest.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

class WiredApplicationTest : public StartupTest {
protected:
    void TearDown() override
    {
        scene.reset();
        StartupTest::TearDown();
    }

    void connect()
    {
        wired = services();
        wireScreens(wired);
        auto sceneParts = sceneServices();
        sceneParts.app = wired;
        scene = std::make_unique<SceneDelegate>(sceneParts);
        scene->sceneWillConnect();
        queue.runUntilIdle();
    }

    ViewController* topMost() const { return topMostViewController(scene->window()->rootViewController()); }
    // The top screen's class name, which is also how automation finds it.
    QString topName() const
    {
        ViewController* top = topMost();
        if (top == nullptr)
            return {};
        EXPECT_EQ(top->view()->accessibleName(), top->className());
        return top->className();
    }

    // Taps the top screen's button with the object or accessible name `name` and lets its
    // transition finish.
    void tap(const char* name)
    {
        QAbstractButton* button = nullptr;
        for (auto* candidate : topMost()->view()->findChildren<QAbstractButton*>()) {
            if (candidate->objectName() == QLatin1String(name)
                || candidate->accessibleName() == QLatin1String(name))
                button = candidate;
        }
        ASSERT_NE(button, nullptr) << name << " on " << topName().toStdString();
        ASSERT_TRUE(button->isVisible()) << name;
        button->click();
        queue.advance(Seconds(0.5));
    }

    AppServices wired;
    std::unique_ptr<SceneDelegate> scene;
};

TEST_F(WiredApplicationTest, OnboardingRunsFromTheTutorialToTheHomeScreen)
{
    connect();
    EXPECT_EQ(topName(), "TutorialController");
    tap("continueButton");
    EXPECT_EQ(topName(), "HowToUseController");
    tap("continueButton");
    EXPECT_EQ(topName(), "GrowUsViewController");
    tap("continueButton");
    queue.advance(Seconds(4.0));
    ASSERT_EQ(topName(), "KeyboardSetupController");
    EXPECT_TRUE(settings.onboardingKeyboardSetupReached());

    // The user adds the keyboard and allows full access in the device's Settings, then returns.
    setKeyboardState({ .added = true, .fullAccess = true });
    center.post(std::string(applicationWillEnterForegroundNotification));
    tap("openButton");
    queue.advance(Seconds(2.0));
    EXPECT_EQ(scene->window()->rootViewController()->className(), "HomeController");
    EXPECT_FALSE(storage.shouldShowOnboarding);
    EXPECT_EQ(settings.userDefaults->value("showOnboarding").value(), StoredValue::boolean(true));
}

TEST_F(WiredApplicationTest, TheSettingsLinkPresentsTheRealSettingsScreenOnce)
{
    storage.shouldShowOnboarding = false;
    connect();
    EXPECT_EQ(topName(), "HomeController");
    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=settings") });
    queue.advance(Seconds(1.0));
    ViewController* settingsScreen = topMost();
    EXPECT_EQ(settingsScreen->className(), "SettingsController");

    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=settings") });
    queue.advance(Seconds(1.0));
    EXPECT_EQ(topMost(), settingsScreen);

    // Without full access a switch snaps back under an alert found by its title key; the switch
    // is found by the store key it is bound to.
    tap("tapVoice");
    EXPECT_EQ(topMost()->view()->accessibleName(), "Settings.Unavailable.title");
    EXPECT_FALSE(settings.tapVoice());
    topMost()->dismiss(false);
    queue.advance(Seconds(0.5));

    // Its languages row opens the real language screen.
    tap("languages");
    EXPECT_EQ(topName().toStdString(), "LanguageController");
}

} // namespace
} // namespace lumetta::app::testing
