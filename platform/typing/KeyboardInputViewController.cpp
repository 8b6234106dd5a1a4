/*
 * Runs a custom keyboard's life. It builds the default services, makes the root view lazily,
 * installs the keyboard view and overlays, and drives the subclass hooks in order through
 * present() and dismiss(). The proxy is never null: NullTextDocumentProxy is used whenever the
 * host gives none. Each field change re-reads the traits and refreshes suggestions through the
 * action handler. The dictionary is prepared after the first key touch of an appearance, and again
 * on context changes while shown and touched.
 */
#include "platform/typing/KeyboardInputViewController.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/devicestate/SystemStateFile.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/MainThread.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/FeedbackHandler.h"
#include "platform/typing/KeyboardActionHandler.h"
#include "platform/typing/KeyboardLayoutProvider.h"
#include "platform/typing/SystemKeyboardView.h"

#include <QEvent>
#include <QVBoxLayout>

namespace lumetta {

KeyboardInputViewController::Environment KeyboardInputViewController::Environment::current()
{
    const auto& settings = DeploymentSettings::current();
    Environment environment;
    environment.deviceHome = settings.deviceHome;
    environment.bundleId = settings.keyboardBundleId;
    return environment;
}

KeyboardInputViewController::KeyboardInputViewController(Environment environment)
    : environment_(std::move(environment))
    , proxy_(std::make_shared<NullTextDocumentProxy>())
{
    LUMETTA_MAIN_THREAD_ONLY();
    // The standard provider combines the base layouts with the localized ones; setLayoutProvider
    // can replace it later.
    services_.layoutProvider = std::make_shared<StandardKeyboardLayoutProvider>(
        std::make_shared<StandardBaseKeyboardLayoutProvider>(), standardLocalizedKeyboardLayoutProviders());
    // An autocomplete provider from the environment is used when given; otherwise a hunspell one
    // is made.
    services_.autocompleteProvider = environment_.autocompleteProvider
        ? environment_.autocompleteProvider
        : std::make_shared<HunspellAutocompleteProvider>();
    services_.feedbackHandler
        = std::make_shared<FeedbackHandler>(environment_.deviceHome, environment_.bundleId);
    actionHandler_ = std::make_unique<KeyboardActionHandler>(*this);
    // Any context change, such as a new locale, prepares the dictionary again, but only while
    // shown and after a key went down, so an untouched keyboard loads none.
    connect(&keyboardContext_, &KeyboardContext::changed, this, [this] {
        if (presented_ && touched_ && services_.autocompleteProvider)
            services_.autocompleteProvider->prepare(keyboardContext_.locale());
    });
}

KeyboardInputViewController::~KeyboardInputViewController()
{
    // The view's keys point at the action handler: the view goes first.
    delete view_;
    view_ = nullptr;
}

QWidget* KeyboardInputViewController::view()
{
    LUMETTA_MAIN_THREAD_ONLY();
    loadViewIfNeeded();
    return view_;
}

void KeyboardInputViewController::loadViewIfNeeded()
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (view_ != nullptr)
        return;
    view_ = new QWidget();
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setObjectName(QStringLiteral("KeyboardInputView"));
    auto* column = new QVBoxLayout(view_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The filter keeps overlays sized to the view (see eventFilter).
    view_->installEventFilter(this);
    // viewDidLoad runs once, after the empty column layout exists, so a subclass can add widgets
    // to it.
    viewDidLoad();
}

void KeyboardInputViewController::setup(
    const KeyboardViewBuilder& makeView, const std::function<void()>& completion)
{
    LUMETTA_MAIN_THREAD_ONLY();
    loadViewIfNeeded();
    // A second set-up deletes the previous keyboard view; the QPointer is null if that view was
    // already deleted elsewhere.
    if (keyboardView_)
        delete keyboardView_.data();
    QWidget* made = makeView ? makeView(*this) : nullptr;
    if (made != nullptr) {
        made->setParent(view_);
        // The root layout is the QVBoxLayout made in loadViewIfNeeded, which is what makes this
        // cast hold.
        static_cast<QVBoxLayout*>(view_->layout())->addWidget(made);
        made->show();
        keyboardView_ = made;
        // Overlays stay above a keyboard view installed after them.
        for (const auto& overlay : overlays_) {
            if (overlay && overlay->parentWidget() == view_)
                overlay->raise();
        }
    }
    // The keyboard is marked set up even when the builder gives null, so present then skips the
    // system keyboard.
    setUp_ = true;
    if (completion)
        completion();
}

void KeyboardInputViewController::present()
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (presented_)
        return;
    loadViewIfNeeded();
    if (!setUp_) {
        viewWillSetupKeyboard();
        // Only when the subclass's hook did not call setup is the standard system keyboard built.
        if (!setUp_)
            setup([](KeyboardInputViewController& c) { return new SystemKeyboardView(c); });
    }
    viewWillAppear();
    presented_ = true;
    // touched_ resets each appearance, so the next first key press prepares the dictionary again.
    touched_ = false;
    // This runs before the appear hook and presented(); with no dictionary ready it only clears
    // the bar and waits.
    actionHandler_->refreshSuggestions();
    viewDidAppear();
    Q_EMIT presented();
}

