/*
 * Builds the virtual keyboard's keymap as two parallel vectors holding each key's keysym and
 * character; a key's index gives its XKB code (index plus firstKeycode). The constructor lays down
 * the editing keys in NamedKey order, then printable ASCII. forLayouts adds every character of the
 * layouts' input sets, and keyFor adds any other character on demand until the code range runs
 * out. text() writes the whole list out as an XKB keymap.
 */
#include "osk/input/Keymap.h"

#include "platform/typing/InputSet.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <xkbcommon/xkbcommon.h>

namespace lumetta::osk {

namespace {

constexpr std::uint32_t firstKeycode = 9; // XKB codes below 8 are reserved; 8 is unused by X
constexpr std::uint32_t lastKeycode = 255; // the X protocol's limit, which Xwayland programs share

// The order must match NamedKey, since keyFor(NamedKey) uses the enum value as the index. Example:
// backspace is 2, so its XKB code is 11 and its evdev code 3.
constexpr std::uint32_t editingKeysyms[] = { XKB_KEY_Return, XKB_KEY_Tab, XKB_KEY_BackSpace, XKB_KEY_Left,
    XKB_KEY_Right, XKB_KEY_Up, XKB_KEY_Down };

} // namespace

Keymap::Keymap()
{
    for (std::uint32_t keysym : editingKeysyms) {
        keysyms_.push_back(keysym);
        characters_.push_back(0);
    }
    // Space through tilde: 95 keys following the 7 editing keys.
    for (char32_t c = 0x20; c < 0x7f; ++c)
        keyFor(c);
}

Keymap Keymap::forLayouts()
{
    Keymap keymap;
    const std::vector<QString> currencies { QStringLiteral("$"), QString::fromUtf8("€"),
        QString::fromUtf8("£"), QString::fromUtf8("¥") };
    std::vector<InputSet> sets { InputSet::qwerty(), InputSet::qwertz(), InputSet::azerty(),
        InputSet::spanish(), InputSet::portuguese(), InputSet::standardSymbolic(currencies) };
    for (const QString& currency : currencies)
        sets.push_back(InputSet::standardNumeric(currency));
    for (const InputSet& set : sets) {
        for (const auto& row : set.rows) {
            for (const QString& key : row) {
                // Both cases are added so that shifted letters have keys too. toUcs4 yields whole
                // code points, so characters outside the BMP get one key each.
                for (const QString& form : { key, key.toUpper() }) {
                    for (char32_t c : form.toUcs4())
                        keymap.keyFor(c);
                }
            }
        }
    }
    return keymap;
}

std::optional<std::uint32_t> Keymap::keyFor(char32_t character, bool* added)
{
    if (added != nullptr)
        *added = false;
    if (character == 0)
        return std::nullopt;
    // A character already present reuses its key without adding one. The evdev code is index +
    // firstKeycode - 8, so index 0 gives 1.
    if (auto it = std::ranges::find(characters_, character); it != characters_.end())
        return static_cast<std::uint32_t>(it - characters_.begin()) + firstKeycode - 8;
    const xkb_keysym_t keysym = xkb_utf32_to_keysym(character);
    // Codes 9 to 255 allow 247 keys. With 246 keys, the new one takes code 255; with 247, 9 + 247
    // > 255 and no key is added.
    if (keysym == XKB_KEY_NoSymbol || firstKeycode + keysyms_.size() > lastKeycode)
        return std::nullopt;
    keysyms_.push_back(keysym);
    characters_.push_back(character);
    if (added != nullptr)
        *added = true;
    return static_cast<std::uint32_t>(keysyms_.size() - 1) + firstKeycode - 8;
}

std::uint32_t Keymap::keyFor(NamedKey key) const
{
    return static_cast<std::uint32_t>(key) + firstKeycode - 8;
}

bool Keymap::contains(char32_t character) const
{
    return std::ranges::find(characters_, character) != characters_.end();
}

std::string Keymap::text() const
{
    std::string codes;
    std::string symbols;
    for (std::size_t i = 0; i < keysyms_.size(); ++i) {
        // Each key is named K<code> and mapped to that same code.
        const std::string code = std::to_string(firstKeycode + i);
        codes += "    <K" + code + "> = " + code + ";\n";
        char name[64];
        xkb_keysym_get_name(keysyms_[i], name, sizeof name);
        symbols += "    key <K" + code + "> { [ " + name + " ] };\n";
    }
    // The declared maximum is always lastKeycode, however many keys exist. Every key has a single
    // level, so it yields its symbol with no modifier.
    return "xkb_keymap {\n"
           "  xkb_keycodes \"lumetta\" {\n    minimum = 8;\n    maximum = "
        + std::to_string(lastKeycode) + ";\n" + codes
        + "  };\n"
          "  xkb_types \"lumetta\" { include \"complete\" };\n"
          "  xkb_compatibility \"lumetta\" { include \"complete\" };\n"
          "  xkb_symbols \"lumetta\" {\n"
        + symbols + "  };\n};\n";
}

} // namespace lumetta::osk
