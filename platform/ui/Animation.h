#pragma once

#include "platform/runtime/MainQueue.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

namespace lumetta {

// A layout value that a screen reads to place a widget: a bottom distance, a height, an offset.
// Whoever lays out the widget connects to constantChanged (or passes an apply function) and
// applies the value; animate() moves the constant frame by frame. Main thread only.
class LayoutConstraint : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(double)>;

    explicit LayoutConstraint(double constant = 0.0, QObject* parent = nullptr);
    // `apply` runs now with the current constant and after every change.
    LayoutConstraint(double constant, Apply apply, QObject* parent = nullptr);

    double constant() const { return constant_; }
    void setConstant(double constant);

Q_SIGNALS:
    void constantChanged(double constant);

private:
    double constant_;
    Apply apply_;
};

// A widget's opacity as the phone's views have it: 1 is opaque, 0 invisible. A widget at (almost)
// 0 lets clicks through, as an invisible view does not take touches.
double alpha(const QWidget& widget);
void setAlpha(QWidget& widget, double alpha);

enum class AnimationCurve {
    easeInOut, // the default
    easeIn,
    easeOut,
    linear,
    spring, // a damped spring that settles at the end of the duration (see springDamping)
};

// The eased progress of a curve at linear progress `t` in [0, 1]. For the spring, `springDamping`
// is the damping ratio: below 1 the value overshoots and swings back, 1 and above it does not.
double animationCurveValue(AnimationCurve curve, double t, double springDamping = 1.0);

// The changes one animate() call makes: each names a target and its final value. Each target's
// animation starts from the value it shows when animate() is called.
class AnimationChanges {
public:
    void alpha(QWidget& widget, double alpha);
    void geometry(QWidget& widget, const QRect& geometry);
    void constant(LayoutConstraint& constraint, double constant);

    struct Change {
        enum class Kind { alpha, geometry, constant };
        Kind kind;
        QPointer<QObject> target;
        QRectF to; // alpha and constant use to.x()
    };
    std::vector<Change>& changes() { return changes_; }

private:
    std::vector<Change> changes_;
};

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::easeInOut;
    double springDamping = 1.0; // used by AnimationCurve::spring
};

using AnimationCompletion = std::move_only_function<void(bool finished)>;

// Animates the changes over `duration`, starting after `delay`, one step per display frame of
// the main queue (frame times as FrameClock has them), so tests drive it with virtual time.
//
// - The changes are collected at once; until the delay is over each target keeps its value.
// - A later animation of the same property of the same target takes over from the value shown
//   at that moment; the earlier one stops changing it and its completion gets finished = false.
// - A zero duration applies the final values when the delay is over.
// - The completion runs exactly once, on the main queue, after the last value is applied: with
//   finished = true when every change reached its end, false when one was taken over or its
//   target was destroyed. Targets are held weakly. An animation still pending when its main
//   queue is destroyed is dropped with it, without a completion.
// Main thread only.
void animate(Seconds duration, Seconds delay, const std::function<void(AnimationChanges&)>& changes,
    AnimationCompletion completion = {}, AnimationOptions options = {});
inline void animate(Seconds duration, const std::function<void(AnimationChanges&)>& changes,
    AnimationCompletion completion = {}, AnimationOptions options = {})
{
    animate(duration, Seconds(0), changes, std::move(completion), options);
}

} // namespace lumetta
