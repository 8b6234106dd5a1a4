/*
 * Keeps each top-level Window's root screen filling its area, and drives the root's appearance
 * hooks when the root is replaced or the window is shown. A creation counter gives windows() a
 * stable order, which keyWindow() relies on. resizeEvent() follows the chain of presented screens
 * from the root to resize each one. The free functions find the top-most screen from a given root
 * or from the key window.
 */
#include "platform/ui/Window.h"

#include "platform/ui/PresentationController.h"

#include <QApplication>
#include <algorithm>
#include <atomic>

namespace lumetta {

namespace {

quint64 nextWindowOrder()
{
    static std::atomic<quint64> order { 0 };
    // The counter starts at 1 for the first window, so earlier windows always sort first.
    return ++order;
}

} // namespace

Window::Window(QWidget* parent)
    : QWidget(parent)
    , order_(nextWindowOrder())
{
    setObjectName(QStringLiteral("window"));
}

Window::~Window()
{
    // The root's views are children of this widget: release the screens while they exist.
    root_.reset();
}

void Window::setRootViewController(std::unique_ptr<ViewController> root)
{
    // The old root is moved out first, so root_ already names the new screen while the hooks run.
    // The old root's viewDidDisappear and destruction come from a later task, together with the
    // new root's viewDidAppear.
    std::unique_ptr<ViewController> old = std::move(root_);
    root_ = std::move(root);
    const bool onScreen = isVisible();

    if (root_) {
        QWidget* view = root_->view();
        if (view->parentWidget() != this)
            view->setParent(this);
        view->setGeometry(rect());
        view->show();
        view->raise();
    }
    if (onScreen) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (root_)
            root_->beginAppearanceTransition(true, false);
    }
    if (old && old->isViewLoaded())
        old->view()->hide();

    QPointer<ViewController> rootRef(root_.get());
    MainQueue::main().async([old = std::move(old), rootRef, onScreen]() mutable {
        if (onScreen) {
            if (old)
                old->endAppearanceTransition();
            if (!rootRef.isNull())
                rootRef->endAppearanceTransition();
        }
        old.reset();
    });
}

void Window::makeKeyAndVisible()
{
    // Every window's key flag is cleared, this one included, before this window's is set, so only
    // one window is key.
    for (Window* window : windows())
        window->key_ = false;
    key_ = true;
    show();
    if (!root_)
        return;
    root_->view()->setGeometry(rect());
    // A root that is already appearing is not begun again, so repeated calls give a single
    // viewWillAppear.
    if (root_->isAppearing())
        return;
    root_->beginAppearanceTransition(true, false);
    QPointer<ViewController> rootRef(root_.get());
    MainQueue::main().async([rootRef] {
        if (!rootRef.isNull())
            rootRef->endAppearanceTransition();
    });
}

std::vector<Window*> Window::windows()
{
    std::vector<Window*> result;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget))
            result.push_back(window);
    }
    // topLevelWidgets() gives no order, so the windows are sorted by creation.
    std::sort(result.begin(), result.end(), [](Window* a, Window* b) { return a->order_ < b->order_; });
    return result;
}

Window* Window::keyWindow()
{
    for (Window* window : windows()) {
        if (window->isKeyWindow())
            return window;
    }
    return nullptr;
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The loop visits the root, then each screen it presents in turn, and stops when a screen
    // presents nothing.
    for (ViewController* screen = root_.get(); screen != nullptr;
         screen = screen->presentedViewController()) {
        if (PresentationController* controller = screen->presentationController()) {
            // A custom presentation lays out its own view in the container.
            if (QWidget* container = controller->containerView()) {
                container->setGeometry(rect());
                controller->viewWillTransitionToSize(size());
            }
        } else if (screen->isViewLoaded()) {
            screen->view()->setGeometry(rect());
        }
    }
}

ViewController* topMostViewController(ViewController* root)
{
    if (root == nullptr)
        return nullptr;
    // A container's visible child is followed before any presentation, so a root with such a child
    // follows only the child.
    if (ViewController* child = root->childForTopMostLookup())
        return topMostViewController(child);
    if (ViewController* presented = root->presentedViewController())
        return topMostViewController(presented);
    return root;
}

ViewController* topMostPresentedViewController()
{
    Window* window = Window::keyWindow();
    if (window == nullptr)
        return nullptr;
    ViewController* top = window->rootViewController();
    // Unlike topMostViewController(), this follows only presentations, never a container's
    // children.
    while (top != nullptr && top->presentedViewController() != nullptr)
        top = top->presentedViewController();
    return top;
}

} // namespace lumetta
