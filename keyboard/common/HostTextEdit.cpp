/*
 * Captures a span of the host field along with the text around it, then writes replacements over
 * that span, after checking that the field still reads as leading, text and trailing.
 */
#include "keyboard/common/HostTextEdit.h"

namespace lumetta {

HostTextEdit::HostTextEdit(QString leading, QString text, QString trailing)
    : leading_(std::move(leading))
    , text_(std::move(text))
    , trailing_(std::move(trailing))
{
}

HostTextEdit HostTextEdit::capture(const TextDocumentProxy& proxy)
{
    QString before = proxy.documentContextBeforeInput().value_or(QString());
    QString after = proxy.documentContextAfterInput().value_or(QString());
    QString selected = proxy.selectedText().value_or(QString());
    if (!selected.isEmpty())
        return HostTextEdit(std::move(before), std::move(selected), std::move(after));
    // With no selection the whole field becomes the text, and leading and trailing stay empty, so
    // a later replace starts at offset 0.
    return HostTextEdit({}, before + after, {});
}

void HostTextEdit::apply(TextDocumentProxy& proxy, const QString& replacement)
{
    const QString before = proxy.documentContextBeforeInput().value_or(QString());
    const QString selected = proxy.selectedText().value_or(QString());
    const QString after = proxy.documentContextAfterInput().value_or(QString());
    const bool unchanged
        = before.size() + selected.size() + after.size() == leading_.size() + text_.size() + trailing_.size()
        && (before + selected + after) == (leading_ + text_ + trailing_);
    // With leading "Hi " and text "there", this replaces 5 characters from offset 3. If
    // replaceText fails, control falls through to inserting at the cursor.
    if (unchanged && proxy.replaceText(leading_.size(), text_.size(), replacement)) {
        text_ = replacement;
        return;
    }
    // The field moved on: add the text where the user is, and follow it from there.
    proxy.insertText(replacement);
    leading_ = before;
    text_ = replacement;
    trailing_ = after;
}

} // namespace lumetta