void KeyboardInputViewController::keyTouched()
{
    LUMETTA_MAIN_THREAD_ONLY();
    // A keyboard shown over a field and never typed on holds no dictionary (some 10 MiB).
    if (std::exchange(touched_, true))
        return;
    // Only the first touch gets here: exchange returned false and set the flag.
    if (services_.autocompleteProvider)
        services_.autocompleteProvider->prepare(keyboardContext_.locale());
}

void KeyboardInputViewController::dismiss()
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (!presented_)
        return;
    // Pending repeats and long presses stop before the hooks, so a held backspace stops deleting
    // once the keyboard goes.
    actionHandler_->handleCancel();
    viewWillDisappear();
    presented_ = false;
    viewDidDisappear();
    Q_EMIT dismissed();
}

void KeyboardInputViewController::setTextDocumentProxy(std::shared_ptr<TextDocumentProxy> proxy)
{
    LUMETTA_MAIN_THREAD_ONLY();
    // A null proxy becomes a NullTextDocumentProxy, so textDocumentProxy() always has an object to
    // dereference.
    proxy_ = proxy ? std::move(proxy) : std::make_shared<NullTextDocumentProxy>();
    // Gestures in progress belonged to the old field and are cancelled.
    actionHandler_->handleCancel();
    textDidChange();
}

void KeyboardInputViewController::textDidChange()
{
    LUMETTA_MAIN_THREAD_ONLY();
    // Traits are compared so that textInputTraitsChanged fires only on a real change; suggestions
    // are refreshed either way.
    if (TextInputTraits traits = proxy_->textInputTraits(); traits != textInputTraits_) {
        textInputTraits_ = traits;
        Q_EMIT textInputTraitsChanged();
    }
    actionHandler_->refreshSuggestions();
}

void KeyboardInputViewController::setLayoutProvider(std::shared_ptr<const KeyboardLayoutProvider> provider)
{
    LUMETTA_MAIN_THREAD_ONLY();
    // A null provider is ignored, so the layout provider in services stays non-null.
    if (!provider)
        return;
    services_.layoutProvider = std::move(provider);
    Q_EMIT layoutProviderChanged();
}

void KeyboardInputViewController::addOverlayView(QWidget* overlay)
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (overlay == nullptr)
        return;
    loadViewIfNeeded();
    // Dead pointers and any earlier entry for the same overlay are removed, so adding it again
    // moves it to the end of the list and to the top.
    std::erase_if(overlays_, [overlay](const QPointer<QWidget>& o) { return o.isNull() || o == overlay; });
    overlay->setParent(view_);
    overlay->setGeometry(view_->rect());
    overlay->raise();
    overlays_.emplace_back(overlay);
}

bool KeyboardInputViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Both resizes and layout requests pin the overlays to the view's full rect again; the event
    // is passed on, not consumed.
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        for (const auto& overlay : overlays_) {
            if (overlay && overlay->parentWidget() == view_)
                overlay->setGeometry(view_->rect());
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardInputViewController::advanceToNextInputMode()
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (nextKeyboard_)
        nextKeyboard_();
}

UrlRouter& KeyboardInputViewController::urlRouter() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    return environment_.urlRouter != nullptr ? *environment_.urlRouter : UrlRouter::shared();
}

UserInterfaceStyle KeyboardInputViewController::userInterfaceStyle() const
{
    LUMETTA_MAIN_THREAD_ONLY();
    if (overrideStyle_ != UserInterfaceStyle::unspecified)
        return overrideStyle_;
    // Without an override, the device's system-state file is read on every call; any appearance
    // other than dark gives light.
    return SystemStateFile(DeviceHome(environment_.deviceHome).systemState()).read().appearance
            == Appearance::dark
        ? UserInterfaceStyle::dark
        : UserInterfaceStyle::light;
}

} // namespace lumetta
