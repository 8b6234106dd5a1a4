#include "platform/typing/QtTextDocumentProxy.h"

#include "platform/devicestate/SystemStateFile.h"
#include "platform/runtime/MainThread.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTextBoundaryFinder>
#include <limits>

namespace lumetta {

int lastGraphemeClusterLength(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    return start < 0 ? int(text.size()) : int(text.size() - start);
}

QtTextDocumentProxy::QtTextDocumentProxy(QObject* host, std::filesystem::path systemStateFile)
    : host_(host)
    , systemStateFile_(std::move(systemStateFile))
{
}

namespace {

// Text widgets cap the context they report through the query event (1024 characters each way);
// those that offer the two-argument query as an invokable let us ask for all of it.
bool queryWithArgument(QObject* host, Qt::InputMethodQuery query, QVariant& out)
{
    static const QByteArray signature
        = QMetaObject::normalizedSignature("inputMethodQuery(Qt::InputMethodQuery,QVariant)");
    if (host->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    return QMetaObject::invokeMethod(host, "inputMethodQuery", Qt::DirectConnection,
        Q_RETURN_ARG(QVariant, out), Q_ARG(Qt::InputMethodQuery, query),
        Q_ARG(QVariant, QVariant(std::numeric_limits<int>::max() / 2)));
}

TextInputTraits traitsFrom(const QObject& host, Qt::InputMethodHints hints)
{
    TextInputTraits traits;
    // A widget may forget the hints but not its echo mode: a QLineEdit that hides what is typed
    // holds a secret whatever its hints say.
    const QVariant echoMode = host.property("echoMode");
    const bool hiddenEcho = echoMode.isValid() && echoMode.toInt() != 0;
    traits.secure = hiddenEcho || (hints & (Qt::ImhHiddenText | Qt::ImhSensitiveData)) != 0;
    if (hints & Qt::ImhEmailCharactersOnly)
        traits.contentType = TextInputTraits::ContentType::email;
    else if (hints & Qt::ImhUrlCharactersOnly)
        traits.contentType = TextInputTraits::ContentType::url;
    else if (hints & Qt::ImhDialableCharactersOnly)
        traits.contentType = TextInputTraits::ContentType::phone;
    else if (hints & (Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly))
        traits.contentType = TextInputTraits::ContentType::number;
    return traits;
}

} // namespace

std::optional<QtTextDocumentProxy::Surroundings> QtTextDocumentProxy::query() const
{
    QObject* host = host_.data();
    if (host == nullptr)
        return std::nullopt;
    const Qt::InputMethodQueries queries = Qt::ImEnabled | Qt::ImTextBeforeCursor | Qt::ImTextAfterCursor
        | Qt::ImCurrentSelection | Qt::ImCursorPosition | Qt::ImAnchorPosition | Qt::ImHints;
    QInputMethodQueryEvent event(queries);
    QCoreApplication::sendEvent(host, &event);
    if (event.value(Qt::ImEnabled).isValid() && !event.value(Qt::ImEnabled).toBool())
        return std::nullopt;

    Surroundings s;
    QVariant before = event.value(Qt::ImTextBeforeCursor);
    QVariant after = event.value(Qt::ImTextAfterCursor);
    QVariant longer;
    if (queryWithArgument(host, Qt::ImTextBeforeCursor, longer) && longer.isValid())
        before = longer;
    if (queryWithArgument(host, Qt::ImTextAfterCursor, longer) && longer.isValid())
        after = longer;
    // Rich-text widgets separate paragraphs with U+2029; the keyboard sees plain line breaks
    // (one unit each, so deletion counts stay right).
    auto plain = [](QString text) {
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        return text;
    };
    s.before = plain(before.toString());
    s.after = plain(after.toString());
    s.selection = plain(event.value(Qt::ImCurrentSelection).toString());
    s.cursorPosition = event.value(Qt::ImCursorPosition).toInt();
    s.cursorAtSelectionEnd = s.cursorPosition >= event.value(Qt::ImAnchorPosition).toInt();
    const auto hints = Qt::InputMethodHints(event.value(Qt::ImHints).toInt());
    s.multiLine = (hints & Qt::ImhMultiLine) != 0;
    s.traits = traitsFrom(*host, hints);

    // The cursor sits at one end of a selection and the widget counts the selection into the text
    // on the cursor's far side; the proxy reports text around the selection instead.
    if (!s.selection.isEmpty()) {
        if (s.cursorAtSelectionEnd && s.before.endsWith(s.selection))
            s.before.chop(s.selection.size());
        else if (!s.cursorAtSelectionEnd && s.after.startsWith(s.selection))
            s.after.remove(0, s.selection.size());
    }
    return s;
}

std::optional<QtTextDocumentProxy::Surroundings> QtTextDocumentProxy::reportable() const
{
    auto s = query();
    if (s && s->traits.secure) {
        s->before.clear();
        s->after.clear();
        s->selection.clear();
    }
    return s;
}

std::optional<QString> QtTextDocumentProxy::documentContextBeforeInput() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto s = reportable();
    if (!s || s->before.isEmpty())
        return std::nullopt;
    return s->before;
}

std::optional<QString> QtTextDocumentProxy::documentContextAfterInput() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto s = reportable();
    if (!s || s->after.isEmpty())
        return std::nullopt;
    return s->after;
}

