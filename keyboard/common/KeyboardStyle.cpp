/*
 * Converts theme Rgba values to QColor for the shared widget helpers, and maps keyboard image
 * names to SVG resources rendered as icons or pixmaps.
 */
#include "keyboard/common/KeyboardStyle.h"

#include "platform/ui/WidgetStyle.h"

#include <QLabel>

namespace lumetta {

QColor toQColor(const Rgba& rgba)
{
    // QColor::fromRgbF reads each component in the 0 to 1 range.
    return QColor::fromRgbF(float(rgba.red), float(rgba.green), float(rgba.blue), float(rgba.alpha));
}

void setBackgroundColor(QWidget& widget, const Rgba& color)
{
    lumetta::setBackgroundColor(widget, toQColor(color));
}

void setTextColor(QLabel& label, const Rgba& color)
{
    lumetta::setTextColor(label, toQColor(color));
}

void setTitleColor(QAbstractButton& button, const Rgba& color)
{
    lumetta::setTitleColor(button, toQColor(color));
}

namespace {

QString keyboardImagePath(const QString& name)
{
    return QStringLiteral(":/keyboard/images/%1.svg").arg(name);
}

} // namespace

QIcon keyboardImage(const QString& name)
{
    return svgIcon(keyboardImagePath(name));
}

QIcon tintedKeyboardImage(const QString& name, const QColor& tint, const QSize& size)
{
    // The tinted icon is always rendered at device pixel ratio 2.0. A missing image gives a null
    // pixmap, and so a null icon.
    const QPixmap pixmap = keyboardPixmap(name, size, 2.0, tint);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QPixmap keyboardPixmap(
    const QString& name, const QSize& size, qreal devicePixelRatio, const std::optional<QColor>& tint)
{
    return svgPixmap(keyboardImagePath(name), size, devicePixelRatio, tint);
}

} // namespace lumetta
