#include "platform/ui/ShimmerView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <utility>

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
    // Out of sight (a panel still hidden) there is nothing to step: showEvent starts the clock.
    if (isVisible())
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
        clock_->start();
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

ShimmerView::Pixmaps& ShimmerView::pixmaps()
{
    const qreal ratio = devicePixelRatioF();
    const double bandWidth = std::max(40.0, width() * 0.4);
    if (pixmaps_.size == size() && pixmaps_.ratio == ratio && pixmaps_.baseColor == baseColor_
        && pixmaps_.highlightColor == highlightColor_ && pixmaps_.cornerRadius == cornerRadius_)
        return pixmaps_;
    auto blank = [ratio](QSizeF logical) {
        QPixmap pixmap((logical * ratio).toSize().expandedTo(QSize(1, 1)));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        return pixmap;
    };
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    pixmaps_.base = blank(size());
    pixmaps_.mask = blank(size());
    for (auto [pixmap, colour] :
        { std::pair { &pixmaps_.base, baseColor_ }, std::pair { &pixmaps_.mask, QColor(Qt::black) } }) {
        QPainter painter(pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, colour);
    }
    pixmaps_.band = blank(QSizeF(bandWidth, height()));
    {
        QLinearGradient gradient(0, 0, bandWidth, 0);
        QColor clear = highlightColor_;
        clear.setAlpha(0);
        gradient.setColorAt(0.0, clear);
        gradient.setColorAt(0.5, highlightColor_);
        gradient.setColorAt(1.0, clear);
        QPainter painter(&pixmaps_.band);
        painter.fillRect(QRectF(0, 0, bandWidth, height()), gradient);
    }
    pixmaps_.scratch = blank(QSizeF(bandWidth, height()));
    pixmaps_.size = size();
    pixmaps_.ratio = ratio;
    pixmaps_.baseColor = baseColor_;
    pixmaps_.highlightColor = highlightColor_;
    pixmaps_.cornerRadius = cornerRadius_;
    return pixmaps_;
}

void ShimmerView::paintEvent(QPaintEvent*)
{
    // Drawn from pixmaps made once per size and colours: filling the rounded shape twice (once
    // with a gradient) per placeholder per frame was most of a loading panel's painting.
    Pixmaps& cached = pixmaps();
    QPainter painter(this);
    painter.drawPixmap(0, 0, cached.base);
    if (!shimmering_)
        return;
    // The band travels from fully left of the view to fully right of it, cut to the block's
    // shape: the band drawn into a scratch pixmap of its own size, kept where the mask is.
    const double band = std::max(40.0, width() * 0.4);
    const double left = std::round(-band + phase_ * (width() + 2 * band) - band / 2);
    cached.scratch.fill(Qt::transparent);
    {
        QPainter scratch(&cached.scratch);
        scratch.drawPixmap(0, 0, cached.band);
        scratch.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        scratch.drawPixmap(QPointF(-left, 0), cached.mask);
    }
    painter.drawPixmap(QPointF(left, 0), cached.scratch);
}

} // namespace lumetta
