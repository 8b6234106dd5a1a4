// The scene: first screen, start-up checks against a loopback backend, deep links and the badge,
// on virtual time over a temporary device home.
#include "app/startup/tests/StartupTest.h"
#include "platform/ui/NavigationController.h"
#include "state/settings/SharedSuiteReset.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using lumetta::testing::Reply;

// Connects a SceneDelegate over the StartupTest fixture and checks the first screen, user
// registration, deep links and the badge. connect() builds the scene, calls sceneWillConnect and
// drains the queue, so start-up work has run before the test looks. TearDown destroys the scene
// before the base fixture so it does not outlive the services it was built from. registeredIds
// collects user_id from each recorded user-creation request. Deep-link tests step virtual time to
// check the 0.3 s presentation delay and the one-second guard. upperCaseUuid matches an upper-case
// version-4 UUID string.
const QRegularExpression upperCaseUuid(
    QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));

class SceneDelegateTest : public StartupTest {
protected:
    void TearDown() override
    {
        scene.reset();
        StartupTest::TearDown();
    }

    SceneDelegate& connect()
    {
        scene = std::make_unique<SceneDelegate>(sceneServices());
        scene->sceneWillConnect();
        queue.runUntilIdle();
        return *scene;
    }

    // Follows presentations from the root controller down to the screen on top.
    ViewController* topMost() const { return topMostViewController(scene->window()->rootViewController()); }

    // The user_id the backend was asked to register, per request.
    std::vector<std::string> registeredIds() const
    {
        std::vector<std::string> ids;
        for (const auto& request : server.requestsTo("/user_creation")) {
            // Every user_id item is collected in request order, so the list's size is the number
            // of registrations.
            for (const auto& [name, value] : request.queryItems()) {
                if (name == "user_id")
                    ids.push_back(value);
            }
        }
        return ids;
    }

    std::unique_ptr<SceneDelegate> scene;
};

TEST_F(SceneDelegateTest, FirstLaunchShowsTheTutorialAndRegistersANewUser)
{
    // Even with this flag set, a first launch still shows the tutorial, as checked below.
    ASSERT_TRUE(settings.setOnboardingKeyboardSetupReached(true)); // left over from an older version
    server.respond("/user_creation", Reply::json(R"({"result":true,"responseMessage":"Success"})"));

    // The application launch runs before the scene connects, as on a real start.
    ASSERT_TRUE(AppDelegate::make(launchServices())->didFinishLaunching());
    connect();

    auto* navigation = qobject_cast<NavigationController*>(scene->window()->rootViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    auto* first = qobject_cast<OpenedScreen*>(navigation->topViewController());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, QStringLiteral("TutorialController"));
    EXPECT_TRUE(scene->window()->isKeyWindow());
    EXPECT_TRUE(scene->window()->isVisible());
    // The window is forced to the light style and sized 390 by 844.
    EXPECT_EQ(scene->window()->overrideUserInterfaceStyle(), UserInterfaceStyle::light);
    EXPECT_EQ(scene->window()->size(), QSize(390, 844));

    // Registration finishes asynchronously; the wait ends once the new id lands in the keychain.
    ASSERT_TRUE(queue.runUntil([&] { return keychain.read(KeychainKey::userId).has_value(); }));
    const auto ids = registeredIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(upperCaseUuid.match(QString::fromStdString(ids[0])).hasMatch()) << ids[0];
    EXPECT_EQ(keychain.read(KeychainKey::userId), ids[0]);
    // The request carries the access token the fixture provides.
    EXPECT_EQ(server.requestsTo("/user_creation")[0].header("access-token"), "tok");
    EXPECT_TRUE(eventually([&] { return server.requestsTo("/remote_config").size() == 1; }))
        << "the start-up checks fetch the remote configuration";
}

TEST_F(SceneDelegateTest, AKnownUserIsNotRegisteredAgain)
{
    ASSERT_TRUE(keychain.save(KeychainKey::userId, "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11"));
    connect();
    // Waiting for the remote-config request shows the start-up checks ran, so the zero counts
    // below are not just early.
    ASSERT_TRUE(eventually([&] { return server.requestsTo("/remote_config").size() == 1; }));
    queue.runUntilIdle();
    EXPECT_EQ(createUserCalls, 0);
    EXPECT_EQ(server.requestsTo("/user_creation").size(), 0u);
    EXPECT_EQ(keychain.read(KeychainKey::userId), "8F0C2C4E-1B7A-4C2E-9E51-3E9B0B6F2A11");
}

