#pragma once

#include "platform/runtime/FrameClock.h"

#include <QWidget>
#include <memory>

namespace lumetta {

// A spinning activity indicator (twelve spokes, one turn per second) driven by the main queue's
// frame clock. Main thread only.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget* parent = nullptr);
    ~ActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // When true (the default) the indicator is hidden while stopped.
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    // The spoke drawn brightest, 0 to 11.
    int leadingSpoke() const { return leadingSpoke_; }

    QSize sizeHint() const override { return { 20, 20 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void frame(Seconds timestamp);

    std::unique_ptr<FrameClock> clock_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    QColor color_ { Qt::white };
    Seconds started_ { 0 };
    int leadingSpoke_ = 0;
};

} // namespace lumetta
