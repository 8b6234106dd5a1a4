#pragma once

#include "bottomsheet/view/VelocityTracker.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QEvent;

namespace lumetta {

// A pan recogniser over one widget's mouse and touch events: a press (or touch) that moves at
// least `slop` points begins a pan; every further move is `changed`; the release `ended` (a
// cancelled touch `cancelled`). The translation and velocity are in points, measured in global
// coordinates, which are the container's up to a shift (the container does not move during a
// drag). The velocity is the finger's over its last 0.1 s.
//
// With `draggableHeight` h set, a press or touch outside the top h + 20 points of the widget is
// ignored: it never starts a pan (content lower in the sheet keeps its own drags).
//
// It sees the events that reach the widget itself: those aimed at it and those its children do
// not accept. Main thread only; installed as an event filter on `view`, which outlives it or
// takes it along as its child.
class PanGestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { possible, began, changed, ended, cancelled, failed };
    using Action = std::function<void(PanGestureRecognizer&)>;

    static constexpr double slop = 4;

    PanGestureRecognizer(QWidget* view, Action action);

    QWidget* view() const { return view_; }
    std::optional<double> draggableHeight;

    State state() const { return state_; }
    QPointF translation() const { return current_ - start_; }
    Vector2D velocity() const { return velocity_; }

    // The touch filter: whether a press at `location` (in the view) may start a pan.
    bool shouldReceiveTouch(QPointF location) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(QPointF local, QPointF global);
    bool move(QPointF global);
    bool release(QPointF global, bool cancelled);
    void emitState(State state);

    QPointer<QWidget> view_;
    Action action_;
    State state_ = State::possible;
    bool tracking_ = false;
    QPointF start_;
    QPointF current_;
    Vector2D velocity_;
    VelocityTracker tracker_;
};

} // namespace lumetta
