#include "platform/ui/PresentationController.h"
#include "platform/ui/Window.h"
#include "testing/VirtualTimeTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumetta {
namespace {

using Log = std::vector<std::string>;

class LoggingScreen : public ViewController {
public:
    LoggingScreen(std::string name, Log& log)
        : name_(std::move(name))
        , log_(log)
    {
    }
    ~LoggingScreen() override { log_.push_back(name_ + ".deleted"); }

protected:
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

// A presentation controller that is also its animator, keeping the context so the test decides
// when (and how) each transition completes.
class ScriptedPresentation : public PresentationController, public ViewControllerAnimatedTransitioning {
public:
    ScriptedPresentation(ViewController* presented, ViewController* presenting, Log& log)
        : PresentationController(presented, presenting)
        , log_(log)
    {
    }

    QRect frameOfPresentedViewInContainerView() const override { return QRect(0, 500, 390, 344); }
    void presentationTransitionWillBegin() override { log_.push_back("presentationWillBegin"); }
    void presentationTransitionDidEnd(bool completed) override
    {
        log_.push_back(completed ? "presentationDidEnd(true)" : "presentationDidEnd(false)");
    }
    void dismissalTransitionWillBegin() override { log_.push_back("dismissalWillBegin"); }
    void dismissalTransitionDidEnd(bool completed) override
    {
        log_.push_back(completed ? "dismissalDidEnd(true)" : "dismissalDidEnd(false)");
    }
    void viewWillTransitionToSize(QSize size) override { lastSize = size; }

    Seconds transitionDuration(TransitionContext&) override { return Seconds(0); }
    void animateTransition(TransitionContext& context) override
    {
        log_.push_back("animate");
        this->context = &context;
    }

    QPointer<TransitionContext> context;
    QSize lastSize;

private:
    Log& log_;
};

class ScriptedDelegate : public ViewControllerTransitioningDelegate {
public:
    explicit ScriptedDelegate(Log& log)
        : log_(log)
    {
    }

    std::unique_ptr<PresentationController> presentationController(
        ViewController& presented, ViewController* presenting) override
    {
        auto controller = std::make_unique<ScriptedPresentation>(&presented, presenting, log_);
        last = controller.get();
        return controller;
    }
    ViewControllerAnimatedTransitioning* animationControllerForPresented(
        ViewController&, ViewController&) override
    {
        log_.push_back("animatorForPresented");
        return last;
    }
    ViewControllerAnimatedTransitioning* animationControllerForDismissed(ViewController&) override
    {
        log_.push_back("animatorForDismissed");
        return last;
    }

    ScriptedPresentation* last = nullptr;

private:
    Log& log_;
};

class CustomPresentationTest : public testing::VirtualTimeTest {
protected:
    Log log;
    Window window;
    ScriptedDelegate delegate { log };
    ViewController* root = nullptr;

    CustomPresentationTest()
    {
        window.resize(390, 844);
        auto screen = std::make_unique<LoggingScreen>("root", log);
        root = screen.get();
        window.setRootViewController(std::move(screen));
        window.makeKeyAndVisible();
        queue.runUntilIdle();
        log.clear();
    }

    ViewController* presentSheet(bool animated, bool* completed = nullptr)
    {
        auto screen = std::make_unique<LoggingScreen>("sheet", log);
        screen->setModalPresentationStyle(ModalPresentationStyle::custom);
        screen->setTransitioningDelegate(&delegate);
        ViewController* presented = screen.get();
        root->present(std::move(screen), animated, [completed] {
            if (completed != nullptr)
                *completed = true;
        });
        return presented;
    }
};

TEST_F(CustomPresentationTest, AnimatedPresentationAndDismissalRunThroughTheControllerAndItsAnimator)
{
    bool presentedDone = false;
    ViewController* sheet = presentSheet(true, &presentedDone);
    ASSERT_NE(delegate.last, nullptr);
    ASSERT_FALSE(delegate.last->context.isNull());
    QWidget* container = delegate.last->containerView();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->parentWidget(), &window);
    EXPECT_EQ(container->geometry(), window.rect());
    EXPECT_EQ(delegate.last->context->containerView(), container);
    EXPECT_EQ(sheet->view()->parentWidget(), nullptr) << "the animator places the view";

