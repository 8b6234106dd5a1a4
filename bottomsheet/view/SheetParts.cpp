/*
 * Paints the sheet's helper widgets and handles the dim view's taps. topRoundedPath builds the
 * outline used for the handle area's clip and for each ring of the shadow. HandleArea fills that
 * outline with a fixed colour, or with a translucent tint picked by material style and dark mode.
 * DimView paints a black veil and turns a press followed by a nearby release inside it into the
 * tapped callback. ShadowView paints fading rings around the sheet's top edge.
 */
#include "bottomsheet/view/SheetParts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <cmath>
#include <utility>

namespace lumetta::detail {

QPainterPath topRoundedPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    // The outline runs from bottom-left up the left edge, arcs into the top edge, crosses, arcs
    // down into the right edge and closes along the square bottom.
    path.moveTo(rect.left(), rect.bottom());
    path.lineTo(rect.left(), rect.top() + radius);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(rect.right() - radius, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * radius, rect.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(rect.right(), rect.bottom());
    path.closeSubpath();
    return path;
}

HandleArea::HandleArea(const BottomSheetView::HandleBackground& background, QWidget* parent)
    : QWidget(parent)
    , background_(background)
{
    setObjectName(QStringLiteral("handleArea"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HandleArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(topRoundedPath(rect(), BottomSheetView::cornerRadius));
    painter.fillRect(rect(), colour());
}

QColor HandleArea::colour() const
{
    // The background holds either a plain QColor, returned unchanged, or a VisualEffect whose
    // style picks a tint below.
    if (const auto* colour = std::get_if<QColor>(&background_.value()))
        return *colour;
    // A material here is a translucent tint: what shows through is the content scrolled under it.
    switch (std::get<BottomSheetView::VisualEffect>(background_.value()).style) {
    case BottomSheetView::VisualEffect::Style::regular:
        return isDarkMode(*this) ? QColor(37, 37, 48, 220) : QColor(250, 250, 252, 220);
    case BottomSheetView::VisualEffect::Style::prominent:
        return isDarkMode(*this) ? QColor(48, 48, 60, 240) : QColor(255, 255, 255, 240);
    case BottomSheetView::VisualEffect::Style::dark:
        return QColor(28, 28, 30, 220);
    }
    // Reached only for a style value outside the three enumerators.
    return Qt::transparent;
}

DimView::DimView(std::function<void()> tapped)
    : tapped_(std::move(tapped))
{
    setObjectName(QStringLiteral("dimView"));
    // Without this attribute TouchBegin and TouchEnd would not reach event().
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void DimView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, sheet::dimAlpha));
}

void DimView::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->position();
}

void DimView::mouseReleaseEvent(QMouseEvent* event)
{
    release(event->position());
}

bool DimView::event(QEvent* event)
{
    // Every event other than touch begin and end, mouse events included, goes through
    // QWidget::event, which dispatches mouse presses and releases to the handlers above.
    if (event->type() != QEvent::TouchBegin && event->type() != QEvent::TouchEnd)
        return QWidget::event(event);
    auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->points().isEmpty())
        return QWidget::event(event);
    // Only the first touch point counts, mapped from global into this view's coordinates so it
    // compares with mouse positions.
    const QPointF position = mapFromGlobal(touch->points().front().globalPosition());
    if (event->type() == QEvent::TouchBegin)
        pressed_ = position;
    else
        release(position);
    // Accepting the TouchBegin is what lets the matching TouchEnd arrive here.
    event->accept();
    return true;
}

void DimView::release(QPointF position)
{
    // Taking pressed_ out means one press yields at most one tap, and a release with no recorded
    // press does nothing.
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (!pressed || !rect().contains(position.toPoint()))
        return;
    const QPointF moved = position - *pressed;
    // The tap limit is twice the pan slop, 8 points: a press at (50, 50) released at (51, 50) has
    // moved 1 point and taps.
    if (std::hypot(moved.x(), moved.y()) < PanGestureRecognizer::slop * 2 && tapped_)
        tapped_();
}

ShadowView::ShadowView()
{
    setObjectName(QStringLiteral("sheetShadow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShadowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Insetting left, top and right by the radius leaves room for the outermost ring to reach the
    // widget's edge; the bottom is not inset.
    const QRectF path = QRectF(rect()).adjusted(radius, radius, -radius, 0);
    // A blur of radius 3 as concentric outlines, fainter outward.
    for (int ring = radius; ring >= 1; --ring) {
        // Ring 3 is painted at alpha 0.2 / 4 × 1 = 0.05 and ring 1 at 0.2 / 4 × 3 = 0.15; inner
        // rings sit over the outer ones, so darkness builds toward the sheet.
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.2 / (radius + 1) * (radius + 1 - ring)));
        painter.drawPath(
            topRoundedPath(path.adjusted(-ring, -ring, ring, 0), BottomSheetView::cornerRadius + ring));
    }
}

} // namespace lumetta::detail
