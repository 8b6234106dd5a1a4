#pragma once

#include "platform/runtime/FrameClock.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <memory>

namespace lumetta {

// A placeholder that shimmers: a rounded block in a base colour with a lighter band sweeping
// across it from left to right, one sweep per `sweepDuration`, stepped by the main queue's frame
// clock. show() and hide() are the widget's own; start() begins the sweep (and shows the view),
// stop() ends it. While hidden the clock is paused, so off-screen placeholders cost nothing.
// Main thread only.
class ShimmerView : public QWidget {
    Q_OBJECT
public:
    static constexpr Seconds sweepDuration { 1.2 };

    Q_INVOKABLE explicit ShimmerView(QWidget* parent = nullptr);
    ~ShimmerView() override;

    void start();
    void stop();
    bool isShimmering() const { return shimmering_; }
    // True while frames are being drawn (shimmering and visible).
    bool isClockRunning() const;
    // Position of the band across the view, 0 to 1 (0 when not shimmering).
    double phase() const { return phase_; }

    QColor baseColor() const { return baseColor_; }
    void setBaseColor(const QColor& color);
    QColor highlightColor() const { return highlightColor_; }
    void setHighlightColor(const QColor& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The block, its shape as a mask and the band, drawn once per size and colours.
    struct Pixmaps {
        QSize size;
        qreal ratio = 0;
        QColor baseColor, highlightColor;
        double cornerRadius = -1;
        QPixmap base, mask, band, scratch;
    };
    Pixmaps& pixmaps();
    void frame(Seconds timestamp);

    std::unique_ptr<FrameClock> clock_;
    bool shimmering_ = false;
    Seconds started_ { 0 };
    double phase_ = 0.0;
    QColor baseColor_ { QColor(0, 0, 0, 20) };
    QColor highlightColor_ { QColor(255, 255, 255, 110) };
    double cornerRadius_ = 8.0;
    Pixmaps pixmaps_;
};

} // namespace lumetta
