#pragma once

#include <QEvent>
#include <QPointF>
#include <functional>

struct wl_seat;
struct wl_pointer;
struct wl_touch;
struct wl_surface;

namespace lumetta::osk {

// The seat's pointer and touch screen over the keyboard's surface, as mouse events in the
// surface's logical coordinates: the left button (and the first finger of a touch, which a
// keyboard treats the same) presses, moves and releases. Other buttons, other fingers and axes
// are ignored. Devices come and go with the seat's capabilities.
//
// Main thread only; the seat outlives it. `surface` names the keyboard's current surface (null
// while hidden): events over any other surface are dropped.
class PointerInput {
public:
    using Deliver = std::function<void(QEvent::Type type, QPointF position, Qt::MouseButtons buttons)>;

    PointerInput(wl_seat* seat, std::function<wl_surface*()> surface, Deliver deliver);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

private:
    struct Listeners;
    friend struct Listeners;
    void capabilities(std::uint32_t caps);

    wl_seat* seat_;
    std::function<wl_surface*()> surface_;
    Deliver deliver_;
    wl_pointer* pointer_ = nullptr;
    wl_touch* touch_ = nullptr;
    bool pointerOver_ = false;
    QPointF pointerAt_;
    bool pressed_ = false;
    bool touching_ = false;
    std::int32_t touchId_ = -1;
    QPointF touchAt_;
};

} // namespace lumetta::osk
