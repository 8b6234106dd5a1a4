#pragma once

#include "keyboard/common/KeyboardPanelState.h"
#include "keyboard/common/KeyboardShowable.h"
#include "keyboard/common/ResponderChain.h"
#include "keyboard/common/SuggestionContentViewOutputProtocol.h"
#include "keyboard/controller/KeyboardExtensionServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Publisher.h"
#include "platform/typing/KeyboardInputViewController.h"
#include "platform/typing/KeyboardStateContext.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace lumetta {

class AllowFullAccessView;
class ConnectionView;
class NothingRiseView;
class SorryView;
class SuggestionContentView;

// The keyboard extension's controller: the toolkit's typing keyboard configured from the shared
// settings, a toolbar with the assistant and settings buttons, and a content container over the
// keys that shows one panel at a time (the suggestion panel or a status panel).
//
// Life of one appearance (driven by the host through the base class): viewDidLoad (settings,
// observers, theme) → viewWillSetupKeyboard (locales and layout, then the keyboard view and
// toolbar) → set-up completion (language subscription, container attached, deferred start in
// 1.0 s) → viewDidAppear (request context prepared, container attached again, and 0.5 s later)
// → … → viewWillDisappear (locale stored). The container is made at set-up; each panel when it is first shown
// (or asked for), owned through the view; the panels refer back weakly. Main thread only.
class KeyboardViewController final : public KeyboardInputViewController,
                                     public KeyboardShowable,
                                     public SuggestionContentViewOutputProtocol,
                                     public UrlResponder {
    Q_OBJECT
    Q_INTERFACES(lumetta::KeyboardShowable lumetta::SuggestionContentViewOutputProtocol lumetta::UrlResponder)
public:
    explicit KeyboardViewController(Environment environment = Environment::current(),
        KeyboardExtensionServices services = KeyboardExtensionServices::shared());
    ~KeyboardViewController() override;

    // On "improveAction": captures the host text and chooses the panel; in a secure field it reads
    // nothing and shows nothing, and a field that shares no text gets the failure panel saying so.
    void prepareInitialDocumantaryInput();
    // On "settingsAction": opens "zylDeepLink://open=settings".
    void openSettings();

    void show(const KeyboardPanelState& state) override;
    void showKeyboard() override;
    TextDocumentProxy& textDocumentProxy() const override
    {
        return KeyboardInputViewController::textDocumentProxy();
    }

    ExtensionContext extensionContext() const override
    {
        return KeyboardInputViewController::extensionContext();
    }
    // Hands the URL to the application object up the responder chain. The keyboard's chain ends
    // at this controller (the host application is not a URL opener here), so it returns false;
    // the extension context is what opens URLs.
    bool openURL(const QString& url) override;

    // The panels and their container, created on first use.
    SuggestionContentView& suggestionContentView();
    SorryView& sorryView();
    NothingRiseView& nothingRiseView();
    AllowFullAccessView& allowFullAccessView();
    ConnectionView& connectionView();
    QWidget& contentContainerView();

    // Whether a panel is shown over the keyboard, and which (null in the keyboard state).
    QWidget* visiblePanel() const;

    const KeyboardStateContext& keyboardState() const { return keyboardState_; }
    const KeyboardExtensionServices& extensionServices() const { return services_; }

    static constexpr Seconds deferredStartDelay { 1.0 };
    static constexpr Seconds reattachDelay { 0.5 };
    static constexpr Seconds showDuration { 0.3 };
    static constexpr Seconds hideDuration { 0.5 };

protected:
    void viewDidLoad() override;
    void viewWillSetupKeyboard() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

private:
    class AttributionDelegateForwarder;

    void localeAndLayoutStep();
    void deferredStart();
    // Starts the network monitor now if the deferred start has not yet: its path is right only
    // once started, and the assistant may be asked within the first second.
    void startNetworkMonitor();
    void attachContentContainer();
    template <class Panel, class... Arguments> Panel& panel(QPointer<Panel>& field, Arguments&&... arguments);

    KeyboardExtensionServices services_;
    std::vector<Cancellable> cancellables_;
    KeyboardStateContext keyboardState_;
    QPointer<SuggestionContentView> suggestionContentView_;
    QPointer<SorryView> sorryView_;
    QPointer<NothingRiseView> nothingRiseView_;
    QPointer<AllowFullAccessView> allowFullAccessView_;
    QPointer<ConnectionView> connectionView_;
    QPointer<QWidget> contentContainerView_;
    std::vector<ObservationScope> observations_;
    std::shared_ptr<AttributionDelegate> attributionDelegate_;
    bool networkMonitorStarted_ = false;
};

// Deletes the text before the cursor, one user-perceived character at a time (as many as it
// holds); the text after the cursor stays.
void deleteTextBeforeCursor(TextDocumentProxy& proxy);

} // namespace lumetta
