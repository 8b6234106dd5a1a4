// The launch sequence and the application delegate's answers, over a temporary device home with a
// loopback backend.
#include "app/startup/tests/StartupTest.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/SharedSuiteReset.h"

#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using lumetta::testing::Reply;

// Checks the launch sequence and the application delegate's callbacks against the StartupTest
// fixture. That fixture records launch steps, logged events, console lines, server requests and
// device state. Each test builds launch services, replaces a step or a server reply when needed,
// and then inspects those records. markUpgraded stores the v2 migration marker, which the first
// test shows a first launch writes, so the launch that follows runs as a later one. The backend
// tests call createUser against the loopback server and wait on the virtual queue.
class AppDelegateTest : public StartupTest {
protected:
    void markUpgraded()
    {
        ASSERT_TRUE(settings.userDefaults->set(v2MigrationKey, StoredValue::boolean(true)));
    }
};

TEST_F(AppDelegateTest, FirstLaunchEmptiesTheSharedSuiteBeforeAnythingElseAndOnlyOnce)
{
    ASSERT_TRUE(settings.setPredictive(true));
    ASSERT_TRUE(settings.setAttCompleted(true));
    // Starting from white lets the check below detect that the launch set the palette.
    DynamicColor::appBackground = Rgba::white();

    bool sharedSuiteEmptyAtFirstStep = false;
    auto services = launchServices();
    // The replaced reachability step samples both flags as it runs, which proves the shared suite
    // was already emptied when the first launch step began.
    services.startReachability = [&] {
        sharedSuiteEmptyAtFirstStep = !settings.predictive() && !settings.attCompleted();
        steps.push_back("reachability");
    };
    EXPECT_TRUE(AppDelegate::make(services)->didFinishLaunching());

    EXPECT_TRUE(sharedSuiteEmptyAtFirstStep);
    // attCompleted was reset with the rest, so the attribution client waits for the tutorial.
    EXPECT_EQ(steps, (std::vector<std::string> { "reachability", "analytics" }));
    EXPECT_NE(DynamicColor::appBackground, Rgba::white()) << "the palette was not set";
    auto marker = settings.userDefaults->value(v2MigrationKey);
    // Both layers of the returned value must hold before the double dereference below.
    ASSERT_TRUE(marker && *marker);
    EXPECT_EQ(**marker, StoredValue::boolean(true));
    const auto lines = eventLines();
    // Exactly one event is logged on a first launch: the remote-notification registration.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "remoteNotificationsRegistration");

    // The next launch leaves the shared suite alone.
    ASSERT_TRUE(settings.setPredictive(true));
    // The marker is now stored, so this launch skips the reset and the predictive flag set just
    // before survives.
    ASSERT_TRUE(AppDelegate::make(launchServices())->didFinishLaunching());
    EXPECT_TRUE(settings.predictive());
}

TEST_F(AppDelegateTest, AttributionStartsAtLaunchOnlyOnceAttCompleted)
{
    markUpgraded();
    // One home, two launches: attribution must start when attCompleted is true and must not start
    // when it is false.
    for (bool attCompleted : { false, true }) {
        steps.clear();
        ASSERT_TRUE(settings.setAttCompleted(attCompleted));
        auto delegate = AppDelegate::make(launchServices());
        delegate->didFinishLaunching();
        // Requiring a count of exactly one also fails a launch that starts attribution twice.
        const bool started = std::ranges::count(steps, std::string("attribution")) == 1;
        EXPECT_EQ(started, attCompleted);
        if (attCompleted) {
            EXPECT_EQ(steps.back(), "attribution") << "the last step of the launch";
            EXPECT_EQ(attributionDelegate.lock(), delegate) << "the application delegate is its delegate";
        }
    }
}

