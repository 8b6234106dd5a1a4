/*
 * Keeps a stack of owned view controllers and shows the top one under a bar with a title and a
 * back button. Push and pop requests go into a queue and run one at a time: running_ is set before
 * each one runs, and transitionEnded clears it and starts the next. Each transition reparents
 * views into the content widget and brackets appearance calls on both screens while the stack is
 * on screen. It then slides the views with animate() or finishes on the next main-queue turn, and
 * afterwards sizes the shown view and tells the delegate. layoutBar keeps the bar and content
 * sized to the root view.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Animation.h"

#include <QEvent>
#include <QHBoxLayout>

namespace lumetta {

NavigationController::NavigationController(std::unique_ptr<ViewController> rootViewController)
{
    // A null root leaves the stack empty; pushing still works.
    if (rootViewController) {
        rootViewController->setParentViewController(this);
        stack_.push_back(std::move(rootViewController));
    }
}

// Screens are destroyed top first, before the members that hold the content view.
NavigationController::~NavigationController()
{
    // Children go first, while the content view that holds their views still exists.
    while (!stack_.empty())
        stack_.pop_back();
}

void NavigationController::loadView()
{
    auto root = std::make_unique<QWidget>();
    bar_ = new QWidget(root.get());
    bar_->setObjectName(QStringLiteral("navigationBar"));
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(8, 0, 8, 0);
    backButton_ = new QPushButton(QStringLiteral("Back"), bar_);
    backButton_->setObjectName(QStringLiteral("backButton"));
    backButton_->setFlat(true);
    titleLabel_ = new QLabel(bar_);
    titleLabel_->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(backButton_);
    barLayout->addWidget(titleLabel_, 1);
    connect(backButton_, &QPushButton::clicked, this, [this] { popViewController(true); });

    content_ = new QWidget(root.get());
    content_->setObjectName(QStringLiteral("navigationContent"));
    // Resizes of the root re-run layoutBar through eventFilter.
    root->installEventFilter(this);
    setView(std::move(root));

    if (ViewController* top = topViewController()) {
        QWidget* topView = top->view();
        // Only the top screen's view is moved into content_ here.
        topView->setParent(content_);
        topView->show();
    }
    layoutBar();
    updateBar();
}

std::vector<ViewController*> NavigationController::appearanceChildren() const
{
    if (ViewController* top = topViewController())
        return { top };
    return {};
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutBar();
    // Every event is passed on after handling, so the base filter still sees it.
    return ViewController::eventFilter(watched, event);
}

std::vector<ViewController*> NavigationController::viewControllers() const
{
    std::vector<ViewController*> result;
    for (const auto& controller : stack_)
        result.push_back(controller.get());
    return result;
}

ViewController* NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back().get();
}

ViewController* NavigationController::visibleViewController() const
{
    if (ViewController* presented = presentedViewController())
        return presented;
    return topViewController();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    Q_UNUSED(animated)
    navigationBarHidden_ = hidden;
    if (isViewLoaded())
        layoutBar();
}

QRect NavigationController::contentBounds() const
{
    return content_ != nullptr ? content_->rect() : QRect();
}

void NavigationController::layoutBar()
{
    if (bar_ == nullptr)
        return;
    const QRect bounds = view()->rect();
    const int barHeight = navigationBarHidden_ ? 0 : navigationBarHeight;
    bar_->setVisible(!navigationBarHidden_);
    // The bar keeps its full height while hidden; only content_ moves up to y = 0.
    bar_->setGeometry(0, 0, bounds.width(), navigationBarHeight);
    // E.g. a 320 × 568 root with the bar shown gives content 320 wide and 568 minus
    // navigationBarHeight tall.
    content_->setGeometry(0, barHeight, bounds.width(), std::max(0, bounds.height() - barHeight));
    // During a transition the slide owns the top view's geometry; transitionEnded sizes it
    // afterwards.
    if (!running_) {
        if (ViewController* top = topViewController())
            top->view()->setGeometry(contentBounds());
    }
}

void NavigationController::updateBar()
{
    if (bar_ == nullptr)
        return;
    ViewController* top = topViewController();
    titleLabel_->setText(top != nullptr ? top->title() : QString());
    // Back shows only when there is a screen to pop to.
    backButton_->setVisible(stack_.size() > 1);
}

void NavigationController::pushViewController(std::unique_ptr<ViewController> controller, bool animated)
{
    // A null controller is dropped without queueing anything.
    if (!controller)
        return;
    enqueue([this, controller = std::move(controller), animated]() mutable {
        doPush(std::move(controller), animated);
    });
}

void NavigationController::popViewController(bool animated)
{
    enqueue([this, animated] { doPop(animated, false); });
}

void NavigationController::popToRootViewController(bool animated)
{
    enqueue([this, animated] { doPop(animated, true); });
}

void NavigationController::enqueue(std::move_only_function<void()> operation)
{
    pending_.push_back(std::move(operation));
    // Runs at once when idle; otherwise it waits until the current transition ends.
    if (!running_)
        runNext();
}

void NavigationController::runNext()
{
    if (running_ || pending_.empty())
        return;
    // Set before the operation runs; each operation must end with running_ cleared and runNext
    // called, as doPush and doPop do, directly or through transitionEnded.
    running_ = true;
    auto operation = std::move(pending_.front());
    pending_.pop_front();
    operation();
}

void NavigationController::transitionEnded(ViewController* shown, bool animated)
{
    running_ = false;
    if (shown != nullptr && isViewLoaded())
        shown->view()->setGeometry(contentBounds());
    // The delegate hears of a transition only when isAppeared() holds.
    if (delegate_ != nullptr && shown != nullptr && isAppeared())
        delegate_->navigationControllerDidShow(*this, *shown, animated);
    runNext();
}

void NavigationController::doPush(std::unique_ptr<ViewController> controller, bool animated)
{
    ViewController* pushed = controller.get();
    ViewController* previous = topViewController();
    pushed->setParentViewController(this);
    stack_.push_back(std::move(controller));

    // The pushed screen is already the top entry, so loadView will show it.
    if (!isViewLoaded()) {
        // Nothing on screen yet: the new top shows when the stack's view is made.
        running_ = false;
        runNext();
        return;
    }

    QWidget* pushedView = pushed->view();
    pushedView->setParent(content_);
    const QRect bounds = contentBounds();
    // Appearance callbacks are sent only while the stack is appearing on screen.
    const bool onScreen = isAppearing();
    if (onScreen) {
        if (previous != nullptr)
            previous->beginAppearanceTransition(false, animated);
        pushed->beginAppearanceTransition(true, animated);
    }
    updateBar();

    QPointer<NavigationController> self(this);
    QPointer<ViewController> previousRef(previous);
    QPointer<ViewController> pushedRef(pushed);
    // Weak pointers let the finish step cope with the stack or either screen being destroyed
    // before the slide ends.
    auto finish = [self, previousRef, pushedRef, onScreen, animated]() mutable {
        if (self.isNull())
            return;
        if (!previousRef.isNull()) {
            previousRef->view()->hide();
            if (onScreen)
                previousRef->endAppearanceTransition();
        }
        if (!pushedRef.isNull() && onScreen)
            pushedRef->endAppearanceTransition();
        self->transitionEnded(pushedRef.data(), animated);
    };

    pushedView->show();
    pushedView->raise();
    if (animated) {
        // The new view starts one width to the right and slides in while the previous view moves
        // 30 % left; e.g. at 320 wide the previous view ends at x = -96.
        pushedView->setGeometry(bounds.translated(bounds.width(), 0));
        QWidget* previousView = previous != nullptr ? previous->view() : nullptr;
        animate(
            transitionDuration,
            [&](AnimationChanges& changes) {
                changes.geometry(*pushedView, bounds);
                if (previousView != nullptr)
                    changes.geometry(*previousView, bounds.translated(-bounds.width() * 3 / 10, 0));
            },
            [finish = std::move(finish)](bool) mutable { finish(); });
    } else {
        pushedView->setGeometry(bounds);
        // Even without animation the finish waits a main-queue turn, so callers see the same order
        // of events either way.
        MainQueue::main().async(std::move(finish));
    }
}

void NavigationController::doPop(bool animated, bool toRoot)
{
    // Without a loaded view the stack is trimmed with no transition; a stack of one screen is left
    // as it is.
    if (stack_.size() <= 1 || !isViewLoaded()) {
        if (stack_.size() > 1) {
            // E.g. four screens: a pop keeps three, a pop to root keeps one.
            std::size_t keep = toRoot ? 1 : stack_.size() - 1;
            while (stack_.size() > keep) {
                releaseLater(std::move(stack_.back()));
                stack_.pop_back();
            }
        }
        running_ = false;
        runNext();
        return;
    }

    ViewController* top = topViewController();
    // E.g. four screens: to root, index 0 is shown and three are removed; otherwise index 2 is
    // shown and one is removed.
    const std::size_t targetIndex = toRoot ? 0 : stack_.size() - 2;
    ViewController* below = stack_[targetIndex].get();
    // `removed` keeps the departing screens, top among them, owned until the finish step runs, so
    // top stays usable there.
    std::vector<std::unique_ptr<ViewController>> removed;
    for (std::size_t i = targetIndex + 1; i < stack_.size(); ++i)
        removed.push_back(std::move(stack_[i]));
    stack_.resize(targetIndex + 1);

    const bool onScreen = isAppearing();
    if (onScreen) {
        top->beginAppearanceTransition(false, animated);
        below->beginAppearanceTransition(true, animated);
    }
    updateBar();

    const QRect bounds = contentBounds();
    QWidget* topView = top->view();
    QWidget* belowView = below->view();
    belowView->show();
    // The leaving screen stays above the one it uncovers.
    topView->raise();
    // Screens between the target and the top one leave without a slide.
    for (const auto& controller : removed) {
        // Screens between the target and the top one leave without a slide.
        if (controller.get() != top && controller->isViewLoaded())
            controller->view()->hide();
    }

    QPointer<NavigationController> self(this);
    QPointer<ViewController> belowRef(below);
    auto finish = [self, belowRef, top, removed = std::move(removed), onScreen, animated]() mutable {
        if (self.isNull())
            return;
        top->view()->hide();
        if (onScreen)
            top->endAppearanceTransition();
        if (!belowRef.isNull() && onScreen)
            belowRef->endAppearanceTransition();
        for (auto& controller : removed) {
            // Each screen is detached from this stack before releaseLater takes it.
            controller->setParentViewController(nullptr);
            releaseLater(std::move(controller));
        }
        self->transitionEnded(belowRef.data(), animated);
    };

    if (animated) {
        // The reverse of a push: the screen below starts 30 % to the left while the top one slides
        // off to the right.
        belowView->setGeometry(bounds.translated(-bounds.width() * 3 / 10, 0));
        animate(
            transitionDuration,
            [&](AnimationChanges& changes) {
                changes.geometry(*topView, bounds.translated(bounds.width(), 0));
                changes.geometry(*belowView, bounds);
            },
            [finish = std::move(finish)](bool) mutable { finish(); });
    } else {
        belowView->setGeometry(bounds);
        MainQueue::main().async(std::move(finish));
    }
}

} // namespace lumetta
