#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace lumetta::device {

// The host app with text fields to type in: a one-line field, a passcode field (a QLineEdit in
// password echo mode, whose text the keyboard must never read) and a multi-line note (a
// QPlainTextEdit: the text-document proxy reads its surrounding text and selection and commits
// with replacement, like any input-method client).
// Accessible names: "NotesApp", "notesLine", "notesPasscode", "notes". Main thread only.
class NotesApp final : public QWidget {
    Q_OBJECT
public:
    explicit NotesApp(QWidget* parent = nullptr);

    QLineEdit* line() const { return line_; }
    QLineEdit* passcode() const { return passcode_; }
    QPlainTextEdit* notes() const { return notes_; }

private:
    QLineEdit* line_;
    QLineEdit* passcode_;
    QPlainTextEdit* notes_;
};

} // namespace lumetta::device
