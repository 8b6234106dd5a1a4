#pragma once

#include <QFont>
#include <QMetaObject>

class QColor;
class QWidget;

namespace lumetta {

class ShimmerView;

// Small helpers of the suggestion panel's views. Main thread.

// Loads the interface file named after `type` into `cell`, as BaseNibView does for views that
// cannot derive from it (the pressable cells), at the cell's size; the cell keeps it at its size
// when resized (no layout: a cell's size comes from its collection view, so a layout would only
// measure the content again). The content lets clicks through to the cell. Null when the file
// is missing.
QWidget* loadCellNib(QWidget& cell, const QMetaObject& type);

// Registers the panel's own widget classes with the interface-file loader (once per process).
void registerSuggestionNibClasses();

// Makes the panel's chips and rows accessible as buttons whose press action taps them at once
// (Qt's own button interface clicks 100 ms later, on a Qt timer). Once per process.
void installCellAccessibility();

// A cell's body: a rounded rectangle filling `cell`, in `background`, with a `border` of
// `borderWidth` drawn inside the cell's bounds.
void paintCellBody(
    QWidget& cell, const QColor& background, const QColor& border, double borderWidth, double cornerRadius);

// A cell's loading placeholder: raised over the content and shimmering when `shimmer` is true,
// else stopped and hidden. Null (a cell whose interface file has none) does nothing.
void showPlaceholder(ShimmerView* placeholder, bool shimmer);

// The system font at `size` points (one point is one logical pixel, as on the phone).
QFont systemFont(double size, bool bold = false);

} // namespace lumetta