    queue.runUntilIdle();
    EXPECT_FALSE(presentedDone) << "the transition lasts until the animator completes it";
    delegate.last->context->completeTransition(true);
    delegate.last->context->completeTransition(true); // a second call is ignored
    EXPECT_TRUE(presentedDone);
    EXPECT_EQ(log,
        (Log { "animatorForPresented", "sheet.willAppear", "presentationWillBegin", "animate",
            "presentationDidEnd(true)", "sheet.didAppear" }))
        << "the presenting screen stays on screen";
    EXPECT_EQ(root->presentedViewController(), sheet);
    log.clear();

    window.resize(800, 600);
    EXPECT_EQ(container->geometry(), window.rect());
    EXPECT_EQ(delegate.last->lastSize, QSize(800, 600));

    root->dismiss(true);
    ASSERT_FALSE(delegate.last->context.isNull());
    delegate.last->context->completeTransition(true);
    queue.runUntilIdle();
    EXPECT_EQ(log,
        (Log { "sheet.willDisappear", "animatorForDismissed", "dismissalWillBegin", "animate",
            "dismissalDidEnd(true)", "sheet.didDisappear", "sheet.deleted" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(CustomPresentationTest, UnanimatedPresentationPlacesTheViewWithoutAnAnimator)
{
    ViewController* sheet = presentSheet(false);
    queue.runUntilIdle();
    EXPECT_EQ(log,
        (Log { "sheet.willAppear", "presentationWillBegin", "presentationDidEnd(true)", "sheet.didAppear" }));
    EXPECT_EQ(sheet->view()->parentWidget(), delegate.last->containerView());
    EXPECT_EQ(sheet->view()->geometry(), QRect(0, 500, 390, 344));
    log.clear();

    root->dismiss(false);
    queue.runUntilIdle();
    EXPECT_EQ(log,
        (Log { "sheet.willDisappear", "dismissalWillBegin", "dismissalDidEnd(true)", "sheet.didDisappear",
            "sheet.deleted" }));
}

TEST_F(CustomPresentationTest, CancelledPresentationRemovesTheScreenAndFreesThePresenter)
{
    presentSheet(true);
    delegate.last->context->completeTransition(false);
    queue.runUntilIdle();
    EXPECT_EQ(log,
        (Log { "animatorForPresented", "sheet.willAppear", "presentationWillBegin", "animate",
            "presentationDidEnd(false)", "sheet.willDisappear", "sheet.didDisappear", "sheet.deleted" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    ViewController* again = presentSheet(false);
    queue.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), again);
}

TEST_F(CustomPresentationTest, CancelledDismissalKeepsTheScreenPresented)
{
    ViewController* sheet = presentSheet(false);
    queue.runUntilIdle();
    log.clear();
    root->dismiss(true);
    delegate.last->context->completeTransition(false);
    queue.runUntilIdle();
    EXPECT_EQ(log,
        (Log { "sheet.willDisappear", "animatorForDismissed", "dismissalWillBegin", "animate",
            "dismissalDidEnd(false)", "sheet.willAppear", "sheet.didAppear" }));
    EXPECT_EQ(root->presentedViewController(), sheet);
}

TEST_F(CustomPresentationTest, CustomStyleWithoutDelegatePresentsOverFullScreen)
{
    auto screen = std::make_unique<LoggingScreen>("plain", log);
    screen->setModalPresentationStyle(ModalPresentationStyle::custom);
    ViewController* presented = screen.get();
    root->present(std::move(screen), false);
    queue.runUntilIdle();
    EXPECT_EQ(presented->presentationController(), nullptr);
    EXPECT_EQ(presented->view()->geometry(), window.rect());
    EXPECT_EQ(log, (Log { "plain.willAppear", "plain.didAppear" }));
}

TEST(WindowSafeAreaTest, InsetsAreZeroUntilTheHostSetsThem)
{
    Window window;
    EXPECT_EQ(window.safeAreaInsets(), QMargins());
    window.setSafeAreaInsets(QMargins(0, 47, 0, 34));
    EXPECT_EQ(window.safeAreaInsets().bottom(), 34);
}

} // namespace
} // namespace lumetta
