/*
 * Registers a Qt accessibility factory that gives buttons of chosen class names an interface whose
 * single press action calls click() directly. installImmediatePress installs the factory once and
 * adds names to a static set. The factory answers only for names in that set that belong to
 * QAbstractButton objects, and returns null otherwise.
 */
#include "platform/ui/ImmediatePress.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QSet>
#include <mutex>

namespace lumetta {
namespace {

class ImmediatePressAccessible final : public QAccessibleWidget {
public:
    explicit ImmediatePressAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& actionName) override
    {
        auto* button = static_cast<QAbstractButton*>(widget());
        // Other action names, and any action on a disabled button, do nothing.
        if (actionName == pressAction() && button->isEnabled())
            button->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QSet<QString>& registeredClasses()
{
    static QSet<QString> names;
    return names;
}

QAccessibleInterface* immediatePressFactory(const QString& className, QObject* object)
{
    // Returning null lets Qt look to its other factories for an interface.
    if (!registeredClasses().contains(className))
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button != nullptr ? new ImmediatePressAccessible(button) : nullptr;
}

} // namespace

void installImmediatePress(const QStringList& classNames)
{
    static std::once_flag once;
    // Installed once per process, however many times this function runs.
    std::call_once(once, [] { QAccessible::installFactory(immediatePressFactory); });
    for (const QString& name : classNames)
        registeredClasses().insert(name);
}

} // namespace lumetta
