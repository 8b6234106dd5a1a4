#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace lumetta::testing {

// Widgets found and pressed the way automation and screen readers do: by accessible name,
// through the accessibility tree's press action. Only widgets visible on screen count.
inline QAccessibleInterface* findAccessible(QAccessibleInterface* node, const QString& name)
{
    if (node == nullptr)
        return nullptr;
    QObject* object = node->object();
    const bool visible
        = object == nullptr || !object->isWidgetType() || static_cast<QWidget*>(object)->isVisible();
    if (!visible)
        return nullptr;
    if (node->text(QAccessible::Name) == name)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (auto* found = findAccessible(node->child(i), name))
            return found;
    }
    return nullptr;
}

inline QAccessibleInterface* findAccessible(QWidget* root, const QString& name)
{
    return findAccessible(QAccessible::queryAccessibleInterface(root), name);
}

// Presses the visible control named `name` under `root`; false when there is none or it has no
// press action.
inline bool pressAccessible(QWidget* root, const QString& name)
{
    QAccessibleInterface* found = findAccessible(root, name);
    if (found == nullptr || found->actionInterface() == nullptr)
        return false;
    QPointer<QObject> object = found->object();
    auto* button = qobject_cast<QAbstractButton*>(object.data());
    bool clicked = false;
    QMetaObject::Connection watch;
    if (button != nullptr && button->isEnabled())
        watch = QObject::connect(button, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A plain button pressed this way clicks on Qt's own timer a moment later, as a screen
    // reader's press does: wait for that click (or the button going away), so the caller sees
    // its effects. Buttons that act on the press itself have clicked already.
    QElapsedTimer bound;
    bound.start();
    while (watch && !clicked && !object.isNull() && bound.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(watch);
    return true;
}

// The visible widget of type T named `name` (object name) under `root`, or null.
template <class T> T* visibleChild(QWidget* root, const QString& name)
{
    for (T* child : root->findChildren<T*>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// The suggestion rows under `root`, found by class name as any host can without linking the
// keyboard.
inline std::vector<QWidget*> suggestionCells(QWidget* root)
{
    std::vector<QWidget*> cells;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->inherits("lumetta::SuggestionResultCell"))
            cells.push_back(w);
    }
    return cells;
}

} // namespace lumetta::testing
