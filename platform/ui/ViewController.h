#pragma once

#include "platform/runtime/MainQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace lumetta {

class NavigationController;
class PresentationController;
class ViewControllerTransitioningDelegate;
class Window;

enum class ModalPresentationStyle {
    fullScreen, // the presenting screens leave the window while it shows (they disappear)
    overFullScreen, // the presenting screens stay beneath it (no appearance calls for them)
    custom, // as overFullScreen, laid out and animated by the transitioning delegate
};

enum class ModalTransitionStyle {
    coverVertical, // slides up from the bottom, and back down
    crossDissolve, // fades in and out
};

// A screen: a controller that owns one view, loaded on first access, with the lifecycle the
// phone's screens have. Subclasses override loadView() (to build or load their view) and the
// lifecycle hooks.
//
// Accessibility: a view without an accessible name of its own is given the screen's class name
// when it loads, so automation finds every screen the same way.
//
// Lifecycle: viewDidLoad() runs once, the first time view() is asked for. Appearance hooks run
// in pairs: viewWillAppear/viewDidAppear when the screen comes on screen (window root, pushed,
// popped to, presented, uncovered by a full-screen dismissal), viewWillDisappear/
// viewDidDisappear when it leaves. The "did" hooks run when the transition has ended, always
// from a later main-queue task than the call that started it (also without animation).
//
// Ownership: a screen is owned by whoever holds it: a window (its root), a navigation stack (its
// screens), or the screen that presents it. A screen that is popped, dismissed or replaced is
// destroyed in a later main-queue task, after its viewDidDisappear, never under its caller's feet.
// Hold other screens weakly with QPointer.
//
// Main thread only.
class ViewController : public QObject {
    Q_OBJECT
public:
    using Completion = std::move_only_function<void()>;

    // Duration of animated presentations and dismissals.
    static constexpr Seconds presentationDuration { 0.4 };

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    QWidget* view();
    bool isViewLoaded() const { return didLoad_ && !view_.isNull(); }
    void loadViewIfNeeded() { view(); }
    // Gives the screen its view before it is loaded (a view made from an interface file by a
    // factory); the first view() call then runs viewDidLoad() on it. Ignored once a view exists.
    void setView(std::unique_ptr<QWidget> view);

    QString title() const { return title_; }
    void setTitle(const QString& title);

    // The unqualified class name ("HomeController"): names the screen's interface file.
    QString className() const;

    ViewController* parentViewController() const { return parent_; }
    // The nearest navigation stack holding this screen, if any.
    NavigationController* navigationController() const;
    // The screen this one (or the container holding it) presents, if any.
    ViewController* presentedViewController() const;
    // The screen that presents this one (for a screen inside a presented container, the screen
    // that presents the container).
    ViewController* presentingViewController() const;

    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
    // Supplies the presentation when the modal style is `custom` (without one, custom presents
    // as overFullScreen). Held weakly.
    ViewControllerTransitioningDelegate* transitioningDelegate() const;
    void setTransitioningDelegate(ViewControllerTransitioningDelegate* delegate);
    // The controller of this screen's custom presentation, from its start until the screen is
    // destroyed; null for the other styles.
    PresentationController* presentationController() const { return presentationController_.get(); }

    // Presents `controller` over this screen (a screen inside a navigation stack presents from
    // the stack), sliding it up when animated. The completion runs after its viewDidAppear.
    // While this screen already presents one, or a transition of it is running, the request is
    // refused with a warning and `controller` is released.
    void present(std::unique_ptr<ViewController> controller, bool animated, Completion completion = {});
    // Dismisses the screen this one presents, or, when it presents none, this screen itself
    // (with everything it presents). The completion runs after the dismissed screens'
    // viewDidDisappear; with nothing to dismiss it runs on the next main-queue turn.
    void dismiss(bool animated, Completion completion = {});
    // Takes this presented screen out of its presenter without a transition or appearance
    // calls: it stays on screen, and the caller owns it (to make it a window's root).
    // Returns null when this screen is not presented.
    std::unique_ptr<ViewController> detachFromPresentingViewController();

    // Appearance state; containers and transitions call begin/end to drive the hooks. Repeated
    // calls in the same direction are ignored, so each hook runs once per transition.
    bool isAppearing() const; // will-appear or appeared
    bool isAppeared() const;
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // Containers adopt and release their children through this.
    void setParentViewController(ViewController* parent) { parent_ = parent; }

    // The child a top-most lookup follows (a navigation stack's visible screen), if any.
    virtual ViewController* childForTopMostLookup() const { return nullptr; }

protected:
    // Makes the view; called once. The default is an empty widget.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // Children that receive this screen's appearance calls (a container's visible screen).
    virtual std::vector<ViewController*> appearanceChildren() const { return {}; }

private:
    enum class Appearance { disappeared, willAppear, appeared, willDisappear };

    ViewController& presentationOwner();
    QWidget* presentationHost();
    void finishPresentation(bool animated, Completion completion);
    bool usesCustomPresentation() const;
    void presentCustom(ViewController& presented, bool animated, Completion completion);

    QPointer<QWidget> view_;
    bool didLoad_ = false; // viewDidLoad has run for view_
    QString title_;
    ViewController* parent_ = nullptr;
    ViewController* presenting_ = nullptr;
    std::unique_ptr<ViewController> presented_;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::fullScreen;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::coverVertical;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    bool transitioning_ = false;
    bool coveredByPresentation_ = false; // a full-screen presentation made this screen disappear
    std::vector<QPointer<ViewController>> transitionChildren_;
    QPointer<ViewControllerTransitioningDelegate> transitioningDelegate_;
    std::unique_ptr<PresentationController> presentationController_;
};

// Destroys a screen from a later main-queue task, so a screen that is removed while one of its
// own calls is running is not deleted under it.
void releaseLater(std::unique_ptr<ViewController> controller);

// Ends editing in `view`: the focused widget inside it loses focus.
void endEditing(QWidget* view);

} // namespace lumetta
