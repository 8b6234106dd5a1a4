/*
 * Maps a key's action to its accessible name and its optional icon, and draws one key as a
 * QAbstractButton. A KeyboardKey keeps its layout item and an optional icon. setKeyIcon stores the
 * icon and schedules a repaint. paintEvent fills a rounded body whose colour depends on whether
 * the key is pressed or is a function key. It then draws either the icon, centred, or the title
 * text.
 */
#include "platform/typing/KeyboardKey.h"

#include "platform/ui/ImmediatePress.h"

#include <QPainter>
#include <QPainterPath>

namespace lumetta {

using Kind = KeyboardAction::Kind;

// Character keys read as whatever text the caller passes. Every other kind reads as a fixed
// English word, and primary reads as "return".
QString accessibleKeyName(const KeyboardAction& action, const QString& typedText)
{
    switch (action.kind) {
    case Kind::character:
        return typedText;
    case Kind::backspace:
        return QStringLiteral("backspace");
    case Kind::shift:
        return QStringLiteral("shift");
    case Kind::space:
        return QStringLiteral("space");
    case Kind::primary:
        return QStringLiteral("return");
    case Kind::nextKeyboard:
        return QStringLiteral("nextKeyboard");
    case Kind::nextLocale:
        return QStringLiteral("nextLocale");
    case Kind::keyboardType:
        switch (action.keyboardType) {
        case KeyboardType::alphabetic:
            return QStringLiteral("letters");
        case KeyboardType::numeric:
            return QStringLiteral("numbers");
        case KeyboardType::symbolic:
            return QStringLiteral("symbols");
        case KeyboardType::emojis:
            return QStringLiteral("emojis");
        }
    }
    // Reached only when a kind or keyboard type matches none of the cases above.
    return {};
}

std::optional<KeyIcon> keyIconFor(const KeyboardAction& action, KeyboardCase keyboardCase)
{
    switch (action.kind) {
    case Kind::nextKeyboard:
        return KeyIcon::globe;
    case Kind::backspace:
        return KeyIcon::backspace;
    case Kind::shift:
        // Lowercased, uppercased and capsLocked give outline shift, filled shift and caps lock;
        // the return below covers any other case value.
        switch (keyboardCase) {
        case KeyboardCase::lowercased:
            return KeyIcon::shift;
        case KeyboardCase::uppercased:
            return KeyIcon::shiftFilled;
        case KeyboardCase::capsLocked:
            return KeyIcon::capsLock;
        }
        return KeyIcon::shift;
    case Kind::keyboardType:
        // Only the emoji switch has an icon; the letters, numbers and symbols switches show their
        // title.
        if (action.keyboardType == KeyboardType::emojis)
            return KeyIcon::emoji;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

namespace {

// Everything except character and space counts, so shift, backspace, return and all switches get
// the Mid fill.
bool isFunctionKey(const KeyboardAction& action)
{
    return action.kind != Kind::character && action.kind != Kind::space;
}

} // namespace

KeyboardKey::KeyboardKey(KeyboardLayoutItem item, QString title, QWidget* parent)
    : QAbstractButton(parent)
    , item_(std::move(item))
{
    // A static local is initialised once, so the call runs on the first key constructed and later
    // keys skip it; the comma operator turns the call into the value true.
    static const bool pressable = (installImmediatePress({ QStringLiteral("lumetta::KeyboardKey") }), true);
    (void)pressable;
    setText(std::move(title));
    setFocusPolicy(Qt::NoFocus);
    // The rounded body leaves the corners unpainted, so whatever lies behind the key must show
    // through there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void KeyboardKey::setKeyIcon(std::optional<KeyIcon> icon)
{
    keyIcon_ = icon;
    update();
}

void KeyboardKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& p = palette();
    const bool function = isFunctionKey(item_.action);
    // Pressed wins over function-key colour, which wins over the plain Button colour.
    QColor fill = isDown() ? p.color(QPalette::Highlight)
        : function         ? p.color(QPalette::Mid)
                           : p.color(QPalette::Button);
    QPainterPath path;
    // Inset 0.5 on the left, top and right, and 1.5 at the bottom, with radius 5; a 32x42 key has
    // its body span 0.5..31.5 by 0.5..40.5.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5), 5, 5);
    painter.fillPath(path, fill);
    if (keyIcon_) {
        const QSize side(iconSize, iconSize);
        const QPixmap icon
            = keyIconPixmap(*keyIcon_, side, devicePixelRatioF(), p.color(QPalette::ButtonText));
        if (!icon.isNull()) {
            // Centred and raised half a pixel; for 32x42 the icon's origin is ((32-23)/2,
            // (42-23)/2-0.5) = (4.5, 9.0).
            painter.drawPixmap(
                QRectF(QPointF((width() - side.width()) / 2.0, (height() - side.height()) / 2.0 - 0.5),
                    QSizeF(side)),
                icon, QRectF(icon.rect()));
            // A null pixmap skips this return, so the key falls back to drawing its title.
            return;
        }
    }
    painter.setPen(p.color(QPalette::ButtonText));
    QFont f = font();
    // Typed characters use 22 px and the titles of other keys 15 px.
    f.setPixelSize(item_.action.kind == Kind::character ? 22 : 15);
    painter.setFont(f);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace lumetta
