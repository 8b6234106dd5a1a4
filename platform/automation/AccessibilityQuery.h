#pragma once

// Reading and pressing what is on screen the way a screen reader does: through the accessibility
// tree of a set of root widgets, by accessible name. Automation (the device's headless session,
// Lumetta's automation socket) and tests find and press the same controls.
//
// A node counts as visible when its widget and all the widget's ancestors are shown; a node with
// no widget of its own (a list row, a table cell) when its accessible state is not invisible.
//
// Main thread only. The returned QAccessibleInterface pointers belong to Qt's accessibility cache:
// use them at once, do not keep them.

#include <QString>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

class QAccessibleInterface;
class QWidget;

namespace lumetta::automation {

using Roots = std::vector<QWidget*>;
using RootsProvider = std::function<Roots()>;

// The application's visible top-level widgets, topmost first: the open popup, the modal dialog,
// other dialogs and tool windows, the active window, then the rest.
Roots visibleTopLevelWidgets();

bool isVisibleNode(QAccessibleInterface* node);

// The first visible node named `name` (QAccessible::Name), depth first, roots in order; null when
// there is none.
QAccessibleInterface* findVisibleNode(const Roots& roots, const QString& name);

// The text a person reads in a node: a field's whole text (masked when the field hides it), a
// label's text (without its markup) or a button's text, else the accessible value. Empty when it
// has none.
QString nodeText(QAccessibleInterface* node);

// A lower-case word for the node's role: "button", "checkbox", "switch", "text", "label", "window",
// "list", "cell", ... ("element" for roles without a word of their own).
QString roleWord(QAccessibleInterface* node);

enum class PressOutcome {
    pressed,
    noPressAction, // the node offers no press action
    disabled, // the control is disabled: a press would do nothing
    noResponse, // a button's delayed click did not land within the bound
};

// Presses `node` through its accessibility press action and calls `done` exactly once when the
// press has taken effect: at once (before returning) for controls that act on the press itself
// or cannot be pressed; for a QAbstractButton, which clicks on Qt's own timer a moment later,
// once it has clicked or gone away, or with noResponse after `bound` of real time. No nested
// event loop: the caller's loop delivers the click.
void pressNode(QAccessibleInterface* node, std::move_only_function<void(PressOutcome)> done,
    std::chrono::milliseconds bound = std::chrono::milliseconds(2000));

// The visible part of the tree under the roots as JSON, one object per kept node:
// {"name", "role", "text", "children": [...]} (plus "checked" for checkable controls). Invisible
// nodes are left out with everything under them; a node with neither name nor text is replaced
// by its kept children, so nameless layout containers do not clutter the tree.
nlohmann::json accessibilityTree(const Roots& roots);

} // namespace lumetta::automation
