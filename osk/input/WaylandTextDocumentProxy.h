#pragma once

#include "osk/input/FieldState.h"
#include "osk/input/Keymap.h"
#include "platform/typing/TextDocumentProxy.h"

#include <cstdint>
#include <string>

namespace lumetta::osk {

// The input method's side of the focused field: what the application last reported, and the one
// edit an input method makes (delete bytes around the cursor, then insert text there), which the
// application applies at once.
class InputMethodChannel {
public:
    virtual ~InputMethodChannel() = default;
    virtual const FieldState& field() const = 0;
    virtual void commitEdit(std::uint32_t deleteBefore, std::uint32_t deleteAfter, const std::string& text)
        = 0;
};

// Key presses for what an input method cannot express, and for programs that do not speak to
// one: an editing key, or text typed key by key.
class KeyPresser {
public:
    virtual ~KeyPresser() = default;
    virtual void pressKey(Keymap::NamedKey key) = 0;
    virtual void typeText(const QString& text) = 0;
};

// The keyboard's view of a Wayland application's field, over input-method v2. Reads come from the
// surrounding text the application reported, kept in step with the proxy's own edits until the
// application reports again (fieldChanged()). A field that reports no text (or a secure one,
// whose text is withheld) reads as nullopt throughout and refuses replaceText; typing still
// works there: text is committed, Backspace and Return go through the virtual keyboard. With no
// text-input client focused (a program without text-input v3) everything is typed as keys.
//
// Main thread only. `channel` and `keys` must outlive the proxy.
class WaylandTextDocumentProxy final : public TextDocumentProxy {
public:
    WaylandTextDocumentProxy(InputMethodChannel& channel, KeyPresser& keys);

    // The application reported the field anew: its text, traits and activity replace the proxy's.
    void fieldChanged();

    std::optional<QString> documentContextBeforeInput() const override;
    std::optional<QString> documentContextAfterInput() const override;
    std::optional<QString> selectedText() const override;
    bool hasText() const override;
    void deleteBackward() override;
    void insertText(const QString& text) override;
    bool replaceText(qsizetype start, qsizetype length, const QString& text) override;
    std::optional<KeyboardAppearance> keyboardAppearance() const override { return std::nullopt; }
    TextInputTraits textInputTraits() const override { return traits_; }

private:
    struct Parts {
        QString before;
        QString selection;
        QString after;
    };
    // The field's text split at the selection; nullopt when it is not to be read.
    std::optional<Parts> parts() const;
    // Sends one edit and applies it to the proxy's copy of the text.
    void edit(std::uint32_t deleteBefore, std::uint32_t deleteAfter, const QString& text);

    InputMethodChannel& channel_;
    KeyPresser& keys_;
    bool active_ = false;
    TextInputTraits traits_;
    std::optional<SurroundingText> text_;
};

} // namespace lumetta::osk
