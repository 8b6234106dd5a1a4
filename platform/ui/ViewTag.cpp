/*
 * Tags are stored as a dynamic Qt property, so any widget can carry one.
 */
#include "platform/ui/ViewTag.h"

#include <QVariant>

namespace lumetta {

namespace {
constexpr const char* kTagProperty = "tag";
}

int viewTag(const QWidget& widget)
{
    // A widget without the property reads as 0, because an invalid QVariant converts to 0.
    return widget.property(kTagProperty).toInt();
}

void setViewTag(QWidget& widget, int tag)
{
    widget.setProperty(kTagProperty, tag);
}

QWidget* viewWithTag(QWidget& root, int tag)
{
    if (viewTag(root) == tag)
        return &root;
    // Only QWidget children are searched, depth first.
    for (QObject* child : root.children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (QWidget* found = viewWithTag(*widget, tag))
                return found;
        }
    }
    return nullptr;
}

} // namespace lumetta
