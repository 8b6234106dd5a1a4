/*
 * Builds the notes app as one column: a large bold title, a one-line field, a passcode field that
 * echoes as a password, and a multi-line note. The note has stretch 1, so it takes all the spare
 * height. Each field's accessible name is copied from its object name, so both names match.
 */
#include "device/phone/NotesApp.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lumetta::device {

NotesApp::NotesApp(QWidget* parent)
    : QWidget(parent)
    , line_(new QLineEdit(this))
    , passcode_(new QLineEdit(this))
    , notes_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("NotesApp"));
    setAccessibleName(objectName());
    auto* title = new QLabel(QStringLiteral("Notes"), this);
    QFont large = title->font();
    // The title is 10 points larger than the label's default font, and bold.
    large.setPointSize(large.pointSize() + 10);
    large.setBold(true);
    title->setFont(large);
    line_->setObjectName(QStringLiteral("notesLine"));
    line_->setAccessibleName(line_->objectName());
    line_->setPlaceholderText(QStringLiteral("Title"));
    passcode_->setObjectName(QStringLiteral("notesPasscode"));
    passcode_->setAccessibleName(passcode_->objectName());
    passcode_->setPlaceholderText(QStringLiteral("Passcode"));
    passcode_->setEchoMode(QLineEdit::Password);
    notes_->setObjectName(QStringLiteral("notes"));
    notes_->setAccessibleName(notes_->objectName());
    notes_->setPlaceholderText(QStringLiteral("Note"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->addWidget(title);
    column->addWidget(line_);
    column->addWidget(passcode_);
    column->addWidget(notes_, 1);
}

} // namespace lumetta::device
