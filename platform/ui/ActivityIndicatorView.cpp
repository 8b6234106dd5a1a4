/*
 * Draws a twelve-spoke spinner whose brightest spoke steps round once per second while it
 * animates. startAnimating records the start time and runs a FrameClock that is made on first use.
 * Each tick goes to frame(), which works out the leading spoke from the elapsed time and repaints
 * only when that spoke changes. paintEvent reads leadingSpoke_, animating_ and color_: spokes fade
 * behind the leader, or all show at half opacity when stopped.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumetta {

namespace {
constexpr int kSpokes = 12;
constexpr double kTurnSeconds = 1.0;
} // namespace

ActivityIndicatorView::ActivityIndicatorView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Starts hidden whatever hidesWhenStopped says; startAnimating makes it visible.
    setVisible(false);
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    setVisible(true);
    if (!clock_)
        clock_ = std::make_unique<FrameClock>([this](Seconds timestamp, Seconds) { frame(timestamp); });
    // Reset on every start, so a restarted indicator counts its turns from this moment.
    started_ = MainQueue::main().now();
    clock_->start();
}

void ActivityIndicatorView::stopAnimating()
{
    if (!animating_)
        return;
    animating_ = false;
    if (clock_)
        clock_->stop();
    if (hidesWhenStopped_)
        setVisible(false);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    if (hides && !animating_)
        setVisible(false);
}

void ActivityIndicatorView::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ActivityIndicatorView::frame(Seconds timestamp)
{
    const double turns = (timestamp - started_).count() / kTurnSeconds;
    // E.g. 2.3 s after start: 2.3 turns, fraction 0.3, times 12 is 3.6, so spoke 3 leads; the
    // modulo keeps the result in 0 to 11.
    const int spoke = static_cast<int>(std::floor((turns - std::floor(turns)) * kSpokes)) % kSpokes;
    if (spoke != leadingSpoke_) {
        leadingSpoke_ = spoke;
        update();
    }
}

void ActivityIndicatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A medium indicator is 20 points across, whatever frame it sits in.
    const double side = std::min({ width(), height(), 20 });
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(color_);
    // For the full 20-point side the pen is 2.0 wide and each spoke runs from radius 5 to radius
    // 8.
    pen.setWidthF(std::max(1.5, side / 10.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // Spokes fade behind the leading one.
        const int age = (leadingSpoke_ - i + kSpokes) % kSpokes;
        QColor color = color_;
        // The leading spoke (age 0) is opaque, and the oldest (age 11) gets 1 − 0.75 × 11/12 ≈
        // 0.31.
        color.setAlphaF(animating_ ? 1.0 - 0.75 * age / kSpokes : 0.5);
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        // 30 degrees per spoke, with spoke 0 pointing straight up.
        painter.rotate(360.0 * i / kSpokes);
        painter.drawLine(QPointF(0, -side / 4.0), QPointF(0, -side / 2.0 + pen.widthF()));
        painter.restore();
    }
}

} // namespace lumetta
