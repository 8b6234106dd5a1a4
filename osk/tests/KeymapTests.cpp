// The virtual keyboard's keymap, compiled by xkbcommon as a compositor and its clients would:
// each key yields its character with no modifier.
#include "osk/input/Keymap.h"
#include "platform/typing/InputSet.h"

#include <QList>
#include <gtest/gtest.h>
#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace lumetta::osk {
namespace {

// Compiles a Keymap's text with xkbcommon as a client would. The members are destroyed in reverse
// order of declaration (state, then keymap, then context), each through its own unref function.
struct Compiled {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context {
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref
    };
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap { nullptr, &xkb_keymap_unref };
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state { nullptr, &xkb_state_unref };

    explicit Compiled(const Keymap& source)
    {
        // A keymap that fails to compile leaves keymap null.
        keymap.reset(xkb_keymap_new_from_string(
            context.get(), source.text().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
        // Without a keymap the state stays null; the tests assert it is set before querying
        // characters.
        if (keymap)
            state.reset(xkb_state_new(keymap.get()));
    }
    char32_t character(std::uint32_t evdevKey) const
    {
        // xkb keycodes are evdev codes plus 8, so evdev key 30 is xkb keycode 38.
        return xkb_state_key_get_utf32(state.get(), evdevKey + 8);
    }
    xkb_keysym_t keysym(std::uint32_t evdevKey) const
    {
        // The state is never updated with pressed modifiers, so this is the key's unmodified
        // keysym.
        return xkb_state_key_get_one_sym(state.get(), evdevKey + 8);
    }
};

TEST(Keymap, EveryCharacterOfTheLayoutsHasAKeyThatTypesIt)
{
    Keymap keymap = Keymap::forLayouts();
    const Compiled compiled(keymap);
    ASSERT_NE(compiled.state, nullptr) << keymap.text();
    const std::vector<InputSet> sets { InputSet::qwerty(), InputSet::qwertz(), InputSet::azerty(),
        InputSet::spanish(), InputSet::portuguese(), InputSet::standardNumeric(QString::fromUtf8("€")),
        InputSet::standardSymbolic({ QStringLiteral("$"), QString::fromUtf8("£"), QString::fromUtf8("¥") }) };
    int checked = 0;
    for (const InputSet& set : sets) {
        for (const auto& row : set.rows) {
            for (const QString& key : row) {
                // The upper-case form is checked too, so a shifted letter needs its own key that
                // types it with no modifier.
                for (const QString& form : { key, key.toUpper() }) {
                    for (char32_t c : form.toUcs4()) {
                        // Starts true, so the check below passes only if keyFor clears it.
                        bool added = true;
                        const auto code = keymap.keyFor(c, &added);
                        ASSERT_TRUE(code.has_value()) << form.toStdString();
                        // forLayouts() must already hold every layout character; none may be added
                        // on demand.
                        EXPECT_FALSE(added) << form.toStdString() << " was not in the keymap from the start";
                        EXPECT_EQ(compiled.character(*code), c) << form.toStdString();
                        ++checked;
                    }
                }
            }
        }
    }
    // Guards against the loops checking nothing, for instance if the sets were empty.
    EXPECT_GT(checked, 100);
    // Named keys must produce the keysyms clients act on, not characters.
    EXPECT_EQ(compiled.keysym(keymap.keyFor(Keymap::NamedKey::enter)), XKB_KEY_Return);
    EXPECT_EQ(compiled.keysym(keymap.keyFor(Keymap::NamedKey::backspace)), XKB_KEY_BackSpace);
    EXPECT_EQ(compiled.keysym(keymap.keyFor(Keymap::NamedKey::left)), XKB_KEY_Left);
}

TEST(Keymap, ACharacterNotYetThereIsAddedOnceAndTypes)
{
    Keymap keymap;
    bool added = false;
    // A character not in a fresh keymap gets a key, and added reports it.
    const auto snowman = keymap.keyFor(U'☃', &added);
    ASSERT_TRUE(snowman.has_value());
    EXPECT_TRUE(added);
    // A repeated request returns the same code and reports no addition.
    EXPECT_EQ(keymap.keyFor(U'☃', &added), snowman);
    EXPECT_FALSE(added);
    // Recompiled from the current text, the added key types the snowman.
    EXPECT_EQ(Compiled(keymap).character(*snowman), U'☃');
    // NUL gets no key at all.
    EXPECT_EQ(keymap.keyFor(U'\0'), std::nullopt);
}

} // namespace
} // namespace lumetta::osk
