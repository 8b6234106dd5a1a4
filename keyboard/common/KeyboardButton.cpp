#include "keyboard/common/KeyboardButton.h"

#include "keyboard/common/KeyboardStyle.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace lumetta {

KeyboardButton::KeyboardButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    applyShadowStyle();
}

void KeyboardButton::applyShadowStyle()
{
    shadowColor_ = toQColor(keyboard::DynamicColor::keyboardOpenKeyboardButtonShadowColor);
    // The button paints its own rounded body in the background colour; a filled rectangle behind
    // it (what setBackgroundColor asks for) would hide the corners and the shadow.
    setAutoFillBackground(false);
    update();
}

void KeyboardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body leaves room at the bottom for the shadow strip, which sits shadowOffset below the
    // bottom edge of the body as the layer shadow would.
    const double shadowSpace = shadowOffset.y() + shadowPath().height();
    const QRectF body(0, 0, width(), std::max(0.0, height() - shadowSpace));
    QColor shadow = shadowColor_;
    shadow.setAlphaF(float(shadow.alphaF() * shadowOpacity));
    painter.fillRect(QRectF(0, body.bottom() + shadowOffset.y() - 1, width(), 1 + shadowRadius), shadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(body, 8, 8);

    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = body.toRect();
    option.state &= ~QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

} // namespace lumetta
