/*
 * Hosts a keyboard controller in the phone's dock while a text field inside the phone has focus.
 * QApplication's focus changes drive appear() or hide(). appear() makes a controller when there is
 * none (from the loader for Lumetta's keyboard, otherwise a built-in one with the "system" bundle
 * id); when one exists, it only swaps in a proxy over the new field. follow() watches one field at
 * a time, with an event filter for its hiding and connections from its change signals to
 * textDidChange(). release() is the one teardown path, used by hide, rehost and the destructor,
 * and it defers the controller's deletion to the event loop.
 */
#include "device/keyboard/KeyboardHost.h"

#include "im/KeyboardLoader.h"
#include "platform/config/DeviceHome.h"
#include "platform/typing/QtTextDocumentProxy.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethodQueryEvent>
#include <QLayout>
#include <QMetaMethod>
#include <QVBoxLayout>

namespace lumetta::device {

namespace {

// The device's own keyboard records its feedback apart from Lumetta's.
constexpr const char* systemKeyboardBundleId = "system";

} // namespace

KeyboardHost::KeyboardHost(
    QWidget* phone, QWidget* dock, KeyboardInputViewController::Environment environment, QObject* parent)
    : QObject(parent)
    , phone_(phone)
    , dock_(dock)
    , environment_(std::move(environment))
{
    // appear() adds the view to dock_->layout(), so a dock without one gets a margin-free column.
    if (dock_->layout() == nullptr) {
        auto* column = new QVBoxLayout(dock_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    dock_->hide();
    connect(qApp, &QApplication::focusChanged, this, &KeyboardHost::focusChanged);
}

KeyboardHost::~KeyboardHost()
{
    release();
}

bool KeyboardHost::acceptsText(QWidget* widget) const
{
    if (widget == nullptr || phone_ == nullptr || !phone_->isAncestorOf(widget))
        return false;
    if (dock_ != nullptr && dock_->isAncestorOf(widget))
        return false; // the keyboard's own widgets (a panel's search field) are not host fields
    // A widget counts as a text field when it answers Qt::ImEnabled with true.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

void KeyboardHost::focusChanged(QWidget* /*old*/, QWidget* now)
{
    if (acceptsText(now)) {
        appear(now);
        return;
    }
    // Focus moving into the keyboard's own widgets leaves it shown.
    if (now != nullptr && dock_ != nullptr && dock_->isAncestorOf(now))
        return;
    // Focus cleared while the phone's window stays active (not a window switch): dismiss too.
    if (now == nullptr && phone_ != nullptr && QApplication::activeWindow() != phone_->window())
        return;
    hide();
}

void KeyboardHost::focus(QWidget* field)
{
    if (field == nullptr)
        return;
    QWidget* window = field->window();
    if (!window->isVisible())
        window->show();
    // Offscreen and headless platforms never activate a window on their own; focus only lands
    // in the active one.
    QApplication::setActiveWindow(window);
    window->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    // setFocus may already have shown the keyboard over this field through focusChanged; the check
    // keeps appear from running a second time for it.
    if (acceptsText(field) && (field_ != field || !isShown()))
        appear(field);
}

void KeyboardHost::setChoice(KeyboardChoice choice)
{
    if (choice == choice_)
        return;
    // Only a switch between Lumetta's keyboard and the system one re-hosts; for example, adding
    // Lumetta while the system keyboard is active keeps the shown keyboard.
    const bool wasLumetta = lumettaShown();
    choice_ = choice;
    if (isShown() && wasLumetta != lumettaShown())
        rehost();
}

void KeyboardHost::setAppearance(bool dark)
{
    if (dark == dark_)
        return;
    dark_ = dark;
    // Re-hosting makes a new controller, which reads the appearance anew.
    if (isShown())
        rehost();
}

void KeyboardHost::rehost()
{
    // The field is saved first because release() calls follow(nullptr), which clears field_.
    QPointer<QWidget> field = field_;
    release();
    if (field != nullptr)
        appear(field);
}

QWidget* KeyboardHost::keyboardView() const
{
    return controller_ ? controller_->view() : nullptr;
}

QString KeyboardHost::lumettaPluginFile() const
{
    return loader_ ? loader_->pluginFile() : QString();
}

void KeyboardHost::appear(QWidget* field)
{
    // A new proxy is made on each appearance, over the state file in the environment's device
    // home.
    auto proxy
        = std::make_shared<QtTextDocumentProxy>(field, DeviceHome(environment_.deviceHome).systemState());
    if (!controller_) {
        if (lumettaShown()) {
            // The loader is made once and kept, so later appearances reuse it.
            if (!loader_)
                loader_ = std::make_unique<KeyboardLoader>();
            controller_ = loader_->makeController();
        } else {
            auto environment = environment_;
            environment.bundleId = systemKeyboardBundleId;
            controller_ = std::make_unique<KeyboardInputViewController>(std::move(environment));
        }
        controller_->setNextKeyboardHandler([this] { switchKeyboard(); });
        controller_->setTextDocumentProxy(proxy);
        follow(field);
        // The view joins the dock's layout before the dock is shown and the controller presented.
        dock_->layout()->addWidget(controller_->view());
        controller_->view()->show();
        dock_->show();
        controller_->present();
        Q_EMIT keyboardChanged();
        return;
    }
    controller_->setTextDocumentProxy(proxy);
    follow(field);
    Q_EMIT keyboardChanged();
}

void KeyboardHost::follow(QWidget* field)
{
    // For the same field, the existing connections stay and none are doubled.
    if (field_ == field)
        return;
    for (const auto& connection : fieldConnections_)
        disconnect(connection);
    fieldConnections_.clear();
    if (field_ != nullptr)
        field_->removeEventFilter(this);
    field_ = field;
    if (field == nullptr)
        return;
    field->installEventFilter(this);
    // Whatever change signals the field has (QLineEdit, QTextEdit, QPlainTextEdit, others).
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("fieldChanged()"));
    const QMetaObject* meta = field->metaObject();
    for (const char* signature : { "textChanged()", "textChanged(QString)", "cursorPositionChanged()",
             "cursorPositionChanged(int,int)", "selectionChanged()" }) {
        const int index = meta->indexOfSignal(signature);
        if (index >= 0)
            fieldConnections_.push_back(connect(field, meta->method(index), this, slot));
    }
}

void KeyboardHost::fieldChanged()
{
    if (controller_)
        controller_->textDidChange();
}

bool KeyboardHost::eventFilter(QObject* watched, QEvent* event)
{
    // A field that leaves the screen (its app was closed) takes the keyboard with it.
    if (watched == field_ && event->type() == QEvent::Hide)
        hide();
    return QObject::eventFilter(watched, event);
}

void KeyboardHost::switchKeyboard()
{
    bool lumettaActive = false;
    // From Lumetta's keyboard the globe goes back to the system one; from the system keyboard it
    // goes to Lumetta's only if Lumetta is added.
    if (lumettaShown())
        lumettaActive = false;
    else if (choice_.lumettaAdded)
        lumettaActive = true;
    else
        return; // the device's keyboard is the only one
    // The owner records the choice and calls setChoice; without a handler, the host sets it itself
    // and keeps lumettaAdded as it is.
    if (onSwitchKeyboard)
        onSwitchKeyboard(lumettaActive);
    else
        setChoice({ choice_.lumettaAdded, lumettaActive });
}

void KeyboardHost::hide()
{
    const bool wasShown = isShown();
    release();
    // keyboardChanged is emitted only when a keyboard was shown.
    if (wasShown)
        Q_EMIT keyboardChanged();
}

void KeyboardHost::release()
{
    follow(nullptr);
    // The dock is hidden even when no controller exists.
    if (dock_ != nullptr)
        dock_->hide();
    if (!controller_)
        return;
    controller_->dismiss();
    // The controller may be on the call stack (a key's click): its view leaves the dock now, both
    // go once control returns to the event loop.
    if (QWidget* view = controller_->view()) {
        view->hide();
        view->setParent(nullptr);
    }
    // release() drops ownership at once, so isShown() is false from here on, while deleteLater
    // frees the controller later.
    controller_.release()->deleteLater();
}

} // namespace lumetta::device
