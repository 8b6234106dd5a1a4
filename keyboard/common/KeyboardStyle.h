#pragma once

#include "state/remoteconfig/Rgba.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace lumetta {

// How the keyboard's views take their theme colours and images. Main thread.

QColor toQColor(const Rgba& rgba);

// A filled background (the widget paints it, also when it is a plain QWidget).
void setBackgroundColor(QWidget& widget, const Rgba& color);
void setTextColor(QLabel& label, const Rgba& color);
// The title colour of the button's normal state.
void setTitleColor(QAbstractButton& button, const Rgba& color);

// The keyboard's image named `name` (":/keyboard/images/<name>.svg"); a null icon when the
// keyboard has no such image.
QIcon keyboardImage(const QString& name);
// The same image drawn in one colour (for template images tinted by the theme).
QIcon tintedKeyboardImage(const QString& name, const QColor& tint, const QSize& size);
// The image rendered straight from its SVG (no image plug-in needed) at `size` logical pixels and
// `devicePixelRatio`, drawn in `tint` when one is given (a template image keeps its alpha); a
// null pixmap when the keyboard has no such image.
QPixmap keyboardPixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 2.0,
    const std::optional<QColor>& tint = std::nullopt);

} // namespace lumetta