TEST_F(SceneDelegateTest, AFailedRegistrationSavesNothingAndIsRetriedAtTheNextConnection)
{
    // The first registration gets an empty 503 reply and the second a success.
    server.respondInSequence("/user_creation", { Reply::empty(503), Reply::json(R"({"result":true})") });

    connect();
    ASSERT_TRUE(queue.runUntil([&] { return createUserCompletions == 1; }));
    queue.runUntilIdle();
    EXPECT_EQ(server.requestsTo("/user_creation").size(), 1u);
    EXPECT_FALSE(keychain.read(KeychainKey::userId)) << "nothing saved after a failure";
    EXPECT_TRUE(scene->window()->isVisible()) << "the application goes on";

    // Destroying the scene and connecting again starts a new round of start-up checks, which
    // retries because no id was saved.
    scene.reset();
    queue.runUntilIdle();
    connect();
    ASSERT_TRUE(queue.runUntil([&] { return keychain.read(KeychainKey::userId).has_value(); }));
    const auto ids = registeredIds();
    ASSERT_EQ(ids.size(), 2u);
    // The saved id is the one sent in the second request.
    EXPECT_EQ(keychain.read(KeychainKey::userId), ids[1]);
}

TEST_F(SceneDelegateTest, TheFirstScreenFollowsTheOnboardingFlags)
{
    const struct {
        bool shouldShowOnboarding;
        bool setupReached;
        const char* kind;
        const char* arguments;
    } cases[] = {
        { false, false, "HomeController", "" },
        { false, true, "HomeController", "" },
        { true, true, "KeyboardSetupController", "isOnboardingSession=1 cameFromSettings=0" },
        { true, false, "TutorialController", "" },
    };
    for (const auto& c : cases) {
        storage.shouldShowOnboarding = c.shouldShowOnboarding;
        ASSERT_TRUE(settings.setOnboardingKeyboardSetupReached(c.setupReached));
        // Each row reconnects and replaces the scene; the new stack must hold only its first
        // screen.
        connect();
        auto* navigation = qobject_cast<NavigationController*>(scene->window()->rootViewController());
        ASSERT_NE(navigation, nullptr);
        auto* first = qobject_cast<OpenedScreen*>(navigation->topViewController());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->kind, QString::fromLatin1(c.kind)) << c.shouldShowOnboarding << c.setupReached;
        EXPECT_EQ(first->arguments, QString::fromLatin1(c.arguments));
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
}

TEST_F(SceneDelegateTest, AFirstScreenThatIsNotWiredShowsAnEmptyScreen)
{
    storage.shouldShowOnboarding = false;
    auto services = sceneServices();
    // With the home factory removed, the scene falls back to a plain ViewController.
    services.app.screens.home = nullptr;
    scene = std::make_unique<SceneDelegate>(services);
    scene->sceneWillConnect();
    queue.runUntilIdle();
    auto* navigation = qobject_cast<NavigationController*>(scene->window()->rootViewController());
    ASSERT_NE(navigation, nullptr);
    ASSERT_NE(navigation->topViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController()->className(), QStringLiteral("ViewController"));
}

TEST_F(SceneDelegateTest, SettingsLinkPresentsTheSettingsScreenAfterAShortDelayWithEditingEnded)
{
    storage.shouldShowOnboarding = false;
    connect();
    ViewController* home = topMost();
    // A focused field on the home screen shows whether presenting settings ends editing.
    auto* field = new QLineEdit(home->view());
    field->show();
    QApplication::setActiveWindow(scene->window());
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=settings") });
    EXPECT_TRUE(scene->hasActiveDeepLink());
    // Stepping 0.29 s then 0.01 s pins the presentation to exactly 0.3 s after the link.
    queue.advance(Seconds(0.29));
    EXPECT_EQ(topMost(), home) << "nothing before 0.3 s";
    queue.advance(Seconds(0.01));
    EXPECT_EQ(topMost()->className(), QStringLiteral("SettingsController"));
    EXPECT_FALSE(field->hasFocus()) << "editing ended in the screen that presents";
    // Running the presentation's full duration lets the new screen finish appearing.
    queue.advance(ViewController::presentationDuration);
    EXPECT_TRUE(topMost()->isAppeared());

    // A further second clears the guard, so the second settings link below is not dropped. It only
    // finds settings already on top.
    queue.advance(Seconds(1.0));
    EXPECT_FALSE(scene->hasActiveDeepLink());
    ViewController* settingsScreen = topMost();
    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=settings") });
    queue.advance(Seconds(1.0));
    EXPECT_EQ(topMost(), settingsScreen) << "already on top: nothing more is presented";
    EXPECT_EQ(settingsScreen->presentedViewController(), nullptr);
}

