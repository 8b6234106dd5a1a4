/*
 * Binds the seat's zwp_input_method_v2 object and turns its events into field state. activate,
 * surrounding text and content type only fill `pending_`; `done` copies that into `current_`,
 * counts the serial and emits the signals. Edits go out through commitEdit, tagged with the serial
 * of the last `done`. The Listener's static callbacks reach the object through the listener's user
 * data, which the constructor sets to `this`.
 */
#include "osk/input/InputMethod.h"

#include "input-method-unstable-v2-client-protocol.h"
#include "osk/wayland/WaylandDisplay.h"

namespace lumetta::osk {

struct InputMethod::Listener {
    static InputMethod& self(void* data) { return *static_cast<InputMethod*>(data); }

    static void activate(void* data, zwp_input_method_v2*)
    {
        // A new activation starts from nothing: the field sends its state anew before `done`.
        auto& pending = self(data).pending_;
        pending = FieldState();
        pending.active = true;
    }
    // Deactivation leaves the pending text and content type alone; it only clears activity, which
    // takes effect at the next `done`.
    static void deactivate(void* data, zwp_input_method_v2*) { self(data).pending_.active = false; }
    static void surroundingText(
        void* data, zwp_input_method_v2*, const char* text, std::uint32_t cursor, std::uint32_t anchor)
    {
        // A null text becomes an empty string, so such a field still counts as offering text.
        self(data).pending_.surrounding = SurroundingText { text ? text : "", cursor, anchor };
    }
    static void textChangeCause(void*, zwp_input_method_v2*, std::uint32_t) { }
    static void contentType(void* data, zwp_input_method_v2*, std::uint32_t hint, std::uint32_t purpose)
    {
        self(data).pending_.contentHint = hint;
        self(data).pending_.contentPurpose = purpose;
    }
    static void done(void* data, zwp_input_method_v2*)
    {
        auto& s = self(data);
        // The serial counts every `done`, whatever changed, because each commit must carry the
        // count of `done` events received.
        ++s.serial_;
        const FieldState before = s.current_;
        s.current_ = s.pending_;
        // The text is resent with every change (and never by a field that has none); the
        // content type and activity stay until changed.
        s.pending_.surrounding.reset();
        // A change of activity emits activeChanged alone, even when the text changed too. Example:
        // going from inactive to active with new text emits only activeChanged. fieldChanged fires
        // only for changes while the field stays active.
        if (before.active != s.current_.active)
            Q_EMIT s.activeChanged(s.current_.active);
        else if (s.current_.active && before != s.current_)
            Q_EMIT s.fieldChanged();
    }
    static void unavailable(void* data, zwp_input_method_v2*)
    {
        auto& s = self(data);
        s.unavailable_ = true;
        Q_EMIT s.unavailable();
    }

    // The callbacks must appear in the order of the protocol's listener struct, which is how the
    // compositor's events are dispatched to them.
    static constexpr zwp_input_method_v2_listener listener { activate, deactivate, surroundingText,
        textChangeCause, contentType, done, unavailable };
};

InputMethod::InputMethod(WaylandDisplay& display)
    : display_(display)
{
    inputMethod_ = zwp_input_method_manager_v2_get_input_method(display.inputMethodManager(), display.seat());
    zwp_input_method_v2_add_listener(inputMethod_, &Listener::listener, this);
    display_.flush();
}

InputMethod::~InputMethod()
{
    zwp_input_method_v2_destroy(inputMethod_);
    display_.flush();
}

void InputMethod::commitEdit(std::uint32_t deleteBefore, std::uint32_t deleteAfter, const std::string& text)
{
    // Once the input method is unavailable, or while no field is active, edits are dropped and
    // committed() is not emitted.
    if (unavailable_ || !current_.active)
        return;
    if (deleteBefore > 0 || deleteAfter > 0)
        zwp_input_method_v2_delete_surrounding_text(inputMethod_, deleteBefore, deleteAfter);
    if (!text.empty())
        zwp_input_method_v2_commit_string(inputMethod_, text.c_str());
    // The delete and string requests only take effect with this commit, so an edit lands as one
    // step.
    zwp_input_method_v2_commit(inputMethod_, serial_);
    display_.flush();
    Q_EMIT committed();
}

} // namespace lumetta::osk
