#pragma once

#include <QString>

class QLabel;

namespace lumetta {

// Rich text on labels, with assistive technology reading the words a person sees rather than
// the markup that styles them. Main thread.

// The text a person reads in `html`: tags dropped, entities resolved, line breaks as "\n", an
// image given by its alt text (nothing when it has none).
QString plainTextOfHtml(const QString& html);

// The text `label` shows, without markup: its text as it is when the label shows plain text,
// else the plain text of its markup.
QString plainTextOf(const QLabel& label);

// Shows `html` in `label` as rich text and makes the label's accessible name the same words as
// plain text, so a screen reader (and automation) reads what is on screen. Every label that
// shows markup gets it through here.
void setRichText(QLabel& label, const QString& html);

} // namespace lumetta
