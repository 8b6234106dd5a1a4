#pragma once

#include "platform/typing/TextDocumentProxy.h"

#include <QString>

namespace lumetta {

// The host text an assist run works on and where it sits in the field, so that applying a
// suggestion replaces exactly that text: the selection when the user had one, else the whole
// field. Each application replaces what the previous one wrote. When the field no longer reads
// as the edit left it (the user typed or deleted meanwhile), the text goes in at the cursor and
// nothing is deleted: the keyboard never removes text it did not capture or write.
//
// A plain value; the proxy is passed to each call. Main thread (the proxy's).
class HostTextEdit {
public:
    HostTextEdit() = default;
    // `leading` and `trailing`: the field's text before and after `text` at capture.
    HostTextEdit(QString leading, QString text, QString trailing);

    // What the field holds now: the selection with the text around it, or the whole field.
    static HostTextEdit capture(const TextDocumentProxy& proxy);

    // The text captured, or the last one applied.
    const QString& text() const { return text_; }
    const QString& leading() const { return leading_; }
    const QString& trailing() const { return trailing_; }

    // Writes `replacement` in place of text() and tracks it from then on.
    void apply(TextDocumentProxy& proxy, const QString& replacement);

private:
    QString leading_;
    QString text_;
    QString trailing_;
};

} // namespace lumetta
