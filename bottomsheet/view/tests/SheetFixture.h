#pragma once

#include "bottomsheet/view/BottomSheetView.h"
#include "platform/ui/Window.h"
#include "testing/VirtualTimeTest.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lumetta::testing {

// Records what the sheet tells its delegates.
class SheetRecorder final : public BottomSheetViewDismissalDelegate, public BottomSheetViewAnimationDelegate {
public:
    void bottomSheetViewDidRequestDismiss(BottomSheetView&, DismissAction action) override
    {
        dismissals.push_back(action);
    }
    void bottomSheetViewDidUpdatePosition(BottomSheetView&, Vector2D position) override
    {
        positions.push_back(position);
    }
    void bottomSheetViewDidFinishAnimation(BottomSheetView&, bool finished) override
    {
        finishes.push_back(finished);
    }

    std::vector<DismissAction> dismissals;
    std::vector<Vector2D> positions;
    std::vector<bool> finishes;
};

// A key window 390 × 800 (the "screen") that is also the sheet's container, and helpers that
// drag the sheet with real mouse and touch events on virtual time.
class SheetTest : public VirtualTimeTest {
protected:
    static constexpr Seconds frame { 1.0 / 60.0 };

    Window window;
    SheetRecorder recorder;

    SheetTest()
    {
        window.resize(390, 800);
        window.makeKeyAndVisible();
        queue.runUntilIdle();
    }

    // The content height whose resting offset in this 800-point container is `offset`.
    static double heightFor(double offset) { return 800 - sheet::topMargin - offset; }

    // A heap sheet (the container takes it as a child once presented).
    BottomSheetView* makeSheet(std::vector<double> heights, bool dismissable,
        std::optional<double> draggableHeight = std::nullopt, bool useSafeAreaInsets = false)
    {
        auto* content = new QLabel(QStringLiteral("content"));
        return new BottomSheetView(content, std::move(heights),
            BottomSheetView::HandleBackground::color(Qt::white), draggableHeight, useSafeAreaInsets, true,
            dismissable ? &recorder : nullptr, &recorder);
    }

    // Presents without animation at `index` and lets the spring settle.
    BottomSheetView* restingSheet(std::vector<double> heights, std::size_t index, bool dismissable)
    {
        BottomSheetView* sheet = makeSheet(std::move(heights), dismissable);
        sheet->present(&window, index, false);
        settle();
        recorder.positions.clear();
        recorder.finishes.clear();
        return sheet;
    }

    void settle() { queue.advance(Seconds(3)); }

    static void sendMouse(QWidget* target, QEvent::Type type, QPointF global)
    {
        const QPointF local = target->mapFromGlobal(global);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Presses at `local` in the sheet, moves by `distance` in `steps` frames, optionally rests
    // (so the release carries no velocity), and releases.
    void drag(BottomSheetView* sheet, QPointF local, QPointF distance, int steps = 10,
        bool restBeforeRelease = true)
    {
        const QPointF start = sheet->mapToGlobal(local);
        sendMouse(sheet, QEvent::MouseButtonPress, start);
        for (int i = 1; i <= steps; ++i) {
            queue.advance(frame);
            sendMouse(sheet, QEvent::MouseMove, start + distance * (double(i) / steps));
        }
        if (restBeforeRelease)
            queue.advance(Seconds(0.2));
        sendMouse(sheet, QEvent::MouseButtonRelease, start + distance);
    }

    // Drags vertically from the sheet's current top so the finger offset ends at `offset`.
    void dragTo(BottomSheetView* sheet, double offset, bool release = true)
    {
        const double from = sheet->topConstraint()->constant();
        const QPointF start = sheet->mapToGlobal(QPointF(100, 10));
        const QPointF distance(0, offset - from);
        sendMouse(sheet, QEvent::MouseButtonPress, start);
        for (int i = 1; i <= 10; ++i) {
            queue.advance(frame);
            sendMouse(sheet, QEvent::MouseMove, start + distance * (i / 10.0));
        }
        if (!release)
            return;
        queue.advance(Seconds(0.2));
        sendMouse(sheet, QEvent::MouseButtonRelease, start + distance);
    }

    static const QPointingDevice* touchScreen()
    {
        static QPointingDevice device(QStringLiteral("test touch screen"), 42,
            QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
            QInputDevice::Capability::Position, 1, 0);
        return &device;
    }

    static bool sendTouch(QWidget* target, QEvent::Type type, QPointF global)
    {
        const QEventPoint::State state = type == QEvent::TouchBegin ? QEventPoint::State::Pressed
            : type == QEvent::TouchEnd                              ? QEventPoint::State::Released
                                                                    : QEventPoint::State::Updated;
        QTouchEvent event(type, touchScreen(), Qt::NoModifier,
            { QEventPoint(1, state, target->mapFromGlobal(global), global) });
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
};

} // namespace lumetta::testing
