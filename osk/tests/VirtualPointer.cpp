/*
 * connect opens its own Wayland connection, binds the first seat and the virtual pointer manager
 * in one registry roundtrip, then creates a pointer on that seat. tap sends an absolute move, a
 * press and a release, each followed by a frame, with roundtrips before and after the release. The
 * destructor destroys the objects in reverse order and flushes with a roundtrip before
 * disconnecting.
 */
#include "osk/tests/VirtualPointer.h"

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <cstring>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace lumetta::osk::testing {

namespace {

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    // data points at the pair of field addresses set up in connect; only the first seat announced
    // is bound.
    auto* self = static_cast<std::pair<wl_seat**, zwlr_virtual_pointer_manager_v1**>*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && *self->first == nullptr)
        *self->first = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        *self->second = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) { }

} // namespace

std::expected<std::unique_ptr<VirtualPointer>, std::string> VirtualPointer::connect(
    const std::string& socketPath, int width, int height)
{
    std::unique_ptr<VirtualPointer> self(new VirtualPointer);
    self->width_ = width;
    self->height_ = height;
    self->display_ = wl_display_connect(socketPath.c_str());
    if (self->display_ == nullptr)
        return std::unexpected("cannot connect to " + socketPath);
    // The pair lives on this stack only while the roundtrip runs; the registry is destroyed right
    // after, so no later event can reach it.
    std::pair<wl_seat**, zwlr_virtual_pointer_manager_v1**> targets { &self->seat_, &self->manager_ };
    static const wl_registry_listener listener { global, globalRemove };
    wl_registry* registry = wl_display_get_registry(self->display_);
    wl_registry_add_listener(registry, &listener, &targets);
    wl_display_roundtrip(self->display_);
    wl_registry_destroy(registry);
    if (self->manager_ == nullptr)
        return std::unexpected(std::string("the compositor offers no virtual pointer"));
    self->pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(self->manager_, self->seat_);
    // Makes sure the compositor has created the pointer before the first tap.
    wl_display_roundtrip(self->display_);
    return self;
}

VirtualPointer::~VirtualPointer()
{
    if (pointer_)
        zwlr_virtual_pointer_v1_destroy(pointer_);
    if (manager_)
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (display_) {
        // Sends the destroy requests to the compositor before the connection closes.
        wl_display_roundtrip(display_);
        wl_display_disconnect(display_);
    }
}

void VirtualPointer::tap(int x, int y)
{
    // The compositor scales x and y by the width and height, e.g. tap(360, 640) on 720x1280 lands
    // at the centre; time_ rises with each event so timestamps strictly increase.
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, ++time_, static_cast<uint32_t>(x),
        static_cast<uint32_t>(y), static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
    zwlr_virtual_pointer_v1_frame(pointer_);
    zwlr_virtual_pointer_v1_button(pointer_, ++time_, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    // The release is sent only after the compositor has handled the press.
    wl_display_roundtrip(display_);
    zwlr_virtual_pointer_v1_button(pointer_, ++time_, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    wl_display_roundtrip(display_);
}

} // namespace lumetta::osk::testing
