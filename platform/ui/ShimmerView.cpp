#include "platform/ui/ShimmerView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumetta {

ShimmerView::ShimmerView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

ShimmerView::~ShimmerView() = default;

void ShimmerView::start()
{
    if (!clock_)
        clock_ = std::make_unique<FrameClock>([this](Seconds timestamp, Seconds) { frame(timestamp); });
    if (!shimmering_) {
        shimmering_ = true;
        started_ = MainQueue::main().now();
        phase_ = 0.0;
    }
    show();
    clock_->start();
}

void ShimmerView::stop()
{
    shimmering_ = false;
    phase_ = 0.0;
    if (clock_)
        clock_->stop();
    update();
}

bool ShimmerView::isClockRunning() const
{
    return clock_ && clock_->isRunning();
}

void ShimmerView::setBaseColor(const QColor& color)
{
    baseColor_ = color;
    update();
}

void ShimmerView::setHighlightColor(const QColor& color)
{
    highlightColor_ = color;
    update();
}

void ShimmerView::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    update();
}

void ShimmerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shimmering_ && clock_)
        clock_->setPaused(false);
}

void ShimmerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (clock_)
        clock_->setPaused(true);
}

void ShimmerView::frame(Seconds timestamp)
{
    const double sweeps = (timestamp - started_) / sweepDuration;
    phase_ = sweeps - std::floor(sweeps);
    update();
}

void ShimmerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(shape, baseColor_);
    if (!shimmering_)
        return;
    // The band travels from fully left of the view to fully right of it.
    const double band = std::max(40.0, width() * 0.4);
    const double centre = -band + phase_ * (width() + 2 * band);
    QLinearGradient gradient(centre - band / 2, 0, centre + band / 2, 0);
    QColor clear = highlightColor_;
    clear.setAlpha(0);
    gradient.setColorAt(0.0, clear);
    gradient.setColorAt(0.5, highlightColor_);
    gradient.setColorAt(1.0, clear);
    painter.fillPath(shape, gradient);
}

} // namespace lumetta
