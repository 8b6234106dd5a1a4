/*
 * Lays a dimmed overlay with a spinning indicator over a window and removes it again, finding both
 * by view tags. The static show and hide without arguments post to the main queue and act on the
 * first of Window::windows(). show(window) creates an OverlayView child that watches its window's
 * resize events to stay full size and keep the indicator centred. hide(window) deletes the overlay
 * together with its children.
 */
#include "platform/ui/LoadingOverlay.h"

#include "platform/runtime/MainQueue.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QEvent>

namespace lumetta {

namespace {

Window* firstWindow()
{
    const auto windows = Window::windows();
    return windows.empty() ? nullptr : windows.front();
}

QRect centredBox(const QRect& bounds)
{
    // A 100 × 100 box placed around the centre of `bounds`.
    return QRect(bounds.center().x() - 49, bounds.center().y() - 49, 100, 100);
}

// Keeps the overlay the size of its window.
class OverlayView : public QWidget {
public:
    explicit OverlayView(QWidget& window)
        : QWidget(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only resizes of the parent window matter; the overlay and its indicator follow the new
        // size.
        if (event->type() == QEvent::Resize && watched == parentWidget()) {
            setGeometry(parentWidget()->rect());
            if (QWidget* indicator = viewWithTag(*this, LoadingOverlay::indicatorTag))
                indicator->setGeometry(centredBox(rect()));
        }
        // Never consumes the event, so the window still handles its own resize.
        return false;
    }
};

} // namespace

void LoadingOverlay::show()
{
    MainQueue::main().async([] {
        if (Window* window = firstWindow())
            show(*window);
    });
}

void LoadingOverlay::hide()
{
    MainQueue::main().async([] {
        if (Window* window = firstWindow())
            hide(*window);
    });
}

void LoadingOverlay::show(QWidget& window)
{
    // An existing overlay makes this a no-op, so repeated shows leave one overlay.
    if (viewWithTag(window, overlayTag) != nullptr)
        return;
    auto* overlay = new OverlayView(window);
    setViewTag(*overlay, overlayTag);
    overlay->setObjectName(QStringLiteral("loadingOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground, true);
    overlay->setStyleSheet(QStringLiteral("#loadingOverlay { background-color: rgba(0, 0, 0, 128); }"));
    overlay->setGeometry(window.rect());

    // A medium indicator in a 100 x 100 frame, centred.
    auto* indicator = new ActivityIndicatorView(overlay);
    setViewTag(*indicator, indicatorTag);
    indicator->setObjectName(QStringLiteral("loadingIndicator"));
    indicator->setHidesWhenStopped(true);
    indicator->setGeometry(centredBox(window.rect()));
    indicator->startAnimating();

    overlay->show();
    // Raised so it covers siblings that were added to the window before it.
    overlay->raise();
}

void LoadingOverlay::hide(QWidget& window)
{
    // Deleting the overlay deletes the indicator it parents.
    if (QWidget* overlay = viewWithTag(window, overlayTag))
        delete overlay;
}

} // namespace lumetta
