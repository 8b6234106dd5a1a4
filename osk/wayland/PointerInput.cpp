/*
 * Turns a wl_seat's pointer and touch events into mouse-style press, move and release events,
 * given to the deliver callback, for the surface that the surface callback returns. The
 * constructor listens on the seat, and capabilities() gets or releases the wl_pointer and wl_touch
 * as the seat announces or withdraws them. The static C callbacks in Listeners get the
 * PointerInput back from the listener data pointer. Pointer state (pointerOver_, pointerAt_,
 * pressed_) and touch state (touching_, touchId_, touchAt_) are kept apart. Touch follows one
 * finger at a time.
 */
#include "osk/wayland/PointerInput.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace lumetta::osk {

// A nested struct, so its static callbacks can reach the private state.
struct PointerInput::Listeners {
    static PointerInput& self(void* data) { return *static_cast<PointerInput*>(data); }

    static void seatCapabilities(void* data, wl_seat*, uint32_t caps) { self(data).capabilities(caps); }
    static void seatName(void*, wl_seat*, const char*) { }

    static void enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
    {
        auto& s = self(data);
        // The surface is asked for on each enter; a null surface never counts as ours.
        s.pointerOver_ = surface != nullptr && surface == s.surface_();
        s.pointerAt_ = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void leave(void* data, wl_pointer*, uint32_t, wl_surface*)
    {
        auto& s = self(data);
        // A press that leaves the surface ends there, as a release outside the key.
        if (s.pressed_ && s.pointerOver_) {
            s.pressed_ = false;
            s.deliver_(QEvent::MouseButtonRelease, QPointF(-1, -1), Qt::NoButton);
        }
        s.pointerOver_ = false;
    }
    static void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
    {
        auto& s = self(data);
        // The position is kept even off the surface, but a move is delivered only while the
        // pointer is over it.
        s.pointerAt_ = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
        if (s.pointerOver_)
            s.deliver_(QEvent::MouseMove, s.pointerAt_, s.pressed_ ? Qt::LeftButton : Qt::NoButton);
    }
    static void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state)
    {
        auto& s = self(data);
        // Only the left button counts, and only over the keyboard; other buttons and presses
        // outside it are ignored.
        if (button != BTN_LEFT || !s.pointerOver_)
            return;
        s.pressed_ = state == WL_POINTER_BUTTON_STATE_PRESSED;
        s.deliver_(s.pressed_ ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, s.pointerAt_,
            s.pressed_ ? Qt::LeftButton : Qt::NoButton);
    }
    // Empty handlers still fill their slots, because the listener table must have every entry.
    static void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) { }
    static void frame(void*, wl_pointer*) { }
    static void axisSource(void*, wl_pointer*, uint32_t) { }
    static void axisStop(void*, wl_pointer*, uint32_t, uint32_t) { }
    static void axisDiscrete(void*, wl_pointer*, uint32_t, int32_t) { }

    static void down(void* data, wl_touch*, uint32_t, uint32_t, wl_surface* surface, int32_t id, wl_fixed_t x,
        wl_fixed_t y)
    {
        auto& s = self(data);
        // Only the first finger that goes down on the keyboard is followed; further fingers are
        // ignored until it lifts.
        if (s.touching_ || surface == nullptr || surface != s.surface_())
            return;
        s.touching_ = true;
        s.touchId_ = id;
        s.touchAt_ = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
        s.deliver_(QEvent::MouseButtonPress, s.touchAt_, Qt::LeftButton);
    }
    static void up(void* data, wl_touch*, uint32_t, uint32_t, int32_t id)
    {
        auto& s = self(data);
        // An up from another finger, or with no finger followed, is ignored.
        if (!s.touching_ || id != s.touchId_)
            return;
        s.touching_ = false;
        // The release lands at the finger's last known position.
        s.deliver_(QEvent::MouseButtonRelease, s.touchAt_, Qt::NoButton);
    }
    static void touchMotion(void* data, wl_touch*, uint32_t, int32_t id, wl_fixed_t x, wl_fixed_t y)
    {
        auto& s = self(data);
        if (!s.touching_ || id != s.touchId_)
            return;
        s.touchAt_ = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
        s.deliver_(QEvent::MouseMove, s.touchAt_, Qt::LeftButton);
    }
    static void touchFrame(void*, wl_touch*) { }
    // The compositor took the touch sequence, so the press ends at (-1, -1), outside every key.
    static void cancel(void* data, wl_touch*)
    {
        auto& s = self(data);
        if (!s.touching_)
            return;
        s.touching_ = false;
        s.deliver_(QEvent::MouseButtonRelease, QPointF(-1, -1), Qt::NoButton);
    }
    static void shape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) { }
    static void orientation(void*, wl_touch*, int32_t, wl_fixed_t) { }

    // Static constexpr tables live as long as the program, so they outlive every proxy that uses
    // them.
    static constexpr wl_seat_listener seat { seatCapabilities, seatName };
    static constexpr wl_pointer_listener pointer { enter, leave, motion, button, axis, frame, axisSource,
        axisStop, axisDiscrete };
    static constexpr wl_touch_listener touch { down, up, touchMotion, touchFrame, cancel, shape,
        orientation };
};

PointerInput::PointerInput(wl_seat* seat, std::function<wl_surface*()> surface, Deliver deliver)
    : seat_(seat)
    , surface_(std::move(surface))
    , deliver_(std::move(deliver))
{
    wl_seat_add_listener(seat_, &Listeners::seat, this);
}

PointerInput::~PointerInput()
{
    if (pointer_)
        wl_pointer_release(pointer_);
    if (touch_)
        wl_touch_release(touch_);
}

void PointerInput::capabilities(std::uint32_t caps)
{
    // For example, caps with only the pointer bit keep or get the pointer and release any touch.
    const bool pointer = (caps & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool touch = (caps & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &Listeners::pointer, this);
    } else if (!pointer && pointer_) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        // Cleared so no press or hover carries over to a pointer obtained later.
        pointerOver_ = pressed_ = false;
    }
    if (touch && !touch_) {
        touch_ = wl_seat_get_touch(seat_);
        wl_touch_add_listener(touch_, &Listeners::touch, this);
    } else if (!touch && touch_) {
        wl_touch_release(touch_);
        touch_ = nullptr;
        // Cleared so the next down is not refused as a second finger.
        touching_ = false;
    }
}

} // namespace lumetta::osk