std::optional<QString> QtTextDocumentProxy::selectedText() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto s = reportable();
    if (!s || s->selection.isEmpty())
        return std::nullopt;
    return s->selection;
}

bool QtTextDocumentProxy::hasText() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto s = query();
    return s && !(s->before.isEmpty() && s->after.isEmpty() && s->selection.isEmpty());
}

void QtTextDocumentProxy::commit(const QString& text, int replaceFrom, int replaceLength)
{
    if (host_.isNull())
        return;
    QInputMethodEvent event;
    event.setCommitString(text, replaceFrom, replaceLength);
    QCoreApplication::sendEvent(host_.data(), &event);
}

void QtTextDocumentProxy::deleteBackward()
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto s = query();
    if (!s)
        return;
    if (!s->selection.isEmpty()) {
        // Text widgets drop the selection only when something is committed over it; commit one
        // character over it and take that back, which every input-method client understands.
        commit(QStringLiteral("x"));
        commit(QString(), -1, 1);
        return;
    }
    const int units = lastGraphemeClusterLength(s->before);
    if (units > 0)
        commit(QString(), -units, units);
}

void QtTextDocumentProxy::insertText(const QString& text)
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (text.isEmpty() || host_.isNull())
        return;
    if (text == QStringLiteral("\n")) {
        auto s = query();
        if (s && !s->multiLine) {
            // A single-line field has no line break: return is its action (returnPressed, ...).
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(host_.data(), &press);
            if (host_.isNull())
                return;
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(host_.data(), &release);
            return;
        }
    }
    commit(text);
}

bool QtTextDocumentProxy::replaceText(qsizetype start, qsizetype length, const QString& text)
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto s = query();
    // Positions count the reported text, and a secure field reports none.
    if (!s || s->traits.secure || start < 0 || length < 0)
        return false;
    const qsizetype total = s->before.size() + s->selection.size() + s->after.size();
    if (start > total || length > total - start) // (start + length could overflow)
        return false;
    const QString whole = s->before + s->selection + s->after;
    const qsizetype selectionStart = s->before.size();
    if (!s->selection.isEmpty() && start == selectionStart && length == s->selection.size()) {
        commit(text); // a commit replaces the selection
    } else {
        // Commit the selection over itself: the same text, the cursor after it, nothing selected.
        if (!s->selection.isEmpty())
            commit(s->selection);
        const qsizetype cursor = selectionStart + s->selection.size();
        commit(text, int(start - cursor), int(length));
        // A replacement away from the cursor leaves the cursor where it was: move it after the text.
        if (start + length < cursor || start > cursor)
            moveCursor(start + text.size());
    }
    // A field may refuse the edit (a validator). Callers take false for "nothing changed", so a
    // field that took the edit in its own way (a length limit cutting it) counts as done; so does
    // an edit that had nothing to change.
    auto after = query();
    if (!after)
        return false;
    const bool changed = after->before + after->selection + after->after != whole;
    return changed || whole.mid(start, length) == text;
}

void QtTextDocumentProxy::moveCursor(qsizetype position)
{
    auto s = query();
    if (!s || host_.isNull())
        return;
    // Text widgets count the position of a selection attribute from the start of the cursor's
    // paragraph (QLineEdit from the start of its text); the reported cursor position counts the
    // same way, so the difference to the proxy's own count is where that paragraph starts.
    const qsizetype here = s->before.size() + (s->cursorAtSelectionEnd ? s->selection.size() : 0);
    const qsizetype paragraphStart = here - s->cursorPosition;
    QInputMethodEvent event(QString(),
        { QInputMethodEvent::Attribute(QInputMethodEvent::Selection, int(position - paragraphStart), 0) });
    QCoreApplication::sendEvent(host_.data(), &event);
}

TextInputTraits QtTextDocumentProxy::textInputTraits() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    auto s = query();
    return s ? s->traits : TextInputTraits {};
}

std::optional<KeyboardAppearance> QtTextDocumentProxy::keyboardAppearance() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    return SystemStateFile(systemStateFile_).read().appearance == Appearance::dark
        ? KeyboardAppearance::dark
        : KeyboardAppearance::light;
}

} // namespace lumetta
