#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumetta::osk {

// The keys of the virtual keyboard: one key per character it has been asked to type, plus the
// editing keys an input method cannot express, written as an XKB keymap (text format v1) whose
// every key yields its character with no modifier. Characters are added on demand; the owner
// sends the new keymap before using a new key. A plain value.
class Keymap {
public:
    enum class NamedKey { enter, tab, backspace, left, right, up, down };

    // The editing keys and printable ASCII.
    Keymap();
    // Also every character the keyboard's layouts type (all languages, both cases).
    static Keymap forLayouts();

    // The evdev key code (XKB's code minus 8) for a key; nullopt when the character has no keysym
    // or the keymap is full. `added` is set when the key is new (the keymap text changed).
    std::optional<std::uint32_t> keyFor(char32_t character, bool* added = nullptr);
    std::uint32_t keyFor(NamedKey key) const;
    bool contains(char32_t character) const;

    std::string text() const;
    std::size_t size() const { return keysyms_.size(); }

private:
    std::vector<std::uint32_t> keysyms_; // index i is XKB key code i + firstKeycode
    std::vector<char32_t> characters_; // the character of each key; 0 for the editing keys
};

} // namespace lumetta::osk
