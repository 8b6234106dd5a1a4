#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace lumetta {

// The keyboard's own key icons: SVG artwork built into the toolkit (no font has these glyphs).
enum class KeyIcon {
    globe, // next keyboard
    shift, // outlined arrow: lowercase
    shiftFilled, // filled arrow: shifted for the next letter
    capsLock, // filled arrow over a bar
    backspace,
    emoji, // smiley outline: the emoji keyboard
};

// The resource path of the icon's SVG.
QString keyIconResource(KeyIcon icon);

// The icon in `color`, `size` logical pixels at `devicePixelRatio`: the pixmap holds
// size × ratio device pixels and carries the ratio, so it paints crisp on any screen. Null when
// the artwork cannot be read. Main thread (results are cached).
QPixmap keyIconPixmap(KeyIcon icon, QSize size, qreal devicePixelRatio, const QColor& color);

} // namespace lumetta
