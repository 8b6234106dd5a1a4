/*
 * Tests the web page screen: the factory filling its fields, loading a page from a local
 * TestServer, a sixty-second time-out that stops a slow load, no load for an unparseable URL, and
 * the back button. The page loads in Qt WebEngine, so the tests wait in real time with
 * QTest::qWaitFor. The time-out sits on the fixture's queue and is moved on with queue.advance. A
 * test can therefore reach the sixty seconds of queue time while the server is still holding its
 * slow reply in real time.
 */
#include "OnboardingScreenTest.h"
#include "app/onboarding/WebViewViewController.h"
#include "testing/AccessibleWidgets.h"
#include "testing/http/TestServer.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

using namespace std::chrono_literals;
using lumetta::testing::Reply;
using lumetta::testing::TestServer;

class WebViewViewControllerTest : public OnboardingScreenTest {
protected:
    // Presents the page screen for `url` over a plain root, as the settings screen does.
    WebViewViewController& open(const QString& url)
    {
        // Builds the screen through the factory, then presents it without animation over an empty
        // root controller.
        auto made = makeWebViewViewController(
            services(), { QStringLiteral("Privacy Policy"), url, QStringLiteral("Back") });
        auto* screen = qobject_cast<WebViewViewController*>(made.get());
        EXPECT_NE(screen, nullptr);
        showInWindow(std::make_unique<ViewController>());
        window->rootViewController()->present(std::move(made), false);
        // Draining the queue lets the work scheduled by the presentation run before the test goes
        // on.
        queue.runUntilIdle();
        return *screen;
    }

    static QString url(const TestServer& server, const char* path)
    {
        return QString::fromStdString(server.url(path));
    }

    // Each test gets its own local HTTP server; url() builds addresses that point at it.
    TestServer server;
};

TEST_F(WebViewViewControllerTest, TheFactorySetsTheRequestBeforeTheViewLoads)
{
    auto made = makeWebViewViewController(services(), { "Terms of Use", "http://127.0.0.1:9/terms", "Back" });
    auto* screen = qobject_cast<WebViewViewController*>(made.get());
    ASSERT_NE(screen, nullptr);
    // The factory's fields are already set while the view has not been loaded.
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->titleText, "Terms of Use");
    EXPECT_EQ(screen->url, "http://127.0.0.1:9/terms");
    EXPECT_EQ(screen->backButtonTitle, "Back");
    EXPECT_EQ(screen->coordinatable, nullptr);
    EXPECT_EQ(screen->view()->objectName(), "WebViewViewController") << "the storyboard's scene";
    EXPECT_EQ(screen->titleLabel()->text(), "Terms of Use");
    EXPECT_EQ(screen->backButton()->text(), "Back");
    ASSERT_NE(screen->webView(), nullptr);
}

TEST_F(WebViewViewControllerTest, LoadsThePageFromTheServer)
{
    server.respond("/privacy",
        Reply::html(200, "<html><head><title>Our policy</title></head><body>Hello</body></html>"));
    WebViewViewController& screen = open(url(server, "/privacy"));
    QSignalSpy finished(screen.webView(), &QWebEngineView::loadFinished);
    // WebEngine loads in real time, so the test waits up to twenty real seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(screen.webView()->title(), "Our policy");
    ASSERT_FALSE(server.requestsTo("/privacy").empty());
    EXPECT_EQ(server.requestsTo("/privacy").front().method, "GET");

    // Moving the queue past sixty seconds after the load has finished must change nothing: there
    // is no second loadFinished and the title stays the same.
    queue.advance(61s); // the time-out is over with the load: nothing stops the page now
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(screen.webView()->title(), "Our policy");
}

TEST_F(WebViewViewControllerTest, StopsALoadThatHasNotFinishedAfterSixtySeconds)
{
    Reply slow = Reply::html(200, "<html><head><title>Too late</title></head></html>");
    // The server holds its answer for thirty real seconds, longer than the test waits, so the load
    // is still open when the queue reaches the time-out.
    slow.delay = 30s;
    server.respond("/slow", slow);
    WebViewViewController& screen = open(url(server, "/slow"));
    QSignalSpy finished(screen.webView(), &QWebEngineView::loadFinished);
    // Waiting for the request to arrive ensures the load is under way before queue time moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() > 0; }, 20000))
        << "the request reached the server";

    // One second short of the time-out, so it must not fire yet.
    queue.advance(59s);
    QTest::qWait(100);
    EXPECT_TRUE(finished.isEmpty()) << "still loading before the time-out";

    // The last second reaches sixty; the stop shows up as a loadFinished carrying false.
    queue.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000))
        << "stopped well before the server answers";
    EXPECT_FALSE(finished.first().first().toBool());
    // The slow page's title never arrived.
    EXPECT_NE(screen.webView()->title(), "Too late");
}

TEST_F(WebViewViewControllerTest, AnInvalidUrlLoadsNothing)
{
    WebViewViewController& screen = open(QStringLiteral("not a url"));
    EXPECT_TRUE(screen.webView()->url().isEmpty());
    // No pending task means the time-out is scheduled only when a load actually starts.
    EXPECT_EQ(queue.pendingCount(), 0u) << "no time-out is waiting";
}

TEST_F(WebViewViewControllerTest, BackButtonPlaysAHapticAndDismisses)
{
    server.respond("/terms", Reply::html(200, "<html><body>Terms</body></html>"));
    WebViewViewController& screen = open(url(server, "/terms"));
    ViewController* root = window->rootViewController();
    ASSERT_EQ(root->presentedViewController(), &screen);
    ASSERT_TRUE(pressControl("backButton"));
    queue.advanceUntilIdle();
    // The fixture's impacts counter records each haptic played.
    EXPECT_EQ(impacts, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace lumetta::app::testing
