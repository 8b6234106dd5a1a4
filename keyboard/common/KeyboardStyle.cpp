#include "keyboard/common/KeyboardStyle.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <QWidget>

namespace lumetta {

QColor toQColor(const Rgba& rgba)
{
    return QColor::fromRgbF(float(rgba.red), float(rgba.green), float(rgba.blue), float(rgba.alpha));
}

void setBackgroundColor(QWidget& widget, const Rgba& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, toQColor(color));
    palette.setColor(QPalette::Button, toQColor(color));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void setTextColor(QLabel& label, const Rgba& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, toQColor(color));
    palette.setColor(QPalette::Text, toQColor(color));
    label.setPalette(palette);
}

void setTitleColor(QAbstractButton& button, const Rgba& color)
{
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, toQColor(color));
    button.setPalette(palette);
}

QIcon keyboardImage(const QString& name)
{
    // Rendered here rather than by the SVG icon plug-in, which a program may not load.
    const QSvgRenderer renderer(QStringLiteral(":/keyboard/images/%1.svg").arg(name));
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (const qreal ratio : { 1.0, 2.0, 3.0 })
        icon.addPixmap(keyboardPixmap(name, renderer.defaultSize(), ratio));
    return icon;
}

QIcon tintedKeyboardImage(const QString& name, const QColor& tint, const QSize& size)
{
    const QPixmap pixmap = keyboardPixmap(name, size, 2.0, tint);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QPixmap keyboardPixmap(
    const QString& name, const QSize& size, qreal devicePixelRatio, const std::optional<QColor>& tint)
{
    QSvgRenderer renderer(QStringLiteral(":/keyboard/images/%1.svg").arg(name));
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keep the artwork's proportions inside the box, centred.
    QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(QSizeF(pixmap.size()), Qt::KeepAspectRatio);
    renderer.render(&painter,
        QRectF(QPointF((pixmap.width() - drawn.width()) / 2, (pixmap.height() - drawn.height()) / 2), drawn));
    if (tint) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), *tint);
    }
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace lumetta