TEST_F(AppDelegateTest, AFailedBackendRequestFetchesTheRemoteConfigurationAgain)
{
    markUpgraded();
    // A 500 reply with result false makes createUser fail; the empty-parameters reply gives the
    // refetch an answer.
    server.respond("/user_creation", Reply::json(R"({"result":false})", 500));
    server.respond("/remote_config", Reply::json(R"({"parameters":{}})"));
    ASSERT_TRUE(settings.setValue(remoteConfigDataSetting, defaultRecord));
    ASSERT_TRUE(AppDelegate::make(launchServices())->didFinishLaunching());

    std::optional<MainApiService::CreateUserResult> result;
    MainApiService::createUser(
        "A-USER", [&](auto r) { result = std::move(r); }, { settings, keychain, pallo });
    // The refetch follows the failure asynchronously, so the wait needs both the result and one
    // remote-config request.
    ASSERT_TRUE(eventually([&] {
        return result.has_value() && server.requestsTo("/remote_config").size() == 1;
    })) << "remote-config requests: "
        << server.requestsTo("/remote_config").size();
    EXPECT_FALSE(*result);
    // A failure triggers a configuration refetch, not a second user-creation request.
    EXPECT_EQ(server.requestsTo("/user_creation").size(), 1u) << "no retry";
}

TEST_F(AppDelegateTest, ASuccessfulBackendRequestFetchesNothing)
{
    markUpgraded();
    server.respond("/user_creation", Reply::json(R"({"result":true})"));
    ASSERT_TRUE(settings.setValue(remoteConfigDataSetting, defaultRecord));
    ASSERT_TRUE(AppDelegate::make(launchServices())->didFinishLaunching());

    std::optional<MainApiService::CreateUserResult> result;
    MainApiService::createUser(
        "A-USER", [&](auto r) { result = std::move(r); }, { settings, keychain, pallo });
    ASSERT_TRUE(queue.runUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    // Draining the queue after the result lets any deferred request run, so a count of zero means
    // none was scheduled.
    queue.runUntilIdle();
    EXPECT_EQ(server.requestsTo("/remote_config").size(), 0u);
}

TEST_F(AppDelegateTest, RemoteNotificationAddsAnIntegerBadge)
{
    // The badge starts at 2.
    writeSystemState(R"({"badge": 2, "appearance": "dark"})");
    auto delegate = AppDelegate::make(launchServices());
    const struct {
        const char* payload;
        int badge;
    } cases[] = {
        { R"({"badge": 3})", 5 },
        { R"({"badge": "3"})", 5 },
        { R"({"aps": {"alert": "hi"}})", 5 },
        { R"({"badge": 1.5})", 5 },
        { R"({"badge": 1})", 6 },
    };
    // Only integer badges add. From 2, integer 3 gives 5. The string "3", a missing badge and 1.5
    // each leave it at 5. Integer 1 then gives 6.
    for (const auto& c : cases) {
        delegate->didReceiveRemoteNotification(nlohmann::json::parse(c.payload));
        EXPECT_EQ(device.applicationIconBadgeNumber(), c.badge) << c.payload;
    }
    // The delegate's device state must equal what a new DeviceHome reads from the same path, so
    // the badge change was written through.
    EXPECT_EQ(device.systemState(), DeviceHome(home.path()).systemState());
}

TEST_F(AppDelegateTest, ForegroundNotificationsArePrintedAndShownWithBannerAndSound)
{
    auto delegate = AppDelegate::make(launchServices());
    const auto userInfo = nlohmann::json::parse(R"({"campaign":"spring"})");

    const auto options = delegate->willPresentNotification(userInfo);
    EXPECT_EQ(options, (NotificationPresentationOptions { .banner = true, .sound = true }));
    int completions = 0;
    delegate->didReceiveNotificationResponse(userInfo, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    // The presentation and the response each print the user info, giving two identical lines.
    EXPECT_EQ(console.lines(),
        (std::vector<std::string> { R"({"campaign":"spring"})", R"({"campaign":"spring"})" }));

    delegate->didRegisterForRemoteNotifications("a1b2c3");
    EXPECT_EQ(pushTokens, (std::vector<std::string> { "a1b2c3" }));

    const auto configuration = delegate->configurationForConnecting(QStringLiteral("windowApplication"));
    EXPECT_EQ(configuration.name, QStringLiteral("Default Configuration"));
    // The session role passed in is echoed back under the fixed configuration name.
    EXPECT_EQ(configuration.sessionRole, QStringLiteral("windowApplication"));
    EXPECT_TRUE(delegate->openUrl(QStringLiteral("zylDeepLink://open=settings")));
    EXPECT_TRUE(delegate->continueUserActivity());
}

} // namespace
} // namespace lumetta::app::testing
