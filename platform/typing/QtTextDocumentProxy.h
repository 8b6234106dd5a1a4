#pragma once

#include "platform/typing/TextDocumentProxy.h"

#include <QObject>
#include <QPointer>
#include <filesystem>

namespace lumetta {

// The proxy of a Qt object that speaks the input-method protocol (QLineEdit, QTextEdit,
// QPlainTextEdit, or any widget answering QInputMethodQueryEvent and taking QInputMethodEvent
// commits). Reads are input-method queries; edits are commits, so undo, validators and signals of
// the host behave as for any input method.
//
// Holds the host weakly: once it is destroyed the proxy reads and edits nothing. Main thread.
// The keyboard appearance comes from the device state (SystemState::appearance).
// A field whose hints say hidden text or sensitive data (a QLineEdit in any echo mode but Normal
// sets both) is secure: the proxy edits it but reports none of its text.
class QtTextDocumentProxy final : public TextDocumentProxy {
public:
    QtTextDocumentProxy(QObject* host, std::filesystem::path systemStateFile);

    QObject* host() const { return host_; }

    std::optional<QString> documentContextBeforeInput() const override;
    std::optional<QString> documentContextAfterInput() const override;
    std::optional<QString> selectedText() const override;
    bool hasText() const override;
    void deleteBackward() override;
    void insertText(const QString& text) override;
    bool replaceText(qsizetype start, qsizetype length, const QString& text) override;
    std::optional<KeyboardAppearance> keyboardAppearance() const override;
    TextInputTraits textInputTraits() const override;

private:
    struct Surroundings {
        QString before; // before the cursor (selection included when it lies before it)
        QString after; // after the cursor
        QString selection;
        bool cursorAtSelectionEnd = true;
        qsizetype cursorPosition = 0; // as the field reports it (from its paragraph's start)
        bool multiLine = false;
        TextInputTraits traits;
    };
    std::optional<Surroundings> query() const;
    // query(), with the text withheld in a secure field: what the proxy reports to its callers.
    std::optional<Surroundings> reportable() const;
    void commit(const QString& text, int replaceFrom = 0, int replaceLength = 0);
    // Puts the cursor at `position` (counted like replaceText's positions), nothing selected.
    void moveCursor(qsizetype position);

    QPointer<QObject> host_;
    std::filesystem::path systemStateFile_;
};

} // namespace lumetta
