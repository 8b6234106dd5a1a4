/*
 * Finds, reads and presses controls through Qt's accessibility interfaces, starting from a list of
 * root widgets. visibleTopLevelWidgets orders the roots topmost first, and findVisibleNode and
 * accessibilityTree walk them in that order, both pruning at the first invisible node. nodeText
 * and roleWord turn a node into the text and role word used in the JSON tree. pressNode triggers a
 * node's action and answers through a callback, handing buttons to a PressWatch that waits for
 * their delayed click.
 */
#include "platform/automation/AccessibilityQuery.h"

#include "platform/ui/RichText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace lumetta::automation {

namespace {

// Null for nodes with no object or whose object is not a widget, such as list rows or table cells.
QWidget* widgetOf(QAccessibleInterface* node)
{
    QObject* object = node->object();
    return object != nullptr && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
}

// Lower ranks sort first: 0 the active popup, 1 the active modal, 2 any other popup, dialog,
// sheet, tool or modal window, 3 the active window, 4 the rest. For example, a shown tool window
// ranks 2 and comes before the active main window at 3.
int stackingRank(QWidget* window)
{
    if (window == QApplication::activePopupWidget())
        return 0;
    if (window == QApplication::activeModalWidget())
        return 1;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool || window->isModal())
        return 2;
    if (window == QApplication::activeWindow())
        return 3;
    return 4;
}

// Pre-order search: a node is tested before its children, and an invisible node ends the search
// below it, so a hidden control is not found even when it has the name.
QAccessibleInterface* findIn(QAccessibleInterface* node, const QString& name)
{
    if (node == nullptr || !isVisibleNode(node))
        return nullptr;
    if (node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = findIn(node->child(i), name))
            return found;
    }
    return nullptr;
}

// Children are built first into their own array so that, when this node is dropped for having
// neither name nor text, they can be moved into the parent's array in its place. A nameless pane
// holding an "OK" button thus puts the button directly among the pane's siblings.
void appendTree(QAccessibleInterface* node, nlohmann::json& into)
{
    if (node == nullptr || !isVisibleNode(node))
        return;
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < node->childCount(); ++i)
        appendTree(node->child(i), children);
    const QString name = node->text(QAccessible::Name);
    const QString text = nodeText(node);
    if (name.isEmpty() && text.isEmpty()) {
        for (auto& child : children)
            into.push_back(std::move(child));
        return;
    }
    nlohmann::json entry = {
        { "name", name.toStdString() },
        { "role", roleWord(node).toStdString() },
        { "text", text.toStdString() },
    };
    // "checked" is added only for checkable nodes, so its absence tells a non-checkable control
    // from an unchecked one.
    if (node->state().checkable)
        entry["checked"] = static_cast<bool>(node->state().checked);
    entry["children"] = std::move(children);
    into.push_back(std::move(entry));
}

// Follows one delayed button click to its end; deletes itself after answering.
class PressWatch : public QObject {
public:
    // Both a click and the button's destruction count as pressed, and the timer answers noResponse
    // after bound. All three connections use this as context, so they end once the watch is
    // deleted.
    PressWatch(QAbstractButton* button, std::move_only_function<void(PressOutcome)> done,
        std::chrono::milliseconds bound)
        : done_(std::move(done))
    {
        connect(button, &QAbstractButton::clicked, this, [this] { finish(PressOutcome::pressed); });
        connect(button, &QObject::destroyed, this, [this] { finish(PressOutcome::pressed); });
        QTimer::singleShot(bound, this, [this] { finish(PressOutcome::noResponse); });
    }

private:
    // The first of the three events wins: done_ is emptied before it is called, so later events,
    // or one raised from inside done, return here. deleteLater defers the deletion, so the object
    // is still whole while done runs.
    void finish(PressOutcome outcome)
    {
        if (!done_)
            return;
        auto done = std::move(done_);
        done_ = nullptr;
        deleteLater();
        done(outcome);
    }

    std::move_only_function<void(PressOutcome)> done_;
};

} // namespace

Roots visibleTopLevelWidgets()
{
    Roots roots;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            roots.push_back(widget);
    }
    // stable_sort keeps Qt's order among windows of equal rank, such as two plain windows that are
    // neither active nor dialogs.
    std::stable_sort(
        roots.begin(), roots.end(), [](QWidget* a, QWidget* b) { return stackingRank(a) < stackingRank(b); });
    return roots;
}

// A node backed by a widget follows the widget's own visibility; only widgetless nodes fall back
// on the accessible invisible state.
bool isVisibleNode(QAccessibleInterface* node)
{
    if (node == nullptr || !node->isValid())
        return false;
    if (QWidget* widget = widgetOf(node))
        return widget->isVisible();
    return !node->state().invisible;
}

// Roots are searched in the order given, so with visibleTopLevelWidgets a match in an open popup
// or dialog is found before one in the window beneath it.
QAccessibleInterface* findVisibleNode(const Roots& roots, const QString& name)
{
    for (QWidget* root : roots) {
        if (QAccessibleInterface* found = findIn(QAccessible::queryAccessibleInterface(root), name))
            return found;
    }
    return nullptr;
}

