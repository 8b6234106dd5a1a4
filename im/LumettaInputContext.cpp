#include "im/LumettaInputContext.h"

#include "platform/config/DeviceHome.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/ui/QtMainQueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace lumetta {

LumettaInputContext::LumettaInputContext()
{
    if (!MainQueue::hasMain()) {
        ownQueue_ = std::make_unique<QtMainQueue>();
        ownQueueInstallation_ = std::make_unique<MainQueue::Installation>(*ownQueue_);
    }
}

LumettaInputContext::~LumettaInputContext()
{
    disappear();
    panel_.reset();
}

bool LumettaInputContext::acceptsText(QObject* object)
{
    if (object == nullptr)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    return query.value(Qt::ImEnabled).toBool();
}

void LumettaInputContext::setFocusObject(QObject* object)
{
    // The panel's own widgets never take focus; anything else leaving text fields dismisses.
    if (acceptsText(object)) {
        if (object != field_)
            switchedAway_ = false;
        if (!switchedAway_)
            appear(object);
    } else {
        disappear();
    }
}

void LumettaInputContext::appear(QObject* field)
{
    field_ = field;
    if (!panel_) {
        panel_ = std::make_unique<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        panel_->setObjectName(QStringLiteral("LumettaKeyboardPanel"));
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setFocusPolicy(Qt::NoFocus);
        auto* column = new QVBoxLayout(panel_.get());
        column->setContentsMargins(0, 0, 0, 0);
    }
    const auto systemState
        = DeviceHome(KeyboardInputViewController::Environment::current().deviceHome).systemState();
    auto proxy = std::make_shared<QtTextDocumentProxy>(field, systemState);
    if (!controller_) {
        controller_ = loader_.makeController();
        controller_->setNextKeyboardHandler([this] {
            // Hand over to the system keyboard; deleting the controller must wait until the
            // key that asked has finished its click.
            switchedAway_ = true;
            QMetaObject::invokeMethod(
                this, [this] { disappear(); }, Qt::QueuedConnection);
        });
        controller_->setTextDocumentProxy(proxy);
        panel_->layout()->addWidget(controller_->view());
        controller_->present();
    } else {
        controller_->setTextDocumentProxy(proxy);
    }
    dock();
    panel_->show();
    emitInputPanelVisibleChanged();
}

void LumettaInputContext::disappear()
{
    field_.clear();
    if (!controller_)
        return;
    if (panel_)
        panel_->hide();
    controller_->dismiss();
    // The controller may be on the call stack (a key's click): delete it once control returns.
    if (QWidget* view = controller_->view())
        view->setParent(nullptr);
    controller_.release()->deleteLater();
    emitInputPanelVisibleChanged();
}

void LumettaInputContext::dock()
{
    if (!panel_ || !controller_)
        return;
    // The focused field's window; without one, the window the panel already follows.
    QWindow* window = QGuiApplication::focusWindow();
    if (window == nullptr || window == panel_->windowHandle())
        window = dockedTo_.data();
    const QWidget* view = controller_->view();
    const int height = view->sizeHint().height();
    if (window == nullptr) {
        panel_->resize(view->sizeHint());
        return;
    }
    if (window != dockedTo_) {
        // Follow the window as it moves or changes size.
        for (auto& connection : dockedMoves_)
            disconnect(connection);
        dockedTo_ = window;
        dockedMoves_[0] = connect(window, &QWindow::xChanged, this, [this] { dock(); });
        dockedMoves_[1] = connect(window, &QWindow::yChanged, this, [this] { dock(); });
        dockedMoves_[2] = connect(window, &QWindow::widthChanged, this, [this] { dock(); });
        dockedMoves_[3] = connect(window, &QWindow::heightChanged, this, [this] { dock(); });
    }
    const QRect frame = window->frameGeometry();
    QRect target(frame.left(), frame.bottom() + 1, frame.width(), height);
    // Keep the keyboard on screen: over the window's bottom edge when there is no room below it.
    if (QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        if (target.bottom() > available.bottom())
            target.moveBottom(available.bottom());
    }
    panel_->setGeometry(target);
}

void LumettaInputContext::update(Qt::InputMethodQueries queries)
{
    // ImHints too: a field that starts hiding its text (a password's "show" switch turned off)
    // becomes secure at once.
    if (controller_
        && (queries & (Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImCurrentSelection | Qt::ImHints)))
        controller_->textDidChange();
}

void LumettaInputContext::showInputPanel()
{
    QObject* focus = QGuiApplication::focusObject();
    if (acceptsText(focus)) {
        switchedAway_ = false;
        appear(focus);
    }
}

void LumettaInputContext::hideInputPanel()
{
    // Qt asks for this on every focus change; the keyboard follows the focus instead, so that it
    // stays up while the user moves between fields.
}

bool LumettaInputContext::isInputPanelVisible() const
{
    return panel_ && panel_->isVisible();
}

QRectF LumettaInputContext::keyboardRect() const
{
    return isInputPanelVisible() ? QRectF(panel_->geometry()) : QRectF();
}

} // namespace lumetta
