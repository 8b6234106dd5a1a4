#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "testing/VirtualTimeTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumetta {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// A screen that writes each lifecycle call to a log the test reads.
class RecordingController : public ViewController {
public:
    RecordingController(std::string name, Log& log)
        : name_(std::move(name))
        , log_(log)
    {
    }
    ~RecordingController() override { log_.push_back(name_ + ".deleted"); }

protected:
    void viewDidLoad() override { log_.push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

class ScreenTest : public testing::VirtualTimeTest {
protected:
    Log log;
    Window window;

    ScreenTest() { window.resize(390, 844); }

    std::unique_ptr<RecordingController> screen(const std::string& name)
    {
        return std::make_unique<RecordingController>(name, log);
    }

    // Puts a navigation stack with screen "A" at the root of the visible window.
    NavigationController* showStack(ViewController** rootOut = nullptr)
    {
        auto root = screen("A");
        if (rootOut != nullptr)
            *rootOut = root.get();
        auto navigation = std::make_unique<NavigationController>(std::move(root));
        navigation->setNavigationBarHidden(true, false);
        NavigationController* result = navigation.get();
        window.setRootViewController(std::move(navigation));
        window.makeKeyAndVisible();
        queue.runUntilIdle();
        return result;
    }

    Log take()
    {
        Log taken = std::move(log);
        log.clear();
        return taken;
    }
};

TEST_F(ScreenTest, AViewGivenBeforehandStillGetsItsViewDidLoadOnce)
{
    auto a = screen("A");
    auto given = std::make_unique<QWidget>();
    QWidget* raw = given.get();
    a->setView(std::move(given));
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_EQ(a->view(), raw);
    EXPECT_TRUE(a->isViewLoaded());
    a->view();
    EXPECT_EQ(log, Log { "A.didLoad" });
}

TEST_F(ScreenTest, RootAppearsOnceWhenTheWindowShows)
{
    showStack();
    EXPECT_EQ(take(), (Log { "A.didLoad", "A.willAppear", "A.didAppear" }));
    window.makeKeyAndVisible();
    queue.runUntilIdle();
    EXPECT_TRUE(take().empty());
}

TEST_F(ScreenTest, PushAndPopRunTheHooksInOrderAndSlide)
{
    NavigationController* navigation = showStack();
    take();

    auto pushed = screen("B");
    QPointer<ViewController> b(pushed.get());
    navigation->pushViewController(std::move(pushed), true);
    EXPECT_EQ(take(), (Log { "B.didLoad", "A.willDisappear", "B.willAppear" }));

    queue.advance(NavigationController::transitionDuration / 2);
    const int halfway = b->view()->x();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, window.width());
    EXPECT_TRUE(take().empty()) << "nothing has finished half way";

    queue.advance(NavigationController::transitionDuration);
    EXPECT_EQ(take(), (Log { "A.didDisappear", "B.didAppear" }));
    EXPECT_EQ(b->view()->geometry(), QRect(0, 0, 390, 844));
    EXPECT_EQ(navigation->topViewController(), b.data());
    EXPECT_EQ(b->navigationController(), navigation);

    navigation->popViewController(true);
    EXPECT_EQ(take(), (Log { "B.willDisappear", "A.willAppear" }));
    queue.advance(1s);
    EXPECT_EQ(take(), (Log { "B.didDisappear", "A.didAppear", "B.deleted" }));
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    navigation->popViewController(true);
    queue.advance(1s);
    EXPECT_TRUE(take().empty()) << "the root stays";
}

TEST_F(ScreenTest, PushesAskedDuringATransitionRunInOrder)
{
    NavigationController* navigation = showStack();
    take();
    navigation->pushViewController(screen("B"), true);
    navigation->pushViewController(screen("C"), false);
    queue.advance(1s);
    EXPECT_EQ(take(),
        (Log { "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear", "C.didLoad",
            "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear" }));
    ASSERT_EQ(navigation->viewControllers().size(), 3u);

    navigation->popToRootViewController(false);
    queue.runUntilIdle();
    EXPECT_EQ(take(),
        (Log {
            "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear", "B.deleted", "C.deleted" }));
}

TEST_F(ScreenTest, FullScreenPresentationCoversThePresenterAndDismissalUncoversIt)
{
    ViewController* a = nullptr;
    NavigationController* navigation = showStack(&a);
    take();

    auto presented = screen("P");
    QPointer<ViewController> p(presented.get());
    bool presentedDone = false;
    a->present(std::move(presented), true, [&] { presentedDone = true; });
    EXPECT_EQ(take(), (Log { "P.didLoad", "A.willDisappear", "P.willAppear" }));
    EXPECT_EQ(a->presentedViewController(), p.data()) << "a screen in a stack presents from the stack";
    EXPECT_EQ(p->presentingViewController(), navigation);

    queue.advance(ViewController::presentationDuration / 2);
    EXPECT_GT(p->view()->y(), 0);
    EXPECT_LT(p->view()->y(), window.height());
    EXPECT_FALSE(presentedDone);
    queue.advance(1s);
    EXPECT_EQ(take(), (Log { "A.didDisappear", "P.didAppear" }));
    EXPECT_TRUE(presentedDone);
    EXPECT_EQ(p->view()->geometry(), window.rect());

    bool dismissed = false;
    p->dismiss(true, [&] { dismissed = true; });
    EXPECT_EQ(take(), (Log { "P.willDisappear", "A.willAppear" }));
    queue.advance(1s);
    EXPECT_EQ(take(), (Log { "P.didDisappear", "A.didAppear", "P.deleted" }));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(ScreenTest, OverFullScreenPresentationLeavesThePresenterAppeared)
{
    ViewController* a = nullptr;
    showStack(&a);
    take();
    auto presented = screen("P");
    presented->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    ViewController* p = presented.get();
    a->present(std::move(presented), false);
    queue.runUntilIdle();
    EXPECT_EQ(take(), (Log { "P.didLoad", "P.willAppear", "P.didAppear" }));
    EXPECT_TRUE(a->isAppeared());
    EXPECT_TRUE(a->view()->isVisible());

    a->dismiss(false);
    queue.runUntilIdle();
    EXPECT_EQ(take(), (Log { "P.willDisappear", "P.didDisappear", "P.deleted" }));
    (void)p;
}

TEST_F(ScreenTest, SecondPresentationWhilePresentingIsRefused)
{
    ViewController* a = nullptr;
    showStack(&a);
    a->present(screen("P"), false);
    a->present(screen("Q"), false);
    queue.runUntilIdle();
    Log log = take();
    EXPECT_NE(std::find(log.begin(), log.end(), "Q.deleted"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Q.willAppear"), log.end());
    a->dismiss(false);
    queue.runUntilIdle();
}

TEST_F(ScreenTest, TopMostLookupsFollowStacksAndPresentations)
{
    NavigationController* navigation = showStack();
    EXPECT_EQ(topMostViewController(window.rootViewController()), navigation->topViewController());
    EXPECT_EQ(topMostPresentedViewController(), navigation) << "the root presents nothing";

    auto b = screen("B");
    ViewController* bRef = b.get();
    navigation->pushViewController(std::move(b), false);
    queue.runUntilIdle();
    EXPECT_EQ(topMostViewController(navigation), bRef);

    auto c = screen("C");
    ViewController* cRef = c.get();
    c->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    bRef->present(std::move(c), false);
    auto inner = std::make_unique<NavigationController>(screen("D"));
    ViewController* dRef = inner->topViewController();
    ViewController* innerRef = inner.get();
    queue.runUntilIdle();
    cRef->present(std::move(inner), false);
    queue.runUntilIdle();

    EXPECT_EQ(topMostViewController(window.rootViewController()), dRef);
    EXPECT_EQ(topMostPresentedViewController(), innerRef);
    EXPECT_EQ(Window::keyWindow(), &window);

    Window other;
    other.makeKeyAndVisible();
    EXPECT_EQ(Window::keyWindow(), &other);
    EXPECT_EQ(topMostPresentedViewController(), nullptr) << "the key window has no root";
    EXPECT_FALSE(window.isKeyWindow());

    navigation->dismiss(false);
    queue.runUntilIdle();
    EXPECT_EQ(topMostViewController(navigation), bRef);
}

TEST_F(ScreenTest, ReplacingTheRootMakesTheOldOneDisappearAndGo)
{
    showStack();
    take();
    window.setRootViewController(screen("H"));
    EXPECT_EQ(take(), (Log { "H.didLoad", "A.willDisappear", "H.willAppear" }));
    queue.runUntilIdle();
    EXPECT_EQ(take(), (Log { "A.didDisappear", "H.didAppear", "A.deleted" }));
}

TEST_F(ScreenTest, PresentedScreenCanBecomeTheRootWithoutLeavingTheScreen)
{
    ViewController* a = nullptr;
    showStack(&a);
    auto home = screen("H");
    home->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    ViewController* h = home.get();
    a->present(std::move(home), true);
    queue.advance(1s);
    take();

    window.setRootViewController(h->detachFromPresentingViewController());
    queue.runUntilIdle();
    EXPECT_EQ(take(), (Log { "A.willDisappear", "A.didDisappear", "A.deleted" }));
    EXPECT_EQ(window.rootViewController(), h);
    EXPECT_TRUE(h->isAppeared());
    EXPECT_TRUE(h->view()->isVisible());
    EXPECT_EQ(h->presentingViewController(), nullptr);
}

TEST_F(ScreenTest, EndEditingTakesFocusFromAFieldInTheView)
{
    ViewController* a = nullptr;
    showStack(&a);
    auto* field = new QLineEdit(a->view());
    field->show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    if (!field->hasFocus())
        GTEST_SKIP() << "the offscreen platform gave no focus";
    endEditing(a->view());
    EXPECT_FALSE(field->hasFocus());
}

class AlertTest : public ScreenTest { };

TEST_F(AlertTest, TappedActionDismissesThenRunsItsHandlerOnce)
{
    ViewController* a = nullptr;
    showStack(&a);
    std::vector<QString> handled;
    auto alert = std::make_unique<AlertController>("Unavailable", "Allow full access first");
    alert->addAction({ "OK", AlertAction::Style::defaultStyle,
        [&](const AlertAction& action) { handled.push_back(action.title()); } });
    alert->addAction({ "Dismiss", AlertAction::Style::cancel,
        [&](const AlertAction& action) { handled.push_back(action.title()); } });
    QPointer<AlertController> ref(alert.get());
    a->present(std::move(alert), true);
    queue.advance(1s);
    ASSERT_FALSE(ref.isNull());
    EXPECT_TRUE(a->isAppeared()) << "an alert leaves the screen beneath on screen";

    auto* dismiss = ref->view()->findChild<QPushButton*>("alertAction1");
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->text(), "Dismiss");
    dismiss->click();
    dismiss->click();
    ref->performAction(0);
    EXPECT_TRUE(handled.empty()) << "the handler waits for the dismissal";
    queue.advance(1s);
    EXPECT_EQ(handled, std::vector<QString> { "Dismiss" });
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(AlertTest, ShowsItsTitleMessageAndActionsInOrder)
{
    AlertController alert("Title", "Message");
    alert.addAction({ "One", AlertAction::Style::defaultStyle });
    alert.addAction({ "Two", AlertAction::Style::destructive });
    alert.addAction({ "Three", AlertAction::Style::cancel });
    QWidget* view = alert.view();
    EXPECT_EQ(view->findChild<QLabel*>("alertTitle")->text(), "Title");
    EXPECT_EQ(view->findChild<QLabel*>("alertMessage")->text(), "Message");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view->findChild<QPushButton*>(QString("alertAction%1").arg(i))->text(),
            alert.actions()[i].title());
    alert.performAction(2); // not presented: the handler-less action still finishes cleanly
    queue.runUntilIdle();
}

} // namespace
} // namespace lumetta