QString nodeText(QAccessibleInterface* node)
{
    // The casts are tried in order, and qobject_cast of a null widget gives null, so widgetless
    // nodes reach the accessible value at the end.
    QWidget* widget = widgetOf(node);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // A password field shows its mask, which is also what its accessible value gives.
        return field->echoMode() == QLineEdit::Normal ? field->text() : node->text(QAccessible::Value);
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return edit->toPlainText();
    if (auto* edit = qobject_cast<QTextEdit*>(widget))
        return edit->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return plainTextOf(*label);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return node->text(QAccessible::Value);
}

QString roleWord(QAccessibleInterface* node)
{
    const QAccessible::Role role = node->role();
    // A top-level widget reporting itself as client, pane or window becomes "window" here, before
    // the switch, which would otherwise call a client or pane "group".
    if (QWidget* widget = widgetOf(node); widget != nullptr && widget->isWindow()
        && (role == QAccessible::Client || role == QAccessible::Pane || role == QAccessible::Window))
        return QStringLiteral("window");
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return QStringLiteral("button");
    case QAccessible::CheckBox:
        // A checkable control that is not a check box is drawn as a switch.
        return qobject_cast<QCheckBox*>(widgetOf(node)) != nullptr || widgetOf(node) == nullptr
            ? QStringLiteral("checkbox")
            : QStringLiteral("switch");
    case QAccessible::RadioButton:
        return QStringLiteral("radio");
    case QAccessible::EditableText:
    case QAccessible::Terminal:
        return QStringLiteral("text");
    case QAccessible::StaticText:
        return QStringLiteral("label");
    case QAccessible::Window:
        return QStringLiteral("window");
    case QAccessible::Dialog:
    case QAccessible::AlertMessage:
        return QStringLiteral("dialog");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::Table:
        return QStringLiteral("table");
    case QAccessible::Tree:
        return QStringLiteral("tree");
    case QAccessible::Row:
        return QStringLiteral("row");
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
        return QStringLiteral("cell");
    case QAccessible::ColumnHeader:
    case QAccessible::RowHeader:
        return QStringLiteral("header");
    case QAccessible::ComboBox:
        return QStringLiteral("combobox");
    case QAccessible::SpinBox:
        return QStringLiteral("spinbox");
    case QAccessible::Slider:
    case QAccessible::Dial:
        return QStringLiteral("slider");
    case QAccessible::ScrollBar:
        return QStringLiteral("scrollbar");
    case QAccessible::ProgressBar:
        return QStringLiteral("progress");
    case QAccessible::Graphic:
        return QStringLiteral("image");
    case QAccessible::Link:
        return QStringLiteral("link");
    case QAccessible::MenuBar:
        return QStringLiteral("menubar");
    case QAccessible::PopupMenu:
        return QStringLiteral("menu");
    case QAccessible::MenuItem:
        return QStringLiteral("menuitem");
    case QAccessible::ToolBar:
        return QStringLiteral("toolbar");
    case QAccessible::StatusBar:
        return QStringLiteral("statusbar");
    case QAccessible::PageTab:
        return QStringLiteral("tab");
    case QAccessible::PageTabList:
        return QStringLiteral("tablist");
    case QAccessible::WebDocument:
    case QAccessible::Document:
        return QStringLiteral("document");
    case QAccessible::Grouping:
    case QAccessible::Pane:
    case QAccessible::Client:
    case QAccessible::LayeredPane:
    case QAccessible::Section:
        return QStringLiteral("group");
    default:
        return QStringLiteral("element");
    }
}

// Checks run in order: no action interface, then disabled, then choosing an action. A button is
// clicked through the press action even when its action names do not list it; other nodes use
// press if listed, otherwise toggle.
void pressNode(QAccessibleInterface* node, std::move_only_function<void(PressOutcome)> done,
    std::chrono::milliseconds bound)
{
    QAccessibleActionInterface* actions = node != nullptr ? node->actionInterface() : nullptr;
    if (actions == nullptr) {
        done(PressOutcome::noPressAction);
        return;
    }
    if (node->state().disabled) {
        done(PressOutcome::disabled);
        return;
    }
    // A button is pressed like a finger taps it: a click, which also flips a checkable one (its
    // accessibility toggle would flip it without the click its owner listens to).
    auto* button = qobject_cast<QAbstractButton*>(node->object());
    const QStringList names = actions->actionNames();
    QString action;
    if (button != nullptr || names.contains(QAccessibleActionInterface::pressAction()))
        action = QAccessibleActionInterface::pressAction();
    else if (names.contains(QAccessibleActionInterface::toggleAction()))
        action = QAccessibleActionInterface::toggleAction();
    if (action.isEmpty()) {
        done(PressOutcome::noPressAction);
        return;
    }
    // Nodes other than buttons act on the press itself, so done is called synchronously, right
    // after the action.
    if (button == nullptr) {
        actions->doAction(action);
        done(PressOutcome::pressed);
        return;
    }
    // Answers and deletes itself once the click has landed.
    auto* watch = new PressWatch(button, std::move(done), bound);
    (void)watch;
    // The watch is made before the action so its connections are in place however soon the click
    // comes; from here on it alone holds done.
    actions->doAction(action);
}

// Roots add their nodes in order to one flat top-level array; a nameless root adds its kept
// children directly.
nlohmann::json accessibilityTree(const Roots& roots)
{
    nlohmann::json tree = nlohmann::json::array();
    for (QWidget* root : roots)
        appendTree(QAccessible::queryAccessibleInterface(root), tree);
    return tree;
}

} // namespace lumetta::automation
