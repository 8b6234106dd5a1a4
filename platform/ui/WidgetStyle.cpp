/*
 * Writes colours into a widget's palette roles, and renders SVG files into pixmaps and
 * multi-resolution icons.
 */
#include "platform/ui/WidgetStyle.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QWidget>

namespace lumetta {

void setBackgroundColor(QWidget& widget, const QColor& color)
{
    // Both the Window and Button roles are set, so plain widgets and buttons both take the colour.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget.setPalette(palette);
    // Without autoFillBackground, a plain QWidget does not paint its palette's Window colour.
    widget.setAutoFillBackground(true);
}

void setTextColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget.setPalette(palette);
}

void setTitleColor(QAbstractButton& button, const QColor& color)
{
    QPalette palette = button.palette();
    palette.setColor(QPalette::ButtonText, color);
    button.setPalette(palette);
}

QPixmap svgPixmap(
    const QString& path, const QSize& size, qreal devicePixelRatio, const std::optional<QColor>& tint)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    // Drawing is in device pixels. A 24×24 size at ratio 2 gives a 48×48 pixmap, and artwork with
    // a default size of 32×16 scales to 48×24, centred at y offset 12.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(QSizeF(pixmap.size()), Qt::KeepAspectRatio);
    renderer.render(&painter,
        QRectF(QPointF((pixmap.width() - drawn.width()) / 2, (pixmap.height() - drawn.height()) / 2), drawn));
    if (tint) {
        // SourceIn keeps the drawn alpha and replaces the colour, so the tint fills only the
        // artwork's shape.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), *tint);
    }
    painter.end();
    // With the ratio set, the pixmap reports its logical size: 24×24 in the example.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon svgIcon(const QString& path)
{
    const QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QIcon icon;
    // Every pixmap has the SVG's default logical size, so QIcon can pick the one that matches the
    // screen's ratio.
    for (const qreal ratio : { 1.0, 2.0, 3.0 })
        icon.addPixmap(svgPixmap(path, renderer.defaultSize(), ratio));
    return icon;
}

} // namespace lumetta
