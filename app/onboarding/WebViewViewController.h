#pragma once

#include "app/common/AppServices.h"
#include "platform/runtime/Timer.h"
#include "shared/localization/Storyboardable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace lumetta::app {

// Told nothing: the web page screen calls none of its operations.
class WebViewViewControllerCoordinatable {
protected:
    ~WebViewViewControllerCoordinatable() = default;
};

// A web page (the privacy policy or the terms of use) under a title and a back button. Made from
// the storyboard "WebView", scene "WebViewViewController"; accessible name "backButton".
//
// The opener sets url, titleText and backButtonTitle before the view loads. Loading the view
// loads `url` in the web view, stopping the load if it has not finished within 60 s (the page
// then shows what arrived). A `url` that is not a valid absolute URL loads nothing. The back
// button plays a medium impact haptic and dismisses the screen. Main thread only.
class WebViewViewController final : public ViewController, public Storyboardable<WebViewViewController> {
    Q_OBJECT
public:
    static constexpr Seconds requestTimeout { 60.0 };

    static QString storyboardName() { return QStringLiteral("WebView"); }

    WebViewViewController();
    ~WebViewViewController() override;

    std::optional<QString> url;
    std::optional<QString> titleText;
    std::optional<QString> backButtonTitle;
    // Not owned, never called.
    WebViewViewControllerCoordinatable* coordinatable = nullptr;

    // The haptic of the back button (a screen made from a storyboard has no constructor
    // arguments, so its services come after).
    void setServices(AppServices services) { services_ = std::move(services); }

    QWebEngineView* webView() const { return webView_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QAbstractButton* backButton() const { return backButton_; }

protected:
    void viewDidLoad() override;

private:
    void load();
    void stopTimeout();

    AppServices services_;
    QWebEngineView* webView_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QAbstractButton* backButton_ = nullptr;
    std::shared_ptr<Timer> timeout_;
};

// The web page screen for `request`, as the screens open it (AppScreens::webPage).
std::unique_ptr<ViewController> makeWebViewViewController(
    const AppServices& services, const WebPageRequest& request);

} // namespace lumetta::app
