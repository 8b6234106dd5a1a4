/*
 * Implements the transition context, the base presentation controller and the custom presentation
 * path of ViewController. presentCustom gets a controller from the presented screen's
 * transitioning delegate, or the base one when it returns none. It then builds a container widget
 * over the presentation host, owned through that controller, and runs the will-begin hook. Next it
 * either hands a TransitionContext to an animator or places the view at once and finishes on a
 * later main-queue turn. The shared finish callback clears the owner's transitioning flag and runs
 * the did-end hook; on success it ends appearance and calls the completion, on cancel it takes the
 * presented screen back.
 */
#include "platform/ui/PresentationController.h"

#include "platform/ui/ViewController.h"

namespace lumetta {

TransitionContext::TransitionContext(
    QWidget* containerView, bool animated, std::move_only_function<void(bool)> complete)
    : container_(containerView)
    , animated_(animated)
    , complete_(std::move(complete))
{
}

void TransitionContext::completeTransition(bool didComplete)
{
    if (!complete_)
        return;
    // The callback is taken out before it is called, so a completeTransition made from inside it
    // finds nothing and returns; the reset makes the moved-from function surely empty.
    auto complete = std::move(complete_);
    complete_ = nullptr;
    complete(didComplete);
}

PresentationController::PresentationController(
    ViewController* presentedViewController, ViewController* presentingViewController)
    : presented_(presentedViewController)
    , presenting_(presentingViewController)
{
}

PresentationController::~PresentationController()
{
    // The container is a child of the presentation host, so deleting it here takes it off screen;
    // if Qt already destroyed it, the QPointer is null and the delete does nothing.
    delete container_.data();
}

QWidget* PresentationController::presentedView() const
{
    return presented_.isNull() ? nullptr : presented_->view();
}

QRect PresentationController::frameOfPresentedViewInContainerView() const
{
    return container_.isNull() ? QRect() : container_->rect();
}

ViewControllerTransitioningDelegate* ViewController::transitioningDelegate() const
{
    return transitioningDelegate_.data();
}

void ViewController::setTransitioningDelegate(ViewControllerTransitioningDelegate* delegate)
{
    transitioningDelegate_ = delegate;
}

bool ViewController::usesCustomPresentation() const
{
    return modalPresentationStyle_ == ModalPresentationStyle::custom && !transitioningDelegate_.isNull();
}

// The owner (this) has already taken `presented` and marked itself transitioning.
void ViewController::presentCustom(ViewController& presented, bool animated, Completion completion)
{
    ViewControllerTransitioningDelegate* delegate = presented.transitioningDelegate_.data();
    // A null result falls back to the base controller, whose frame is the whole container.
    presented.presentationController_ = delegate->presentationController(presented, this);
    if (!presented.presentationController_)
        presented.presentationController_ = std::make_unique<PresentationController>(&presented, this);
    PresentationController* controller = presented.presentationController_.get();

    QWidget* host = presentationHost();
    auto* container = new QWidget(host);
    container->setObjectName(QStringLiteral("transitionContainer"));
    container->setGeometry(host->rect());
    container->show();
    container->raise();
    controller->container_ = container;

    // The animator is chosen before the hooks run, so the controller knows how it will present.
    ViewControllerAnimatedTransitioning* animator
        = animated ? delegate->animationControllerForPresented(presented, *this) : nullptr;
    // Appearance calls go to the presented screen only when the owner is itself on screen.
    const bool onScreen = isAppearing();
    coveredByPresentation_ = false;
    if (onScreen)
        presented.beginAppearanceTransition(true, animated);
    controller->presentationTransitionWillBegin();

    // Held weakly: if the owner is destroyed before the transition ends, finish does nothing, and
    // a destroyed controller only skips its did-end hook.
    QPointer<ViewController> ownerRef(this);
    QPointer<PresentationController> controllerRef(controller);
    auto finish = [ownerRef, controllerRef, completion = std::move(completion)](bool completed) mutable {
        if (ownerRef.isNull())
            return;
        ownerRef->transitioning_ = false;
        if (!controllerRef.isNull())
            controllerRef->presentationTransitionDidEnd(completed);
        if (completed) {
            if (ownerRef->presented_)
                ownerRef->presented_->endAppearanceTransition();
            if (completion)
                completion();
            return;
        }
        // Cancelled: the presented screen leaves as if it had never come.
        std::unique_ptr<ViewController> removed = std::move(ownerRef->presented_);
        if (!removed)
            return;
        removed->beginAppearanceTransition(false, false);
        removed->endAppearanceTransition();
        if (!controllerRef.isNull() && !controllerRef->container_.isNull())
            controllerRef->container_->hide();
        removed->presenting_ = nullptr;
        // Released later, not now: the context running this callback belongs to the controller,
        // which belongs to the presented screen, so destroying it here would destroy the context
        // mid-call.
        releaseLater(std::move(removed));
    };

    if (animator != nullptr) {
        // The context replaces any earlier one held by the controller and keeps finish alive until
        // the animator completes it.
        controller->context_ = std::make_unique<TransitionContext>(container, true, std::move(finish));
        if (auto* interactive = delegate->interactionControllerForPresentation(*animator))
            interactive->startInteractiveTransition(*controller->context_);
        else
            animator->animateTransition(*controller->context_);
        return;
    }
    QWidget* view = presented.view();
    view->setParent(container);
    view->setGeometry(controller->frameOfPresentedViewInContainerView());
    view->show();
    // Queued so the completion never runs before presentCustom has returned, even without an
    // animator.
    MainQueue::main().async([finish = std::move(finish)]() mutable { finish(true); });
}

} // namespace lumetta
