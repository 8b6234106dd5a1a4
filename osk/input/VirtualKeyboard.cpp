/*
 * Creates a zwp_virtual_keyboard_v1 on the seat and drives it with its own Keymap, which starts
 * with every layout character and is sent at construction. typeText maps each character to a key,
 * sending the keymap again first whenever a character needed a new key. Each key is a press
 * followed by a release, stamped with the current time in milliseconds. Newline and tab go out as
 * the Enter and Tab keys.
 */
#include "osk/input/VirtualKeyboard.h"

#include "osk/wayland/WaylandDisplay.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QDeadlineTimer>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace lumetta::osk {

namespace {

std::uint32_t now()
{
    // Monotonic time in milliseconds, truncated to the protocol's 32-bit timestamps, so it wraps.
    return static_cast<std::uint32_t>(QDeadlineTimer::current().deadline());
}

} // namespace

VirtualKeyboard::VirtualKeyboard(WaylandDisplay& display)
    : display_(display)
    , keymap_(Keymap::forLayouts())
{
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
        display.virtualKeyboardManager(), display.seat());
    sendKeymap();
}

VirtualKeyboard::~VirtualKeyboard()
{
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    display_.flush();
}

void VirtualKeyboard::sendKeymap()
{
    const std::string text = keymap_.text();
    // The protocol passes a keymap as a file descriptor and a size, so the text goes into an
    // in-memory file.
    const int fd = memfd_create("lumetta-osk-keymap", MFD_CLOEXEC);
    // The size includes the terminating NUL, which is written too. On failure nothing is sent, and
    // the keymap sent before stays in use.
    if (fd < 0 || write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1)) {
        std::perror("lumetta-osk: keymap");
        if (fd >= 0)
            close(fd);
        return;
    }
    zwp_virtual_keyboard_v1_keymap(
        keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(text.size() + 1));
    close(fd);
    // All modifiers are cleared so that each key yields the one symbol of its single level.
    zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
    display_.flush();
}

void VirtualKeyboard::tap(std::uint32_t key)
{
    zwp_virtual_keyboard_v1_key(keyboard_, now(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard_, now(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
    display_.flush();
}

void VirtualKeyboard::pressKey(Keymap::NamedKey key)
{
    tap(keymap_.keyFor(key));
}

void VirtualKeyboard::typeText(const QString& text)
{
    for (const char32_t character : text.toUcs4()) {
        if (character == U'\n') {
            pressKey(Keymap::NamedKey::enter);
            continue;
        }
        if (character == U'\t') {
            pressKey(Keymap::NamedKey::tab);
            continue;
        }
        bool added = false;
        const auto key = keymap_.keyFor(character, &added);
        // A character with no keysym, or one arriving once the keymap is full, is reported and
        // skipped; the rest of the text still types.
        if (!key) {
            std::fprintf(stderr, "lumetta-osk: no key can type U+%04X\n", static_cast<unsigned>(character));
            continue;
        }
        // The compositor must have the keymap holding the new key before that key is pressed.
        if (added)
            sendKeymap();
        tap(*key);
    }
}

} // namespace lumetta::osk
