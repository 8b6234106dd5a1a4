#include "keyboard/common/KeyboardStyle.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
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
    const QString path = QStringLiteral(":/keyboard/images/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon tintedKeyboardImage(const QString& name, const QColor& tint, const QSize& size)
{
    const QIcon icon = keyboardImage(name);
    if (icon.isNull())
        return icon;
    QPixmap pixmap = icon.pixmap(size, 2.0);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), tint);
    painter.end();
    return QIcon(pixmap);
}

} // namespace lumetta
