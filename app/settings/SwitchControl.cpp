/*
 * Draws a checkable button as a switch. Its state is the button's checked flag, and its on colour
 * is a fixed green until setOnTintColor replaces it and schedules a repaint.
 */
#include "app/settings/SwitchControl.h"

#include <QPainter>

namespace lumetta::app {

SwitchControl::SwitchControl(QWidget* parent)
    : QAbstractButton(parent)
    , onTint_(QColor(0x34, 0xC7, 0x59))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwitchControl::setOnTintColor(const QColor& color)
{
    onTint_ = color;
    update();
}

QSize SwitchControl::sizeHint() const
{
    // Together with the fixed size policy, layouts keep the switch at 51 by 31.
    return { 51, 31 };
}

void SwitchControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset keeps the antialiased edge inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes both ends fully round.
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? onTint_ : QColor(0x78, 0x78, 0x80, 0x52));
    painter.drawRoundedRect(track, radius, radius);

    const qreal knob = track.height() - 4;
    // At 51 by 31 the track is 50 by 30 from x 0.5, so the knob is 26 wide and sits at x 2.5 when
    // off and at 50.5 - 2 - 26 = 22.5 when on.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace lumetta::app
