/*
 * Turns Rgba colours into QColor and application image names into icons and pixmaps drawn from the
 * SVG resources under ":/app/images/".
 */
#include "app/common/AppStyle.h"

namespace lumetta::app {

namespace {

QString imagePath(const QString& name)
{
    return QStringLiteral(":/app/images/%1.svg").arg(name);
}

} // namespace

QColor toQColor(const Rgba& rgba)
{
    // fromRgbF takes each channel in the range 0 to 1.
    return QColor::fromRgbF(float(rgba.red), float(rgba.green), float(rgba.blue), float(rgba.alpha));
}

QIcon appImage(const QString& name)
{
    return svgIcon(imagePath(name));
}

QPixmap appPixmap(const QString& name, const QSize& size, const std::optional<QColor>& tint)
{
    return svgPixmap(imagePath(name), size, 2.0, tint);
}

} // namespace lumetta::app
