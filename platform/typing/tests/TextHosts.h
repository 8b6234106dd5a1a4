#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <ostream>
#include <vector>

// Test failures show strings as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace lumetta::testing {

// One kind of host field, driven through its own API to set up text, cursor and selection.
struct HostKind {
    const char* name;
    std::function<QWidget*()> make;
    std::function<void(QWidget*, const QString&)> setText;
    std::function<QString(QWidget*)> text;
    // Selects [from, to) with the cursor at `to` (to may be less than from).
    std::function<void(QWidget*, int from, int to)> select;
    // The field's own undo (one step).
    std::function<void(QWidget*)> undo;
};

inline void PrintTo(const HostKind& kind, std::ostream* out)
{
    *out << kind.name;
}

template <class Edit> HostKind textEditKind(const char* name)
{
    return { name, [] { return new Edit(); },
        [](QWidget* w, const QString& t) { static_cast<Edit*>(w)->setPlainText(t); },
        [](QWidget* w) { return static_cast<Edit*>(w)->toPlainText(); },
        [](QWidget* w, int from, int to) {
            auto* edit = static_cast<Edit*>(w);
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            edit->setTextCursor(cursor);
        },
        [](QWidget* w) { static_cast<Edit*>(w)->undo(); } };
}

inline HostKind lineEditKind()
{
    return { "QLineEdit", [] { return new QLineEdit(); },
        [](QWidget* w, const QString& t) { static_cast<QLineEdit*>(w)->setText(t); },
        [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); },
        [](QWidget* w, int from, int to) {
            auto* edit = static_cast<QLineEdit*>(w);
            edit->setCursorPosition(from);
            edit->cursorForward(true, to - from);
        },
        [](QWidget* w) { static_cast<QLineEdit*>(w)->undo(); } };
}

inline std::vector<HostKind> hostKinds()
{
    return { lineEditKind(), textEditKind<QTextEdit>("QTextEdit"),
        textEditKind<QPlainTextEdit>("QPlainTextEdit") };
}

inline std::vector<HostKind> multiLineHostKinds()
{
    return { textEditKind<QTextEdit>("QTextEdit"), textEditKind<QPlainTextEdit>("QPlainTextEdit") };
}

} // namespace lumetta::testing
