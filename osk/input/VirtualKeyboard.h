#pragma once

#include "osk/input/Keymap.h"
#include "osk/input/WaylandTextDocumentProxy.h"

struct zwp_virtual_keyboard_v1;

namespace lumetta::osk {

class WaylandDisplay;

// A virtual keyboard on the seat (zwp_virtual_keyboard_v1) with a keymap of its own: the editing
// keys, and one key for each character it is asked to type (the layouts' characters from the
// start, others added and the keymap resent on first use). Its existence also gives the seat a
// keyboard, without which toolkits never activate their windows. Each press is a key down and up.
//
// Main thread only; `display` outlives it.
class VirtualKeyboard final : public KeyPresser {
public:
    explicit VirtualKeyboard(WaylandDisplay& display);
    ~VirtualKeyboard() override;
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    void pressKey(Keymap::NamedKey key) override;
    void typeText(const QString& text) override;

    const Keymap& keymap() const { return keymap_; }

private:
    void sendKeymap();
    void tap(std::uint32_t key);

    WaylandDisplay& display_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    Keymap keymap_;
};

} // namespace lumetta::osk
