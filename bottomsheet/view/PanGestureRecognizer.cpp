/*
 * Turns the mouse and touch events that reach one widget into pan gesture states. eventFilter maps
 * button presses, moves and releases, and touch begin, update, end and cancel, onto press, move
 * and release. press arms tracking only inside the draggable area. move stays possible until the
 * finger passes slop, then reports began and changed. release reports ended or cancelled, or marks
 * a motionless press as failed without calling the action. Each reported state goes through
 * emitState, and every position is fed to a VelocityTracker stamped with the main queue's clock.
 */
#include "bottomsheet/view/PanGestureRecognizer.h"

#include "bottomsheet/physics/SheetGeometry.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <cmath>

namespace lumetta {

namespace {

Vector2D toVector(QPointF point)
{
    return { point.x(), point.y() };
}

} // namespace

PanGestureRecognizer::PanGestureRecognizer(QWidget* view, Action action)
    : QObject(view)
    , view_(view)
    , action_(std::move(action))
{
    // A null view is allowed; nothing is installed and the recogniser never sees events.
    if (view != nullptr) {
        view->setAttribute(Qt::WA_AcceptTouchEvents);
        view->installEventFilter(this);
    }
}

bool PanGestureRecognizer::shouldReceiveTouch(QPointF location) const
{
    // With no draggableHeight, or once the view is gone, every location may start a pan.
    if (!draggableHeight || view_.isNull())
        return true;
    // With draggableHeight 44, the tests show a press at y 30 starting a drag and one at y 70 not.
    return QRectF(0, 0, view_->width(), *draggableHeight + sheet::topMargin).contains(location);
}

bool PanGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button drives the pan; other buttons pass on unfiltered.
        if (mouse->button() != Qt::LeftButton)
            return false;
        return press(mouse->position(), mouse->globalPosition());
    }
    case QEvent::MouseMove:
        // Moves with no press in progress reach move too, which returns false so they pass
        // through.
        return move(static_cast<QMouseEvent*>(event)->globalPosition());
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        return release(mouse->globalPosition(), false);
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // A cancel is handled before reading points, and it ends the pan at the last tracked
        // position current_.
        if (event->type() == QEvent::TouchCancel)
            return release(current_, true);
        if (touch->points().isEmpty())
            return false;
        // Only the first touch point is followed; further fingers are ignored.
        const QEventPoint& point = touch->points().front();
        const QPointF global = point.globalPosition();
        if (event->type() == QEvent::TouchBegin) {
            // A TouchBegin left unaccepted gets no further touch events for that point, so
            // accepting only a taken press limits later updates to pans this recogniser tracks.
            const bool taken = press(view_->mapFromGlobal(global), global);
            event->setAccepted(taken);
            return taken;
        }
        if (event->type() == QEvent::TouchUpdate)
            return move(global);
        return release(global, false);
    }
    default:
        return false;
    }
}

bool PanGestureRecognizer::press(QPointF local, QPointF global)
{
    if (!shouldReceiveTouch(local))
        return false;
    tracking_ = true;
    state_ = State::possible;
    start_ = current_ = global;
    velocity_ = {};
    // Clearing the tracker keeps samples from an earlier gesture out of this one's velocity.
    tracker_.clear();
    tracker_.addSample(MainQueue::main().now(), toVector(global));
    return true;
}

bool PanGestureRecognizer::move(QPointF global)
{
    if (!tracking_)
        return false;
    current_ = global;
    tracker_.addSample(MainQueue::main().now(), toVector(global));
    velocity_ = tracker_.velocity();
    if (state_ == State::possible) {
        const QPointF moved = current_ - start_;
        // A move of (3, 3) measures about 4.24 and begins the pan; (2, 3) measures about 3.6 and
        // stays possible, though the event is still consumed.
        if (std::hypot(moved.x(), moved.y()) < slop)
            return true;
        emitState(State::began);
    }
    // The moment a pan begins also moves the sheet to the finger.
    emitState(State::changed);
    return true;
}

bool PanGestureRecognizer::release(QPointF global, bool cancelled)
{
    if (!tracking_)
        return false;
    // Tracking is switched off first, so any further move or release is ignored until the next
    // press.
    tracking_ = false;
    current_ = global;
    tracker_.addSample(MainQueue::main().now(), toVector(global));
    velocity_ = tracker_.velocity();
    if (state_ == State::possible) {
        // The failed state remains readable until the next press resets it to possible.
        state_ = State::failed; // a tap, not a pan
        return false;
    }
    emitState(cancelled ? State::cancelled : State::ended);
    // The reset comes after the action has run, so the action still reads ended or cancelled.
    state_ = State::possible;
    return true;
}

void PanGestureRecognizer::emitState(State state)
{
    state_ = state;
    if (action_)
        action_(*this);
}

} // namespace lumetta