TEST_F(SceneDelegateTest, LinksWithinOneSecondOfAHandledOneAreDropped)
{
    storage.shouldShowOnboarding = false;
    connect();
    ViewController* home = topMost();

    // The phone-settings link opens the app-settings URL at once, without the delay.
    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    EXPECT_EQ(openedUrls, (std::vector<QString> { QStringLiteral("app-settings:") }));
    queue.advance(Seconds(0.5));
    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=settings") });
    queue.advance(Seconds(0.49));
    // Both later links, at 0.5 s and 0.99 s, fall within one second of the handled one and are
    // dropped.
    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    queue.advance(Seconds(1.0));
    EXPECT_EQ(topMost(), home) << "the settings link was dropped";
    EXPECT_EQ(openedUrls.size(), 1u);

    EXPECT_FALSE(scene->hasActiveDeepLink());
    scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    // With the guard clear, the same link is handled again at once.
    EXPECT_EQ(openedUrls.size(), 2u) << "handled again once the guard cleared";
}

TEST_F(SceneDelegateTest, OtherLinksOpenNothingSayWhyAndStillHoldTheGuardForOneSecond)
{
    storage.shouldShowOnboarding = false;
    connect();
    ViewController* home = topMost();
    struct Case {
        QString link;
        const char* reason;
    };
    const Case cases[] = {
        { QStringLiteral("zylDeepLink://settings"), "unknown host" },
        { QStringLiteral("zylDeepLink://open=somethingElse"), "unknown target" },
        { QStringLiteral("zylDeepLink://open=settings=extra"), "unknown target" },
        { QStringLiteral("zylDeepLink://evil.example.com/?open=settings"),
            "unknown host \"evil.example.com\"" },
        { QStringLiteral("zylDeepLink://does-nothing"), "unknown host" },
        { QStringLiteral("javascript:alert(1)"), "scheme \"javascript\"" },
        { QStringLiteral("file:///etc/passwd?open=settings"), "scheme \"file\"" },
        { QString(), "empty" },
        { QStringLiteral("zylDeepLink://open=settings/") + QString(3000, QLatin1Char('a')), "longer than" },
        { QString::fromUtf8("zylDeepLink://open=\xff\xfe"), "not UTF-8" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.left(60).toStdString());
        const auto opened = scene->openUrlContexts({ c.link });
        ASSERT_FALSE(opened);
        EXPECT_NE(opened.error().find(c.reason), std::string::npos) << opened.error();
        EXPECT_TRUE(scene->hasActiveDeepLink());
        // Even a rejected link holds the guard for exactly one second: still held at 0.99 s, clear
        // at 1.0 s.
        queue.advance(Seconds(0.99));
        EXPECT_TRUE(scene->hasActiveDeepLink());
        queue.advance(Seconds(0.01));
        EXPECT_FALSE(scene->hasActiveDeepLink());
        EXPECT_EQ(topMost(), home);
    }
    // No rejected link opened any URL.
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(SceneDelegateTest, AnOpenedLinkSaysSoAndADroppedOneSaysWhy)
{
    storage.shouldShowOnboarding = false;
    connect();
    EXPECT_TRUE(scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=settings") }));
    const auto dropped = scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    ASSERT_FALSE(dropped);
    // The dropped link reports why, and nothing is opened for it.
    EXPECT_NE(dropped.error().find("another link is being handled"), std::string::npos) << dropped.error();
    queue.advance(Seconds(1.0));
    EXPECT_TRUE(scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=phoneSettings") }));
    EXPECT_EQ(openedUrls.size(), 1u);
}

TEST_F(SceneDelegateTest, PhoneSettingsOpensOnlyWhenItCanBeOpened)
{
    // With opening refused, the link fails with a fixed message and no URL is recorded.
    canOpen = false;
    connect();
    const auto opened = scene->openUrlContexts({ QStringLiteral("zylDeepLink://open=phoneSettings") });
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "the phone's Settings page cannot be opened");
    queue.advance(Seconds(1.0));
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(SceneDelegateTest, BecomingActiveResetsTheBadge)
{
    // The badge starts at 2, and one keyboard is listed in the same state.
    writeSystemState(R"({"badge": 2, "keyboards": ["app.lumetta.keys"]})");
    auto delegate = AppDelegate::make(launchServices());
    delegate->didReceiveRemoteNotification(nlohmann::json::parse(R"({"badge": 3})"));
    EXPECT_EQ(device.applicationIconBadgeNumber(), 5);

    // Becoming active resets the badge from 5 to 0.
    connect().sceneDidBecomeActive();
    EXPECT_EQ(device.applicationIconBadgeNumber(), 0);
    // A new KeyboardStateContext over the home's stored state still sees the keyboard enabled, so
    // the badge reset left the rest of the device state intact.
    KeyboardStateContext state("app.lumetta.*", center, DeviceHome(home.path()).systemState());
    EXPECT_TRUE(state.isKeyboardEnabled()) << "the rest of the device state is kept";
}

} // namespace
} // namespace lumetta::app::testing
