#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

class QAbstractButton;
class QWidget;

namespace lumetta {

// Colours and artwork as the phone's views take them, for any widget. Main thread.

// A filled background (the widget paints it, also when it is a plain QWidget).
void setBackgroundColor(QWidget& widget, const QColor& color);
// The text colour of a label, a text field or any widget drawing text from its palette.
void setTextColor(QWidget& widget, const QColor& color);
// The title colour of the button's normal state.
void setTitleColor(QAbstractButton& button, const QColor& color);

// An SVG resource rendered straight from its file (no image plug-in needed) at `size` logical
// pixels and `devicePixelRatio`, the artwork's proportions kept and centred, drawn in `tint` when
// one is given (a template image keeps its alpha). Null when the resource is not a valid SVG or
// the size is empty.
QPixmap svgPixmap(const QString& path, const QSize& size, qreal devicePixelRatio = 2.0,
    const std::optional<QColor>& tint = std::nullopt);
// The SVG at its own size, for 1×, 2× and 3× screens; a null icon when it is not a valid SVG.
QIcon svgIcon(const QString& path);

} // namespace lumetta
