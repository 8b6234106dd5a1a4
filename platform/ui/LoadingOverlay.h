#pragma once

#include <QWidget>

namespace lumetta {

// The application's busy indicator: a full-window view, black at 50 % opacity, holding a
// spinning activity indicator in a 100 × 100 rounded box, laid over the application's first
// window. Found again by its tag, so showing it twice adds one overlay.
class LoadingOverlay {
public:
    static constexpr int overlayTag = 1200;
    static constexpr int indicatorTag = 100;

    // Any thread: the work hops to the main queue and acts on the first window (Window::windows()).
    // Nothing happens when there is no window.
    static void show();
    static void hide();

    // Main thread, on a given window.
    static void show(QWidget& window);
    static void hide(QWidget& window);
};

} // namespace lumetta
