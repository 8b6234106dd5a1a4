#pragma once

#include <QWidget>

namespace lumetta {

// A widget's tag: a number by which code finds one of its views again (0 when none is set).
int viewTag(const QWidget& widget);
void setViewTag(QWidget& widget, int tag);
// `root` itself or its first descendant (depth first, in child order) with `tag`.
QWidget* viewWithTag(QWidget& root, int tag);

} // namespace lumetta
