#include "keyboard/controller/KeyboardViewController.h"

#include "keyboard/common/HostTextEdit.h"
#include "keyboard/controller/KeyboardToolbar.h"
#include "keyboard/layout/KeyboardLayoutSettings.h"
#include "keyboard/panels/AllowFullAccessView.h"
#include "keyboard/panels/ConnectionView.h"
#include "keyboard/panels/NothingRiseView.h"
#include "keyboard/panels/SorryView.h"
#include "keyboard/suggestions/SuggestionContentView.h"
#include "platform/analytics/AttributionClient.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/typing/SystemKeyboardView.h"
#include "platform/ui/Animation.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QGridLayout>
#include <QLabel>
#include <QTextBoundaryFinder>

namespace lumetta {

namespace {

const QString settingsDeepLink = QStringLiteral("zylDeepLink://open=settings");
const QString unreadableFieldMessage = QStringLiteral("Keyboard.Unreadable.description");

std::string keyboardStatePattern()
{
    return DeploymentSettings::current().appBundleId + ".*";
}

bool hasNonWhiteSpace(const QString& text)
{
    return std::ranges::any_of(text, [](QChar c) { return !c.isSpace(); });
}

} // namespace

// The controller is the attribution client's delegate; the client holds delegates weakly.
class KeyboardViewController::AttributionDelegateForwarder final : public AttributionDelegate { };

KeyboardViewController::KeyboardViewController(Environment environment, KeyboardExtensionServices services)
    : KeyboardInputViewController(environment)
    , services_(std::move(services))
    , keyboardState_(keyboardStatePattern(), *services_.notificationCenter,
          DeviceHome(environment.deviceHome).systemState())
    , attributionDelegate_(std::make_shared<AttributionDelegateForwarder>())
{
}

KeyboardViewController::~KeyboardViewController()
{
    // No notification or language value may reach a half-destroyed controller. The panels go
    // with the view in the base's destructor; they hold the controller weakly and never call it
    // while going.
    observations_.clear();
    cancellables_.clear();
}

void KeyboardViewController::viewDidLoad()
{
    KeyboardLayoutSettings::applySettingsAtLoad(*this, *services_.settings);
    KeyboardInputViewController::viewDidLoad();

    // Removed with the controller: the centre is the process's, and the next appearance's
    // controller observes it too.
    QPointer<KeyboardViewController> self(this);
    observations_.emplace_back(*services_.notificationCenter,
        services_.notificationCenter->addObserver(improveActionNotification, [self](const Notification&) {
            if (self)
                self->prepareInitialDocumantaryInput();
        }));
    observations_.emplace_back(*services_.notificationCenter,
        services_.notificationCenter->addObserver(settingsActionNotification, [self](const Notification&) {
            if (self)
                self->openSettings();
        }));

    ResponderChain::setNextResponder(*view(), *this);

    keyboard::DynamicColor::configure(services_.settings->value(remoteConfigDataSetting),
        KeyboardInputViewController::textDocumentProxy().keyboardAppearance(), userInterfaceStyle());
}

void KeyboardViewController::viewWillSetupKeyboard()
{
    KeyboardInputViewController::viewWillSetupKeyboard();
    // Locales and layout before the keyboard view exists: the view builds its keys once with
    // them. Set after it (in the completion), each of the three changes built every key again,
    // a seventh of the keyboard's first frame (bench_assist, bench/README.md).
    KeyboardLayoutSettings::applyLocalesAndLayout(*this, *services_.settings, {});
    NotificationCenter& center = *services_.notificationCenter;
    setup(
        [&center](KeyboardInputViewController& controller) -> QWidget* {
            return new SystemKeyboardView(
                controller, [&center](SystemKeyboardView& view) { return makeKeyboardToolbar(view, center); },
                SystemKeyboardView::Options { .standardEmojiKeyboard = true });
        },
        [this] { localeAndLayoutStep(); });
}

void KeyboardViewController::localeAndLayoutStep()
{
    // Reports the current language at once, then each change.
    keyboardContext()
        .primaryLanguagePublisher()
        .sink([log = services_.logEvent](const std::string&) {
            if (log)
                log(AnalyticsEvent::keyboardLanguageChanged, {});
        })
        .store(cancellables_);
    MainQueue::main().asyncAfter(deferredStartDelay, [self = QPointer<KeyboardViewController>(this)] {
        if (self)
            self->deferredStart();
    });
    attachContentContainer();
}

void KeyboardViewController::deferredStart()
{
    if (services_.startAttribution)
        services_.startAttribution(attributionDelegate_);
    if (services_.configureAnalytics)
        services_.configureAnalytics();
    if (services_.fetchRemoteConfig)
        services_.fetchRemoteConfig();
    startNetworkMonitor();
    if (services_.logEvent) {
        services_.logEvent(
            AnalyticsEvent::autoCorrectionState, { { "isEnable", services_.settings->autoCorrection() } });
        services_.logEvent(
            AnalyticsEvent::predictiveState, { { "isEnable", services_.settings->predictive() } });
    }
}

void KeyboardViewController::viewDidAppear()
{
    KeyboardInputViewController::viewDidAppear();
    // Starts reading the user identifier off the main thread; the suite is read at the first request.
    if (services_.assist.prepareRequests)
        services_.assist.prepareRequests();
    attachContentContainer();
    // Held weakly: the host may delete the controller within the half second.
    MainQueue::main().asyncAfter(reattachDelay, [self = QPointer<KeyboardViewController>(this)] {
        if (self)
            self->attachContentContainer();
    });
}

void KeyboardViewController::viewWillDisappear()
{
    KeyboardInputViewController::viewWillDisappear();
    KeyboardLayoutSettings::persistLocale(*this, *services_.settings);
}

// The common recipe: made on first use, with the controller as its weak delegate, and stacked in
// the container, hidden (every panel fills the container; one is visible at a time). Made on
// first use rather than with the container: the five cost four fifths of the keyboard's first
// frame, and most appearances never open one.
template <class Panel, class... Arguments>
Panel& KeyboardViewController::panel(QPointer<Panel>& field, Arguments&&... arguments)
{
    if (field.isNull()) {
        auto* made = new Panel(std::forward<Arguments>(arguments)...);
        made->setDelegate(this);
        made->hide();
        static_cast<QGridLayout*>(contentContainerView().layout())->addWidget(made, 0, 0);
        field = made;
    }
    return *field;
}

SuggestionContentView& KeyboardViewController::suggestionContentView()
{
    return panel(suggestionContentView_, services_.assist);
}
SorryView& KeyboardViewController::sorryView()
{
    return panel(sorryView_);
}
NothingRiseView& KeyboardViewController::nothingRiseView()
{
    return panel(nothingRiseView_);
}
AllowFullAccessView& KeyboardViewController::allowFullAccessView()
{
    return panel(allowFullAccessView_);
}
ConnectionView& KeyboardViewController::connectionView()
{
    return panel(connectionView_, services_.assist.pathStatus);
}

QWidget& KeyboardViewController::contentContainerView()
{
    if (contentContainerView_.isNull()) {
        auto* container = new QWidget();
        container->setObjectName(QStringLiteral("contentContainerView"));
        container->setAttribute(Qt::WA_TranslucentBackground);
        auto* stack = new QGridLayout(container);
        stack->setContentsMargins(0, 0, 0, 0);
        setAlpha(*container, 0);
        container->hide();
        contentContainerView_ = container;
    }
    return *contentContainerView_;
}

void KeyboardViewController::attachContentContainer()
{
    // Back on top of whatever the toolkit added since, pinned to the view's edges.
    addOverlayView(&contentContainerView());
}

QWidget* KeyboardViewController::visiblePanel() const
{
    if (contentContainerView_.isNull() || contentContainerView_->isHidden())
        return nullptr;
    for (QWidget* child : contentContainerView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            return child;
    }
    return nullptr;
}

void KeyboardViewController::show(const KeyboardPanelState& state)
{
    QWidget& container = contentContainerView();
    QWidget* shown = nullptr;
    switch (state.kind()) {
    case KeyboardPanelState::Kind::allowFullAccess:
        shown = &allowFullAccessView();
        break;
    case KeyboardPanelState::Kind::connection:
        shown = &connectionView();
        break;
    case KeyboardPanelState::Kind::nothingRise:
        shown = &nothingRiseView();
        break;
    case KeyboardPanelState::Kind::suggestion:
        shown = &suggestionContentView();
        break;
    case KeyboardPanelState::Kind::sorry:
        shown = &sorryView();
        if (QLabel* description = sorryView().descriptionLabel())
            description->setText(state.messageKey().isEmpty() ? QString() : localized(state.messageKey()));
        break;
    }
    // The panel already up stays up: hiding and showing it again would send every one of its
    // widgets hide and show events and lay it out again. The container is shown last, so a
    // panel coming back is shown once.
    for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != shown)
            child->hide();
    }
    shown->show();
    container.show();
    container.raise();
    container.layout()->activate();
    animate(showDuration, [&container](AnimationChanges& changes) { changes.alpha(container, 1); });
}

