#pragma once

#include "platform/runtime/Appearance.h"

#include <QString>
#include <optional>

namespace lumetta {

// What a field says about the text it takes (its input hints or content type).
struct TextInputTraits {
    // The kind of text, which picks the layout the keyboard opens with.
    enum class ContentType { text, email, url, number, phone };
    ContentType contentType = ContentType::text;
    // A password, PIN or sensitive-data field. Its text is never captured for the assistant, sent,
    // learned from, auto-corrected or written to disk, and the assistant button is disabled there.
    bool secure = false;
    // Whether the field reports the text around the cursor. Some programs never do (Wayland
    // applications may offer none): the assistant then says it cannot read the field rather than
    // take its silence for an empty text.
    bool readable = true;

    bool operator==(const TextInputTraits&) const = default;
};

// The keyboard's view of the host's text field: what is around the cursor, and the two edits a
// keyboard makes. Main thread only. Reads reflect the field at the moment of the call.
class TextDocumentProxy {
public:
    virtual ~TextDocumentProxy() = default;

    // Text before the cursor (before the selection when there is one); nullopt when there is no
    // field or nothing before it.
    virtual std::optional<QString> documentContextBeforeInput() const = 0;
    // Text after the cursor (after the selection); nullopt when there is none.
    virtual std::optional<QString> documentContextAfterInput() const = 0;
    // The selected text; nullopt when nothing is selected.
    virtual std::optional<QString> selectedText() const = 0;
    // Whether the field holds any text at all.
    virtual bool hasText() const = 0;
    // Deletes the selection, or else the one user-perceived character (grapheme cluster) before
    // the cursor. Nothing at the start of the field.
    virtual void deleteBackward() = 0;
    // Inserts at the cursor, replacing the selection. "\n" in a single-line field is its return
    // action.
    virtual void insertText(const QString& text) = 0;
    // Replaces, in one edit where the field allows it, `length` UTF-16 units starting at `start`
    // with `text`; positions count from the start of the text the proxy reports (text before the
    // input, then the selection, then the text after). The cursor ends after the new text, with
    // nothing selected. False, changing nothing, when there is no field or the range does not lie
    // inside that text, or when the field refuses the edit (a validator). A field that takes it in
    // its own way (a length limit cutting the new text) has taken it.
    virtual bool replaceText(qsizetype start, qsizetype length, const QString& text) = 0;
    // The field's keyboard appearance; nullopt when the field does not say.
    virtual std::optional<KeyboardAppearance> keyboardAppearance() const = 0;
    // What the field says about its text; a field that says nothing takes plain text.
    virtual TextInputTraits textInputTraits() const = 0;
};

// The proxy of no field: reads nothing, edits nothing. A controller without a host has this one;
// tests derive from it for a field that says something of itself.
class NullTextDocumentProxy : public TextDocumentProxy {
public:
    std::optional<QString> documentContextBeforeInput() const override { return std::nullopt; }
    std::optional<QString> documentContextAfterInput() const override { return std::nullopt; }
    std::optional<QString> selectedText() const override { return std::nullopt; }
    bool hasText() const override { return false; }
    void deleteBackward() override { }
    void insertText(const QString&) override { }
    bool replaceText(qsizetype, qsizetype, const QString&) override { return false; }
    std::optional<KeyboardAppearance> keyboardAppearance() const override { return std::nullopt; }
    TextInputTraits textInputTraits() const override { return {}; }
};

// Number of UTF-16 units of the last user-perceived character of `text` (0 for empty text).
int lastGraphemeClusterLength(const QString& text);

} // namespace lumetta
