#pragma once

#include "platform/ui/WidgetStyle.h"
#include "state/remoteconfig/Rgba.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

namespace lumetta::app {

// How the companion application's screens take their palette (DynamicColor) and artwork; the
// widget helpers themselves are platform/ui/WidgetStyle.h. Main thread.

QColor toQColor(const Rgba& rgba);

// The application's image `name` (":/app/images/<name>.svg"); a null icon when there is none.
QIcon appImage(const QString& name);
// The same image at `size`, drawn in `tint` when one is given (a template image).
QPixmap appPixmap(const QString& name, const QSize& size, const std::optional<QColor>& tint = std::nullopt);

} // namespace lumetta::app