void KeyboardViewController::showKeyboard()
{
    if (contentContainerView_.isNull())
        return;
    QPointer<QWidget> container = contentContainerView_;
    animate(
        hideDuration, [&](AnimationChanges& changes) { changes.alpha(*container, 0); },
        [container](bool finished) {
            // A panel shown meanwhile took the fade over: it stays.
            if (finished && container)
                container->hide();
        });
}

void KeyboardViewController::startNetworkMonitor()
{
    if (networkMonitorStarted_ || !services_.startNetworkMonitor)
        return;
    networkMonitorStarted_ = true;
    services_.startNetworkMonitor();
}

void KeyboardViewController::prepareInitialDocumantaryInput()
{
    // A secret field is never read: the button is disabled there, and a tap that comes another way
    // (a stale toolbar, automation) leaves the keyboard as it is.
    const TextInputTraits traits = textDocumentProxy().textInputTraits();
    if (traits.secure)
        return;
    // A field that shares no text is not an empty one: say so, and send nothing.
    if (!traits.readable) {
        show(KeyboardPanelState::sorry(unreadableFieldMessage));
        return;
    }
    // The selection when there is one, else the text before and after the cursor; the field is
    // read once, and the edit remembers where that text sits.
    const TextDocumentProxy& proxy = textDocumentProxy();
    HostTextEdit edit = HostTextEdit::capture(proxy);
    const QString text = proxy.hasText() ? edit.text() : QString();

    startNetworkMonitor();
    if (!keyboardState_.isFullAccessEnabled()) {
        show(KeyboardPanelState::allowFullAccess());
    } else if (!services_.assist.pathStatus || services_.assist.pathStatus() != PathStatus::satisfied) {
        show(KeyboardPanelState::connection());
    } else if (hasNonWhiteSpace(text)) {
        show(KeyboardPanelState::suggestion());
        suggestionContentView().setUserText(text, std::move(edit));
    } else {
        show(KeyboardPanelState::nothingRise());
    }
}

void KeyboardViewController::openSettings()
{
    ResponderChain::openURL(*this, settingsDeepLink);
}

bool KeyboardViewController::openURL(const QString&)
{
    // The chain ends here: no application object answers "openURL:" above a keyboard on this
    // platform, so opening is left to the extension context.
    return false;
}

void deleteTextBeforeCursor(TextDocumentProxy& proxy)
{
    const auto before = proxy.documentContextBeforeInput();
    if (!before)
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *before);
    int characters = 0;
    while (finder.toNextBoundary() != -1)
        ++characters;
    for (int i = 0; i < characters; ++i)
        proxy.deleteBackward();
}

} // namespace lumetta
