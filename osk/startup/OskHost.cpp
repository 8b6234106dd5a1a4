#include "osk/startup/OskHost.h"

#include "osk/input/ContentTypeLayoutProvider.h"
#include "osk/wayland/WaylandDisplay.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPaintEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <cstdio>
#include <qpa/qwindowsysteminterface.h>

namespace lumetta::osk {

OskHost::OskHost(WaylandDisplay& display)
    : display_(display)
    , inputMethod_(display)
    , virtualKeyboard_(display)
    , proxy_(std::make_shared<WaylandTextDocumentProxy>(inputMethod_, virtualKeyboard_))
    , autocomplete_(std::make_shared<HunspellAutocompleteProvider>())
    , colorScheme_(QDBusConnection::sessionBus())
    , report_(qEnvironmentVariable("LUMETTA_OSK_KEYS_FILE"))
    , debug_(qEnvironmentVariableIsSet("LUMETTA_OSK_DEBUG"))
{
    root_ = std::make_unique<QWidget>();
    root_->setObjectName(QStringLiteral("LumettaKeyboardPanel"));
    auto* column = new QVBoxLayout(root_.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    root_->move(0, 0);

    pointer_ = std::make_unique<PointerInput>(
        display.seat(), [this] { return surface_ ? surface_->surface() : nullptr; },
        [this](QEvent::Type type, QPointF position, Qt::MouseButtons buttons) {
            deliver(type, position, buttons);
        });

    connect(
        &inputMethod_, &InputMethod::activeChanged, this, [this](bool active) { active ? show() : hide(); });
    connect(&inputMethod_, &InputMethod::fieldChanged, this, &OskHost::fieldChanged);
    connect(&inputMethod_, &InputMethod::unavailable, this, &OskHost::unavailable);
    connect(&colorScheme_, &PortalColorScheme::styleChanged, this, &OskHost::restyle);
    if (debug_) {
        clock_.start();
        connect(&inputMethod_, &InputMethod::committed, this,
            [this] { std::fprintf(stderr, "%.3f committed\n", clock_.nsecsElapsed() / 1e6); });
    }
    qApp->installEventFilter(this);
    report_.hidden();
}

OskHost::~OskHost()
{
    qApp->removeEventFilter(this);
    surface_.reset();
    if (controller_) {
        controller_->dismiss();
        controller_.reset();
    }
}

int OskHost::keyboardHeight() const
{
    return std::max(1, root_->sizeHint().height());
}

void OskHost::setVisible(bool visible)
{
    if (visible != isShown())
        visible ? show() : hide();
}

void OskHost::show()
{
    logField();
    proxy_->fieldChanged();
    if (!controller_)
        makeController();
    applyTraits();
    root_->show();
    root_->adjustSize();
    if (!surface_) {
        // The outputs' scale as it is now (it may have changed since start); the surface
        // follows the one it lands on.
        surface_ = std::make_unique<LayerSurface>(display_, keyboardHeight(), display_.outputScale(),
            [this](QImage& target, const QRegion& region) { paint(target, region); });
        connect(surface_.get(), &LayerSurface::resized, this, &OskHost::resized);
        connect(surface_.get(), &LayerSurface::scaleChanged, this, &OskHost::followScale);
        followScale(surface_->scale());
        connect(surface_.get(), &LayerSurface::closed, this, [this] { hide(); });
        connect(surface_.get(), &LayerSurface::frameCommitted, this, &OskHost::report);
        if (debug_) {
            connect(surface_.get(), &LayerSurface::frameCommitted, this, [this] {
                const QSize size = surface_->size();
                const QSize buffer = surface_->attachedBufferSize();
                std::fprintf(stderr, "%.3f frame %dx%d scale %d buffer %dx%d\n", clock_.nsecsElapsed() / 1e6,
                    size.width(), size.height(), surface_->attachedScale(), buffer.width(), buffer.height());
            });
        }
        Q_EMIT shownChanged(true);
    }
}

void OskHost::makeController()
{
    controller_ = loader_.makeController();
    // The session's colour scheme, where it has one, rather than the device home's appearance.
    controller_->setOverrideUserInterfaceStyle(colorScheme_.style());
    // The globe hands over to the session's other keyboards: this one steps aside until the
    // next field activates it. The key's click is on the stack: hide once it returns.
    controller_->setNextKeyboardHandler([this] {
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
    });
    controller_->setTextDocumentProxy(proxy_);
    controller_->services().autocompleteProvider = autocomplete_;
    root_->layout()->addWidget(controller_->view());
    traits_ = {};
    controller_->present();
}

void OskHost::dropController()
{
    if (controller_) {
        controller_->dismiss();
        // A key's click may be on the stack: delete the controller once control returns.
        if (QWidget* view = controller_->view()) {
            view->hide();
            view->setParent(nullptr);
        }
        controller_.release()->deleteLater();
    }
    for (QWidget* window : windows()) {
        if (window != root_.get())
            window->close();
    }
}

void OskHost::restyle()
{
    // Colours are taken when the keyboard is made: a shown keyboard is made again in the new
    // style; a hidden one takes it when it next shows.
    if (debug_)
        std::fprintf(stderr, "%.3f style %d\n", clock_.nsecsElapsed() / 1e6, int(colorScheme_.style()));
    if (!controller_)
        return;
    dropController();
    makeController();
    applyTraits();
    root_->adjustSize();
    if (surface_)
        surface_->damage(QRect(QPoint(), surface_->size()));
}

void OskHost::hide()
{
    const bool wasShown = isShown();
    surface_.reset();
    dropController();
    root_->hide();
    display_.flush();
    report_.hidden();
    if (wasShown)
        Q_EMIT shownChanged(false);
}

void OskHost::logField() const
{
    if (!debug_)
        return;
    // Sizes only: a field's text stays out of logs.
    const auto& text = inputMethod_.field().surrounding;
    std::fprintf(stderr, "%.3f field %d bytes, cursor %d, anchor %d\n", clock_.nsecsElapsed() / 1e6,
        text ? int(text->text.size()) : -1, text ? int(text->cursor) : -1, text ? int(text->anchor) : -1);
}

void OskHost::fieldChanged()
{
    logField();
    proxy_->fieldChanged();
    if (!controller_)
        return;
    applyTraits();
    controller_->textDidChange();
}

void OskHost::applyTraits()
{
    const TextInputTraits traits = proxy_->textInputTraits();
    if (!controller_ || traits == traits_)
        return;
    traits_ = traits;
    using ContentType = TextInputTraits::ContentType;
    auto provider = controller_->services().layoutProvider;
    if (auto* ours = dynamic_cast<const ContentTypeLayoutProvider*>(provider.get()))
        provider = ours->base();
    if (traits.contentType == ContentType::email || traits.contentType == ContentType::url)
        provider = std::make_shared<ContentTypeLayoutProvider>(provider, traits);
    controller_->setLayoutProvider(provider);
    const bool numbers
        = traits.contentType == ContentType::number || traits.contentType == ContentType::phone;
    controller_->keyboardContext().setKeyboardType(
        numbers ? KeyboardType::numeric : KeyboardType::alphabetic);
}

void OskHost::resized(QSize size)
{
    root_->setFixedSize(size);
    root_->resize(size);
}

void OskHost::followScale(int scale)
{
    // Widgets draw their pixmaps (key icons) at their window's device pixel ratio: Qt's screen
    // takes the surface's scale, so that they are as sharp as the text drawn into the buffer.
    QWindow* window = root_->windowHandle();
    QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr || qFuzzyCompare(window->devicePixelRatio(), qreal(scale)))
        return;
    screenFactor_ *= scale / window->devicePixelRatio();
    QHighDpiScaling::setScreenFactor(screen, screenFactor_);
    if (surface_ && !surface_->size().isEmpty())
        resized(surface_->size());
    root_->update();
}

std::vector<QWidget*> OskHost::windows() const
{
    std::vector<QWidget*> result { root_.get() };
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != root_.get() && widget->isVisible()
            && (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip))
            result.push_back(widget);
    }
    return result;
}

