#pragma once

#include <expected>
#include <memory>
#include <string>

struct wl_display;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace lumetta::osk::testing {

// A pointer for a headless compositor, which has none: taps (move, press, release) at absolute
// positions of an output of the given size, through wlr-virtual-pointer. Each step waits for the
// compositor to take it (a roundtrip). Its own Wayland connection; one thread.
class VirtualPointer {
public:
    static std::expected<std::unique_ptr<VirtualPointer>, std::string> connect(
        const std::string& socketPath, int width, int height);
    ~VirtualPointer();

    void tap(int x, int y);

private:
    VirtualPointer() = default;
    wl_display* display_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    unsigned time_ = 0;
};

} // namespace lumetta::osk::testing
