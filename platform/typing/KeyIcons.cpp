/*
 * Maps each key icon to its SVG resource and renders it as a tinted pixmap at device resolution.
 * keyIconPixmap takes the path from keyIconResource and draws the SVG into a transparent image
 * sized in device pixels. It then fills the image with SourceIn, so only the artwork's alpha
 * survives, in the requested colour. Results go into one function-local cache shared by every call
 * and keyed by icon, pixel size, ratio and colour; the cache has no locking.
 */
#include "platform/typing/KeyIcons.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace lumetta {

QString keyIconResource(KeyIcon icon)
{
    // This starting value only matters for an icon value outside the enum, because every listed
    // case overwrites it.
    const char* name = "globe";
    switch (icon) {
    case KeyIcon::globe:
        name = "globe";
        break;
    case KeyIcon::shift:
        name = "shift";
        break;
    case KeyIcon::shiftFilled:
        name = "shift-filled";
        break;
    case KeyIcon::capsLock:
        name = "capslock";
        break;
    case KeyIcon::backspace:
        name = "backspace";
        break;
    case KeyIcon::emoji:
        name = "emoji";
        break;
    }
    return QStringLiteral(":/lumetta/typing/icons/%1.svg").arg(QLatin1String(name));
}

QPixmap keyIconPixmap(KeyIcon icon, QSize size, qreal devicePixelRatio, const QColor& color)
{
    // A zero or negative ratio counts as 1. Device size rounds up: 24×24 logical at ratio 1.5
    // gives 36×36, and 10 at 1.25 gives 13 (from 12.5).
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    // A size that rounds to zero width or height returns a null pixmap, which is never cached.
    if (pixels.isEmpty())
        return {};
    // Keys are rebuilt on every case or type change; the same few icons come back each time.
    static QHash<QString, QPixmap> cache;
    // The key holds both the device size and the ratio, so the same pixels at two ratios are
    // cached apart. rgba() includes alpha, so translucent colours get their own entries.
    const QString key = QStringLiteral("%1/%2x%3/%4/%5")
                            .arg(int(icon))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio)
                            .arg(color.rgba());
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QSvgRenderer renderer(keyIconResource(icon));
    // An unreadable resource returns null without caching, so the next call tries again.
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        // The artwork is drawn in black; keep its shape (alpha) and take the key's text colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(ratio);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace lumetta
