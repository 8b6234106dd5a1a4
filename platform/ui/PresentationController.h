#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/ui/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>

namespace lumetta {

// The state of one custom presentation or dismissal, handed to its animator: the container view
// the transition happens in, and the call that ends it. completeTransition() runs once; later
// calls are ignored. Owned by the presentation controller (until its next transition); hold it
// weakly with QPointer. Main thread only.
class TransitionContext : public QObject {
    Q_OBJECT
public:
    TransitionContext(QWidget* containerView, bool animated, std::move_only_function<void(bool)> complete);

    QWidget* containerView() const { return container_; }
    bool isAnimated() const { return animated_; }
    // `didComplete` false cancels: a presentation is undone, a dismissal leaves the screen in place.
    void completeTransition(bool didComplete);

private:
    QPointer<QWidget> container_;
    bool animated_;
    std::move_only_function<void(bool)> complete_;
};

// Runs a custom transition: places and moves the views in the context's container, then calls
// completeTransition().
class ViewControllerAnimatedTransitioning {
public:
    virtual Seconds transitionDuration(TransitionContext& context) = 0;
    virtual void animateTransition(TransitionContext& context) = 0;

protected:
    ~ViewControllerAnimatedTransitioning() = default;
};

// Runs a custom presentation that the user may steer while it runs.
class ViewControllerInteractiveTransitioning {
public:
    virtual void startInteractiveTransition(TransitionContext& context) = 0;

protected:
    ~ViewControllerInteractiveTransitioning() = default;
};

// The object that manages a custom presentation (modal style `custom`) from its start to the end
// of its dismissal. The platform makes a container view over the presenting window, owns it
// through this controller and calls the hooks in order: presentationTransitionWillBegin, (the
// animator, or without one the presented view placed at frameOfPresentedViewInContainerView),
// presentationTransitionDidEnd; later dismissalTransitionWillBegin, dismissalTransitionDidEnd.
// viewWillTransitionToSize runs when the window (and so the container) is resized.
//
// Owned by the presented screen; lives as long as it does. Main thread only.
class PresentationController : public QObject {
    Q_OBJECT
public:
    PresentationController(ViewController* presentedViewController, ViewController* presentingViewController);
    ~PresentationController() override;

    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    // Present from the start of the presentation until the end of the dismissal.
    QWidget* containerView() const { return container_; }
    // The presented screen's view (loaded if needed); null when the screen is gone.
    QWidget* presentedView() const;

    virtual QRect frameOfPresentedViewInContainerView() const;
    virtual void presentationTransitionWillBegin() { }
    virtual void presentationTransitionDidEnd(bool completed) { Q_UNUSED(completed) }
    virtual void dismissalTransitionWillBegin() { }
    virtual void dismissalTransitionDidEnd(bool completed) { Q_UNUSED(completed) }
    // The container has been resized to `size`.
    virtual void viewWillTransitionToSize(QSize size) { Q_UNUSED(size) }

private:
    friend class ViewController;

    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    QPointer<QWidget> container_;
    std::unique_ptr<TransitionContext> context_;
};

// Supplies a custom presentation: a screen whose modal style is `custom` and that has one of
// these as its transitioning delegate is presented through the controller and animators it
// returns. Held weakly by the screen (the caller keeps it alive). Animators are not owned by the
// platform: they must live until their transition completes (usually the presentation
// controller itself). Without an animator, or for an unanimated transition, the platform places
// or removes the view at once.
class ViewControllerTransitioningDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::unique_ptr<PresentationController> presentationController(
        ViewController& presented, ViewController* presenting)
        = 0;
    virtual ViewControllerAnimatedTransitioning* animationControllerForPresented(
        ViewController& presented, ViewController& presenting)
    {
        Q_UNUSED(presented)
        Q_UNUSED(presenting)
        return nullptr;
    }
    virtual ViewControllerAnimatedTransitioning* animationControllerForDismissed(ViewController& dismissed)
    {
        Q_UNUSED(dismissed)
        return nullptr;
    }
    virtual ViewControllerInteractiveTransitioning* interactionControllerForPresentation(
        ViewControllerAnimatedTransitioning& animator)
    {
        Q_UNUSED(animator)
        return nullptr;
    }
};

} // namespace lumetta