QPoint OskHost::offsetOf(const QWidget* window) const
{
    return window->geometry().topLeft() - root_->geometry().topLeft();
}

void OskHost::paint(QImage& target, const QRegion& region)
{
    painting_ = true;
    for (QWidget* window : windows()) {
        const QPoint at = offsetOf(window);
        const QRegion inside = region.translated(-at) & window->rect();
        if (!inside.isEmpty())
            // render() puts the region's top-left corner at the offset given.
            window->render(&target, at + inside.boundingRect().topLeft(), inside,
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    painting_ = false;
    // The keyboard's height follows its content (a panel opening over the keys may grow it).
    if (surface_ && keyboardHeight() != surface_->height())
        surface_->setHeight(keyboardHeight());
}

bool OskHost::eventFilter(QObject* watched, QEvent* event)
{
    if (!surface_ || painting_ || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* window = widget->window();
    if (window != root_.get() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // What Qt repaints on its own window is what changed on the surface.
        const QPoint at = widget->mapTo(window, QPoint()) + offsetOf(window);
        surface_->damage(static_cast<QPaintEvent*>(event)->region().translated(at));
        break;
    }
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (widget == window && window != root_.get())
            surface_->damage(
                QRegion(QRect(offsetOf(window), window->size())).united(QRect(QPoint(), surface_->size())));
        break;
    default:
        break;
    }
    return false;
}

void OskHost::deliver(QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    if (debug_)
        std::fprintf(stderr, "%.3f pointer %d at %.0f,%.0f\n", clock_.nsecsElapsed() / 1e6, int(type),
            position.x(), position.y());
    // An open popup takes the pointer (a press outside closes it, as Qt's popups do).
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr)
        target = root_.get();
    QWindow* window = target->windowHandle();
    if (window == nullptr)
        return;
    const qreal ratio = window->devicePixelRatio();
    const QPointF local = position - QPointF(offsetOf(target));
    const QPointF global = QPointF(root_->geometry().topLeft()) + position;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, local * ratio, global * ratio, buttons, button, type);
}

void OskHost::report()
{
    if (report_.enabled() && surface_)
        report_.shown(surface_->size(), surface_->attachedBufferSize(), windows());
}

} // namespace lumetta::osk
