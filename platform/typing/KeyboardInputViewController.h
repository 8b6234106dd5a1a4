#pragma once

#include "platform/runtime/Appearance.h"
#include "platform/runtime/MainQueue.h"
#include "platform/typing/KeyboardContext.h"
#include "platform/typing/TextDocumentProxy.h"
#include "platform/typing/UrlRouter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumetta {

class AutocompleteProvider;
class FeedbackHandler;
class KeyboardActionHandler;
class KeyboardLayoutProvider;

// The replaceable parts the keyboard runs with.
struct KeyboardServices {
    std::shared_ptr<const KeyboardLayoutProvider> layoutProvider; // never null once constructed
    std::shared_ptr<AutocompleteProvider> autocompleteProvider; // null: no suggestions
    std::shared_ptr<FeedbackHandler> feedbackHandler; // null: no feedback
};

// The base of a custom keyboard's controller. The host (the input-method module, the device,
// a test) creates one per appearance of the keyboard, gives it the proxy of the focused field and
// drives its life; the controller calls, in this order:
//   construction → viewDidLoad() → viewWillSetupKeyboard() → the set-up completion
//   → viewWillAppear() → viewDidAppear() → … → viewWillDisappear() → viewDidDisappear().
// A subclass overrides the hooks and calls the base version as its documentation says.
//
// Main thread only. The controller owns its view (view()) and the toolkit's state and services;
// the proxy is shared with the host, which may replace it as the focus moves.
class KeyboardInputViewController : public QObject {
    Q_OBJECT
public:
    // Where the keyboard reads and writes device state, and what it opens URLs with.
    struct Environment {
        std::filesystem::path deviceHome;
        std::string bundleId;
        UrlRouter* urlRouter = nullptr; // null: UrlRouter::shared()
        // Null: the hunspell dictionaries in /usr/share/hunspell.
        std::shared_ptr<AutocompleteProvider> autocompleteProvider;
        // From DeploymentSettings::current(): the device home and the keyboard's bundle id.
        static Environment current();
    };

    explicit KeyboardInputViewController(Environment environment = Environment::current());
    ~KeyboardInputViewController() override;

    // Host side ----------------------------------------------------------------------------------
    // Loads the view if needed, sets the keyboard up (first time only) and shows it: the hooks
    // above in order. Calling it again while shown does nothing.
    void present();
    // viewWillDisappear() then viewDidDisappear(); nothing when not shown.
    void dismiss();
    bool isPresented() const { return presented_; }
    // Gives the keyboard the focused field; null gives it no field.
    void setTextDocumentProxy(std::shared_ptr<TextDocumentProxy> proxy);
    // The host saw the field change by other means (the user moved the cursor, pasted, its hints
    // changed, …).
    void textDidChange();
    // What the globe key does (the host's next keyboard). Without a handler it does nothing.
    void setNextKeyboardHandler(std::function<void()> handler) { nextKeyboard_ = std::move(handler); }

    // Keyboard side ------------------------------------------------------------------------------
    // The root view; first access loads it (viewDidLoad()).
    QWidget* view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();

    TextDocumentProxy& textDocumentProxy() const { return *proxy_; }
    // The focused field's traits as of the last proxy change or textDidChange(). In a secure field
    // the toolkit neither suggests nor auto-corrects, and a keyboard reads nothing of its text.
    const TextInputTraits& textInputTraits() const { return textInputTraits_; }
    std::shared_ptr<TextDocumentProxy> sharedTextDocumentProxy() const { return proxy_; }
    void advanceToNextInputMode();

    KeyboardContext& keyboardContext() { return keyboardContext_; }
    AutocompleteContext& autocompleteContext() { return autocompleteContext_; }
    FeedbackContext& feedbackContext() { return feedbackContext_; }
    KeyboardServices& services() { return services_; }
    // Replaces the layout provider and redraws the keyboard with it (assigning through services()
    // takes effect at the next context change only).
    void setLayoutProvider(std::shared_ptr<const KeyboardLayoutProvider> provider);
    KeyboardActionHandler& actionHandler() { return *actionHandler_; }
    const Environment& environment() const { return environment_; }

    UrlRouter& urlRouter() const;
    // A new extension context over the router (the way the keyboard opens URLs).
    ExtensionContext extensionContext() const { return ExtensionContext(urlRouter()); }
    // The device's light/dark style (SystemState::appearance), unless the host overrides it.
    UserInterfaceStyle userInterfaceStyle() const;
    // Forces light or dark for a host with a colour scheme of its own (a Wayland session's);
    // unspecified follows the device. Read when the view loads.
    UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style) { overrideStyle_ = style; }

    // Lays `overlay` over the whole view (keyboard and toolbar), above everything added before,
    // and keeps it pinned to the view's edges as the view resizes. Adding it again (after removing
    // it from elsewhere) moves it back on top. The view owns it from then on.
    void addOverlayView(QWidget* overlay);

    // The keyboard view installed by the last set-up (null before it).
    QWidget* keyboardView() const { return keyboardView_; }

    using KeyboardViewBuilder = std::function<QWidget*(KeyboardInputViewController&)>;

    // A key went down: the first time in an appearance, the locale's word dictionary starts
    // loading in the background (and again whenever the locale changes after that). A keyboard
    // shown and left untouched never loads it; until it is ready, keys type without suggestions
    // or corrections.
    void keyTouched();

protected:
    virtual void viewDidLoad() { }
    // Called before the keyboard is set up; a subclass calls setup() here with its own view. If
    // nothing is set up by the time it returns, the standard system keyboard is.
    virtual void viewWillSetupKeyboard() { }
    virtual void viewWillAppear() { }
    virtual void viewDidAppear() { }
    virtual void viewWillDisappear() { }
    virtual void viewDidDisappear() { }

    // Replaces the keyboard view with the one `makeView` builds (owned by view() from then on),
    // then calls `completion` once the view is in place.
    void setup(const KeyboardViewBuilder& makeView, const std::function<void()>& completion = {});

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // Emitted after each appearance step, for hosts that follow the keyboard's life.
    void presented();
    void dismissed();
    // The layout provider changed (setLayoutProvider()).
    void layoutProviderChanged();
    // textInputTraits() changed (another field, or the field's hints).
    void textInputTraitsChanged();

private:
    Environment environment_;
    KeyboardContext keyboardContext_;
    AutocompleteContext autocompleteContext_;
    FeedbackContext feedbackContext_;
    KeyboardServices services_;
    std::shared_ptr<TextDocumentProxy> proxy_;
    TextInputTraits textInputTraits_;
    std::unique_ptr<KeyboardActionHandler> actionHandler_;
    std::function<void()> nextKeyboard_;
    QWidget* view_ = nullptr; // owned; deleted in the destructor
    QPointer<QWidget> keyboardView_;
    std::vector<QPointer<QWidget>> overlays_;
    bool setUp_ = false;
    bool presented_ = false;
    bool touched_ = false; // a key went down in this appearance
    UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::unspecified;
};

} // namespace lumetta
