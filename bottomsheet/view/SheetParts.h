#pragma once

#include "bottomsheet/view/BottomSheetView.h"

#include <QPainterPath>
#include <functional>
#include <optional>

// The sheet's private parts: the handle area, the dim view and the shadow. Used only by
// BottomSheetView.
namespace lumetta::detail {

// A rectangle with only its two top corners rounded.
QPainterPath topRoundedPath(const QRectF& rect, double radius);

// The handle area: its background colour (or a translucent material) under the sheet's rounded
// corners. Drags pass through it to the sheet.
class HandleArea : public QWidget {
public:
    HandleArea(const BottomSheetView::HandleBackground& background, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour() const;

    BottomSheetView::HandleBackground background_;
};

// The black veil over the container behind the sheet; a tap on it (mouse or touch, released
// where it was pressed) calls `tapped`.
class DimView : public QWidget {
public:
    explicit DimView(std::function<void()> tapped);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void release(QPointF position);

    std::function<void()> tapped_;
    std::optional<QPointF> pressed_;
};

// The sheet's shadow, cast from its shadow path: black at 0.2, radius 3, offset (0, 0). A sibling
// under the sheet, since a widget cannot paint outside itself.
class ShadowView : public QWidget {
public:
    static constexpr int radius = 3;

    ShadowView();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumetta::detail
