/*
 * Draws the sheet's grab handle as a small capsule and presents it to screen readers as a button.
 * The first HandleView constructed installs an accessibility factory that wraps each handle in
 * HandleAccessible. A screen reader's press goes through doAction to accessibilityActivate, which
 * calls the delegate only while that delegate is still alive. The fill colour comes from
 * isDarkMode, where the key window's forced style wins over the palette's lightness.
 */
#include "bottomsheet/view/HandleView.h"

#include "platform/ui/Window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPainter>

namespace lumetta {

// The same key serves as the accessible name set in the constructor and as the Name text
// HandleAccessible reports, so tests can find the handle by it.
const QString HandleView::accessibilityLabel = QStringLiteral("handle_view_accessibility_label");

namespace {

// The handle as a screen reader sees it: a button whose press activates it.
class HandleAccessible : public QAccessibleWidget {
public:
    explicit HandleAccessible(HandleView* handle)
        : QAccessibleWidget(handle, QAccessible::Button, HandleView::accessibilityLabel)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // The Name text is fixed to the label whatever accessibleName the widget holds; every
        // other kind of text falls back to the widget defaults.
        if (kind == QAccessible::Name)
            return HandleView::accessibilityLabel;
        return QAccessibleWidget::text(kind);
    }
    // The press action is the only one offered, and doAction ignores any other name.
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            static_cast<HandleView*>(widget())->accessibilityActivate();
    }
};

QAccessibleInterface* handleAccessibleFactory(const QString& className, QObject* object)
{
    // The class name is checked before the cast, and isWidgetType guards the cast; for anything
    // else this factory returns nullptr so other factories can answer.
    if (className == QLatin1String("lumetta::HandleView") && object != nullptr && object->isWidgetType())
        return new HandleAccessible(static_cast<HandleView*>(object));
    return nullptr;
}

} // namespace

HandleView::HandleView(QWidget* parent)
    : QWidget(parent)
{
    // A function-local static runs its initialiser once, so the factory is installed on the first
    // construction and never again.
    static const bool installed = [] {
        QAccessible::installFactory(handleAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
    setObjectName(QStringLiteral("handleView"));
    setAccessibleName(accessibilityLabel);
    // Mouse events pass through the handle, so a drag that starts on it reaches the sheet's pan
    // recogniser instead.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(width, height);
}

HandleViewDelegate* HandleView::delegate() const
{
    // A QObject delegate is tracked by QPointer, so once it is destroyed this returns nullptr
    // instead of a dangling pointer; a delegate that is not a QObject is returned as stored.
    if (delegateIsObject_ && delegateObject_.isNull())
        return nullptr;
    return delegate_;
}

void HandleView::setDelegate(HandleViewDelegate* delegate)
{
    delegate_ = delegate;
    // HandleViewDelegate has a virtual function, so dynamic_cast can test for QObject; a null
    // delegate casts to null, leaves delegateIsObject_ false and makes delegate() return nullptr.
    auto* object = dynamic_cast<QObject*>(delegate);
    delegateObject_ = object;
    delegateIsObject_ = object != nullptr;
}

bool HandleView::accessibilityActivate()
{
    HandleViewDelegate* target = delegate();
    if (target == nullptr)
        return false;
    // The result is true whenever a delegate exists, even if that delegate then does nothing, as
    // the sheet does when it has no dismissal delegate.
    target->handleViewDidActivate(*this);
    return true;
}

QColor HandleView::color() const
{
    return isDarkMode(*this) ? QColor(67, 67, 89) : QColor(195, 204, 217);
}

void HandleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    // A corner radius of 2 on a 4-point-high rect turns both ends into semicircles.
    painter.drawRoundedRect(rect(), 2, 2);
}

bool isDarkMode(const QWidget& widget)
{
    if (Window* key = Window::keyWindow()) {
        // Only a forced style decides here; unspecified falls through to the palette.
        if (key->overrideUserInterfaceStyle() != UserInterfaceStyle::unspecified)
            return key->overrideUserInterfaceStyle() == UserInterfaceStyle::dark;
    }
    // Lightness runs from 0 to 255, so a window colour below the midpoint counts as dark.
    return widget.palette().color(QPalette::Window).lightness() < 128;
}

} // namespace lumetta
