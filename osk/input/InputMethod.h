#pragma once

#include "osk/input/FieldState.h"
#include "osk/input/WaylandTextDocumentProxy.h"

#include <QObject>

struct zwp_input_method_v2;

namespace lumetta::osk {

class WaylandDisplay;

// The seat's input method (zwp_input_method_v2): the focused field's state, applied atomically at
// each `done` (which also counts the serial every commit must carry), and the edits sent back.
// Only one input method may hold a seat: when another does, unavailable() is emitted and this one
// is dead for good.
//
// Main thread only; `display` outlives it.
class InputMethod final : public QObject, public InputMethodChannel {
    Q_OBJECT
public:
    explicit InputMethod(WaylandDisplay& display);
    ~InputMethod() override;

    const FieldState& field() const override { return current_; }
    void commitEdit(std::uint32_t deleteBefore, std::uint32_t deleteAfter, const std::string& text) override;

    // `done` events received: the serial of the next commit.
    std::uint32_t serial() const { return serial_; }

Q_SIGNALS:
    // A field gained or lost the input method (activate/deactivate, applied at `done`).
    void activeChanged(bool active);
    // The field's text, cursor or content type changed while active (applied at `done`).
    void fieldChanged();
    void unavailable();
    // An edit went to the compositor.
    void committed();

private:
    struct Listener;
    friend struct Listener;

    WaylandDisplay& display_;
    zwp_input_method_v2* inputMethod_ = nullptr;
    FieldState current_;
    FieldState pending_;
    std::uint32_t serial_ = 0;
    bool unavailable_ = false;
};

} // namespace lumetta::osk
