#include "osk/input/WaylandTextDocumentProxy.h"

#include "osk/input/ContentType.h"

#include <algorithm>

namespace lumetta::osk {

namespace {

// An offset moved back onto the start of a UTF-8 sequence and into the text: applications
// report byte offsets, and a careless one must not split a character.
std::uint32_t characterBoundary(const std::string& text, std::uint32_t offset)
{
    offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(text.size()));
    while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
        --offset;
    return offset;
}

std::uint32_t utf8Size(const QString& text)
{
    return static_cast<std::uint32_t>(text.toUtf8().size());
}

QString fromUtf8(const std::string& text, std::size_t from, std::size_t to)
{
    return QString::fromUtf8(text.data() + from, static_cast<qsizetype>(to - from));
}

} // namespace

WaylandTextDocumentProxy::WaylandTextDocumentProxy(InputMethodChannel& channel, KeyPresser& keys)
    : channel_(channel)
    , keys_(keys)
{
    fieldChanged();
}

void WaylandTextDocumentProxy::fieldChanged()
{
    const FieldState& field = channel_.field();
    active_ = field.active;
    traits_ = osk::textInputTraits(field.contentHint, field.contentPurpose);
    traits_.readable = field.surrounding.has_value();
    text_ = field.surrounding;
    if (text_) {
        text_->cursor = characterBoundary(text_->text, text_->cursor);
        text_->anchor = characterBoundary(text_->text, text_->anchor);
    }
}

std::optional<WaylandTextDocumentProxy::Parts> WaylandTextDocumentProxy::parts() const
{
    if (!active_ || !text_ || traits_.secure)
        return std::nullopt;
    const std::string& text = text_->text;
    const std::uint32_t lo = std::min(text_->cursor, text_->anchor);
    const std::uint32_t hi = std::max(text_->cursor, text_->anchor);
    return Parts { fromUtf8(text, 0, lo), fromUtf8(text, lo, hi), fromUtf8(text, hi, text.size()) };
}

std::optional<QString> WaylandTextDocumentProxy::documentContextBeforeInput() const
{
    auto p = parts();
    return p && !p->before.isEmpty() ? std::optional(p->before) : std::nullopt;
}

std::optional<QString> WaylandTextDocumentProxy::documentContextAfterInput() const
{
    auto p = parts();
    return p && !p->after.isEmpty() ? std::optional(p->after) : std::nullopt;
}

std::optional<QString> WaylandTextDocumentProxy::selectedText() const
{
    auto p = parts();
    return p && !p->selection.isEmpty() ? std::optional(p->selection) : std::nullopt;
}

bool WaylandTextDocumentProxy::hasText() const
{
    auto p = parts();
    return p && !(p->before.isEmpty() && p->selection.isEmpty() && p->after.isEmpty());
}

void WaylandTextDocumentProxy::deleteBackward()
{
    const auto p = parts();
    if (!p) {
        // The field's text is unknown: let the application delete as it does for its own key.
        keys_.pressKey(Keymap::NamedKey::backspace);
        return;
    }
    if (!p->selection.isEmpty()) {
        // The selection lies on one side of the cursor: delete it relative to the cursor.
        const std::uint32_t length = utf8Size(p->selection);
        const bool cursorAtEnd = text_->cursor > text_->anchor;
        edit(cursorAtEnd ? length : 0, cursorAtEnd ? 0 : length, {});
        return;
    }
    const int cluster = lastGraphemeClusterLength(p->before);
    if (cluster > 0)
        edit(utf8Size(p->before.right(cluster)), 0, {});
}

void WaylandTextDocumentProxy::insertText(const QString& text)
{
    if (text.isEmpty())
        return;
    if (!active_) {
        keys_.typeText(text);
        return;
    }
    // Return and Tab are the field's actions (activate, next field), which only keys carry.
    if (text == QLatin1String("\n")) {
        keys_.pressKey(Keymap::NamedKey::enter);
        return;
    }
    if (text == QLatin1String("\t")) {
        keys_.pressKey(Keymap::NamedKey::tab);
        return;
    }
    edit(0, 0, text);
}

bool WaylandTextDocumentProxy::replaceText(qsizetype start, qsizetype length, const QString& text)
{
    const auto p = parts();
    if (!p || start < 0 || length < 0)
        return false;
    const QString all = p->before + p->selection + p->after;
    if (start > all.size() || length > all.size() - start)
        return false;
    // An input method deletes around the cursor only: the range must hold it.
    const qsizetype cursor
        = text_->cursor >= text_->anchor ? p->before.size() + p->selection.size() : p->before.size();
    if (cursor < start || cursor > start + length)
        return false;
    edit(utf8Size(all.mid(start, cursor - start)), utf8Size(all.mid(cursor, start + length - cursor)), text);
    return true;
}

void WaylandTextDocumentProxy::edit(
    std::uint32_t deleteBefore, std::uint32_t deleteAfter, const QString& text)
{
    const std::string inserted = text.toStdString();
    channel_.commitEdit(deleteBefore, deleteAfter, inserted);
    if (!text_)
        return;
    // The application applies it as: delete around the cursor; then the text replaces the
    // selection (if any is left) and the cursor ends after it.
    std::string& field = text_->text;
    std::uint32_t from = text_->cursor - std::min(deleteBefore, text_->cursor);
    std::uint32_t to
        = std::min<std::uint32_t>(text_->cursor + deleteAfter, static_cast<std::uint32_t>(field.size()));
    if (deleteBefore == 0 && deleteAfter == 0) {
        from = std::min(text_->cursor, text_->anchor);
        to = std::max(text_->cursor, text_->anchor);
    }
    field.replace(from, to - from, inserted);
    text_->cursor = text_->anchor = from + static_cast<std::uint32_t>(inserted.size());
}

} // namespace lumetta::osk
