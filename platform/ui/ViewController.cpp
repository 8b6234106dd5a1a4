/*
 * Gives each screen a view made on first use, and drives its paired appearance hooks and its modal
 * presentations. Presentation state lives on the presentation owner, the top of a screen's parent_
 * chain. The owner owns the presented screen through presented_, and that screen points back
 * through presenting_, so nested presentations form a chain that dismiss() walks. present() and
 * dismiss() set transitioning_ on the presenter and clear it in a finish callback. That callback
 * runs after an animation or from a later main-queue task, and ends the appearance transitions
 * that were begun synchronously.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentationController.h"

#include <QApplication>
#include <QDebug>

namespace lumetta {

ViewController::ViewController() = default;

// Presented screens are released before this screen's view is deleted. view_ is a QPointer, so a
// view already destroyed by its parent widget reads as null here, and deleting null does nothing.
ViewController::~ViewController()
{
    presented_.reset();
    delete view_.data();
    presentationController_.reset();
}

// The view is made on the first call: loadView() may set one, and when it leaves none an empty
// widget is used, so the result is never null. didLoad_ is set before viewDidLoad(), so a view()
// call from inside that hook returns the view instead of loading again.
QWidget* ViewController::view()
{
    // A view given beforehand (a storyboard's scene) is loaded too: it still gets its viewDidLoad.
    if (view_.isNull() || !didLoad_) {
        if (view_.isNull())
            loadView();
        if (view_.isNull())
            setView(std::make_unique<QWidget>());
        // Automation and screen readers find a screen by its class name unless it names itself.
        if (view_->accessibleName().isEmpty())
            view_->setAccessibleName(className());
        didLoad_ = true;
        viewDidLoad();
    }
    return view_.data();
}

void ViewController::setView(std::unique_ptr<QWidget> view)
{
    // A null view, or any view once one exists, is refused, and the unique_ptr argument deletes
    // the refused widget on return.
    if (!view_.isNull() || !view)
        return;
    // After release the widget is owned by its Qt parent or by the destructor's delete; view_ goes
    // null if the widget is destroyed elsewhere.
    view_ = view.release();
}

void ViewController::loadView()
{
    setView(std::make_unique<QWidget>());
}

void ViewController::setTitle(const QString& title)
{
    title_ = title;
}

// For "lumetta::HomeController" the last "::" is at index 7, so mid(9) gives "HomeController"; a
// name without "::" is returned whole.
QString ViewController::className() const
{
    const QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon < 0 ? name : name.mid(colon + 2);
}

// The search starts at the parent, so a navigation controller is never its own
// navigationController().
NavigationController* ViewController::navigationController() const
{
    for (ViewController* p = parent_; p != nullptr; p = p->parent_) {
        if (auto* navigation = qobject_cast<NavigationController*>(p))
            return navigation;
    }
    return nullptr;
}

// This is the outermost container in the parent_ chain. present() and dismiss() keep presented_
// and transitioning_ on it, so a screen inside a container presents through the container.
ViewController& ViewController::presentationOwner()
{
    ViewController* owner = this;
    while (owner->parent_ != nullptr)
        owner = owner->parent_;
    return *owner;
}

// The const_cast is needed only because presentationOwner() is non-const; nothing is modified.
ViewController* ViewController::presentedViewController() const
{
    return const_cast<ViewController*>(this)->presentationOwner().presented_.get();
}

ViewController* ViewController::presentingViewController() const
{
    return const_cast<ViewController*>(this)->presentationOwner().presenting_;
}

// Presented views are laid over the owner's top-level widget rather than its own view, so they
// cover the whole window.
QWidget* ViewController::presentationHost()
{
    return view()->window();
}

bool ViewController::isAppearing() const
{
    return appearance_ == Appearance::willAppear || appearance_ == Appearance::appeared;
}

bool ViewController::isAppeared() const
{
    return appearance_ == Appearance::appeared;
}

// A repeated call in the same direction returns before touching any state. A call in the other
// direction switches the transition: for example, willAppear followed by begin(false) becomes
// willDisappear.
void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    if (isAppearing) {
        if (this->isAppearing())
            return;
        // Loading the view first means viewDidLoad has run and the view exists before
        // viewWillAppear.
        loadViewIfNeeded();
        appearance_ = Appearance::willAppear;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappeared || appearance_ == Appearance::willDisappear)
            return;
        appearance_ = Appearance::willDisappear;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children are captured as QPointers at begin time. The same set then gets the matching end
    // call even if appearanceChildren() changes meanwhile, and children destroyed in between are
    // skipped.
    transitionChildren_.clear();
    for (ViewController* child : appearanceChildren())
        transitionChildren_.emplace_back(child);
    for (const auto& child : transitionChildren_) {
        if (!child.isNull())
            child->beginAppearanceTransition(isAppearing, animated);
    }
}

// Without a begun transition nothing runs, not even for the children. The "did" hook receives the
// animated flag that was stored at begin.
void ViewController::endAppearanceTransition()
{
    if (appearance_ == Appearance::willAppear) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::willDisappear) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // The list is moved out before the children run. A nested begin on this screen from one of
    // their hooks then fills a fresh list instead of the one being iterated.
    auto children = std::move(transitionChildren_);
    transitionChildren_.clear();
    for (const auto& child : children) {
        if (!child.isNull())
            child->endAppearanceTransition();
    }
}

void ViewController::present(std::unique_ptr<ViewController> controller, bool animated, Completion completion)
{
    if (!controller)
        return;
    ViewController& owner = presentationOwner();
    // Each owner holds one presentation at a time. A refused controller is destroyed from a later
    // task, and its completion is dropped without being called.
    if (owner.presented_ || owner.transitioning_) {
        qWarning().noquote() << "Attempt to present" << controller->className() << "on" << owner.className()
                             << "which is already presenting";
        releaseLater(std::move(controller));
        return;
    }

    // Ownership moves to the owner before any hook runs, so the owner's presentedViewController()
    // already answers during the presented screen's viewWillAppear.
    ViewController* presented = controller.get();
    presented->presenting_ = &owner;
    owner.presented_ = std::move(controller);
    owner.transitioning_ = true;
    // Custom presentations leave here, handing the completion to presentCustom().
    if (presented->usesCustomPresentation()) {
        owner.presentCustom(*presented, animated, std::move(completion));
        return;
    }

    QWidget* host = owner.presentationHost();
    QWidget* view = presented->view();
    const QRect bounds = host->rect();
    view->setParent(host);

    // Appearance calls are made only while the owner is on screen, and the owner disappears only
    // for fullScreen. coveredByPresentation_ records that case so dismiss() can make the owner
    // appear again.
    const bool onScreen = owner.isAppearing();
    const bool covers = presented->modalPresentationStyle() == ModalPresentationStyle::fullScreen;
    owner.coveredByPresentation_ = covers && onScreen;
    if (owner.coveredByPresentation_)
        owner.beginAppearanceTransition(false, animated);
    if (onScreen)
        presented->beginAppearanceTransition(true, animated);

    QPointer<ViewController> ownerRef(&owner);
    // The owner is held weakly, so if it is destroyed first nothing is touched and the completion
    // never runs. Order: the owner is hidden and gets its viewDidDisappear, then the presented
    // screen gets viewDidAppear, then the completion runs.
    auto finish = [ownerRef, completion = std::move(completion)]() mutable {
        if (ownerRef.isNull())
            return;
        ownerRef->transitioning_ = false;
        if (ownerRef->coveredByPresentation_) {
            if (!ownerRef->view_.isNull())
                ownerRef->view_->hide();
            ownerRef->endAppearanceTransition();
        }
        if (ownerRef->presented_)
            ownerRef->presented_->endAppearanceTransition();
        if (completion)
            completion();
    };

    if (animated) {
        const bool fades = presented->modalTransitionStyle() == ModalTransitionStyle::crossDissolve;
        // With bounds 0,0 390×844, the slide starts at y 844, just below the host, and animates to
        // y 0; the fade starts in place at alpha 0.
        view->setGeometry(fades ? bounds : bounds.translated(0, bounds.height()));
        if (fades)
            setAlpha(*view, 0.0);
        view->show();
        view->raise();
        animate(
            presentationDuration,
            [view, bounds, fades](AnimationChanges& changes) {
                if (fades)
                    changes.alpha(*view, 1.0);
                else
                    changes.geometry(*view, bounds);
            },
            [finish = std::move(finish)](bool) mutable { finish(); });
    } else {
        view->setGeometry(bounds);
        view->show();
        view->raise();
        // Without animation, the "did" hooks and the completion still wait for a later main-queue
        // task, as on the animated path.
        MainQueue::main().async(std::move(finish));
    }
}

void ViewController::dismiss(bool animated, Completion completion)
{
    ViewController& owner = presentationOwner();
    // The presenter is the owner when it presents something, and otherwise the screen presenting
    // the owner, so dismiss() on a presented screen removes that screen. When there is neither,
    // only the completion runs.
    ViewController* presenter = owner.presented_ ? &owner : owner.presenting_;
    if (presenter == nullptr) {
        if (completion)
            MainQueue::main().async(std::move(completion));
        return;
    }
    if (presenter->transitioning_) {
        qWarning().noquote() << "Attempt to dismiss from" << presenter->className()
                             << "while a presentation or dismissal is in progress";
        return;
    }
    presenter->transitioning_ = true;

    // The chain runs from the screen the presenter presents to the last one presented, which is
    // the only one animated.
    std::vector<ViewController*> chain;
    for (ViewController* p = presenter->presented_.get(); p != nullptr; p = p->presented_.get())
        chain.push_back(p);
    ViewController* top = chain.back();

    // Disappearance begins deepest first, so each screen starts leaving before the screen it sits
    // on.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->beginAppearanceTransition(false, animated);
    const bool uncovers = presenter->coveredByPresentation_;
    // A presenter hidden by a fullScreen presentation is shown again and begins appearing before
    // the animation starts.
    if (uncovers) {
        if (!presenter->view_.isNull())
            presenter->view_->show();
        presenter->beginAppearanceTransition(true, animated);
    }
    // Screens between the presenter and the top one leave at once; only the top one slides.
    for (ViewController* p : chain) {
        if (p != top && p->isViewLoaded())
            p->view()->hide();
    }

    QPointer<ViewController> presenterRef(presenter);
    QPointer<ViewController> topRef(top);
    auto finish
        = [presenterRef, topRef, uncovers, completion = std::move(completion)](bool completed) mutable {
              if (presenterRef.isNull())
                  return;
              ViewController* presenting = presenterRef.data();
              presenting->transitioning_ = false;
              // A cancelled custom dismissal reverses the appearance calls without animation, so
              // each screen's hooks stay paired, and presented_ is kept.
              if (!topRef.isNull() && topRef->presentationController_) {
                  PresentationController* controller = topRef->presentationController_.get();
                  controller->dismissalTransitionDidEnd(completed);
                  if (!completed) {
                      // A cancelled dismissal: the screen stays presented and on screen.
                      if (uncovers) {
                          presenting->beginAppearanceTransition(false, false);
                          presenting->endAppearanceTransition();
                      }
                      topRef->beginAppearanceTransition(true, false);
                      topRef->endAppearanceTransition();
                      return;
                  }
                  if (!controller->container_.isNull())
                      controller->container_->hide();
              }
              presenting->coveredByPresentation_ = false;
              // presented_ is moved out before the hooks run, so presentedViewController() is
              // already null during viewDidDisappear. The leaving screens end deepest first, and
              // the whole chain goes with dismissed through releaseLater().
              std::unique_ptr<ViewController> dismissed = std::move(presenting->presented_);
              if (dismissed) {
                  std::vector<ViewController*> leaving;
                  for (ViewController* p = dismissed.get(); p != nullptr; p = p->presented_.get())
                      leaving.push_back(p);
                  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
                      if ((*it)->isViewLoaded())
                          (*it)->view()->hide();
                      (*it)->endAppearanceTransition();
                  }
                  dismissed->presenting_ = nullptr;
                  releaseLater(std::move(dismissed));
              }
              if (uncovers)
                  presenting->endAppearanceTransition();
              if (completion)
                  completion();
          };

    // A custom presentation is dismissed by the delegate's animator when animated and one is
    // supplied; otherwise finish(true) runs from a later task. The TransitionContext callback is
    // how the animator reports completion or cancellation.
    if (PresentationController* controller = top->presentationController_.get()) {
        ViewControllerAnimatedTransitioning* animator = nullptr;
        if (animated && !top->transitioningDelegate_.isNull())
            animator = top->transitioningDelegate_->animationControllerForDismissed(*top);
        controller->dismissalTransitionWillBegin();
        if (animator != nullptr) {
            controller->context_ = std::make_unique<TransitionContext>(controller->container_.data(), true,
                [finish = std::move(finish)](bool completed) mutable { finish(completed); });
            animator->animateTransition(*controller->context_);
        } else {
            MainQueue::main().async([finish = std::move(finish)]() mutable { finish(true); });
        }
        return;
    }

    QWidget* view = top->view();
    // This reverses present(): the view slides down by its own height or fades to alpha 0, and
    // finish hides it.
    if (animated) {
        const QRect from = view->geometry();
        const bool fades = top->modalTransitionStyle() == ModalTransitionStyle::crossDissolve;
        animate(
            presentationDuration,
            [view, from, fades](AnimationChanges& changes) {
                if (fades)
                    changes.alpha(*view, 0.0);
                else
                    changes.geometry(*view, from.translated(0, from.height()));
            },
            [finish = std::move(finish)](bool) mutable { finish(true); });
    } else {
        MainQueue::main().async([finish = std::move(finish)]() mutable { finish(true); });
    }
}

std::unique_ptr<ViewController> ViewController::detachFromPresentingViewController()
{
    ViewController* presenter = presenting_;
    // Only a screen its presenter still owns can be detached. transitioning_ is cleared so the
    // presenter can present again at once.
    if (presenter == nullptr || presenter->presented_.get() != this)
        return nullptr;
    std::unique_ptr<ViewController> owned = std::move(presenter->presented_);
    presenter->transitioning_ = false;
    presenting_ = nullptr;
    return owned;
}

void releaseLater(std::unique_ptr<ViewController> controller)
{
    if (!controller)
        return;
    // The task's lambda owns the controller until it runs, so the screen outlives the current call
    // stack.
    MainQueue::main().async([controller = std::move(controller)]() mutable { controller.reset(); });
}

void endEditing(QWidget* view)
{
    QWidget* focused = QApplication::focusWidget();
    // Focus is cleared only when the focused widget is the view itself or inside it.
    if (view != nullptr && focused != nullptr && (focused == view || view->isAncestorOf(focused)))
        focused->clearFocus();
}

} // namespace lumetta
