/*
 * Runs the web page screen. viewDidLoad finds the web view, title and back button, applies the
 * request's texts and the card colour, then calls load. load starts the page and a one-shot
 * timeout timer, which a finished load or the destructor invalidates. makeWebViewViewController
 * builds the screen from its storyboard and copies the request into it.
 */
#include "app/onboarding/WebViewViewController.h"

#include "app/common/AppStyle.h"
#include "app/onboarding/OnboardingScreenParts.h"
#include "state/remoteconfig/AppDynamicColor.h"

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

namespace lumetta::app {

WebViewViewController::WebViewViewController() = default;

WebViewViewController::~WebViewViewController()
{
    // The timer must not fire after the screen is destroyed.
    stopTimeout();
}

void WebViewViewController::viewDidLoad()
{
    webView_ = view()->findChild<QWebEngineView*>(QStringLiteral("webView"));
    titleLabel_ = view()->findChild<QLabel*>(QStringLiteral("titleLabel"));
    backButton_ = view()->findChild<QAbstractButton*>(QStringLiteral("backButton"));

    if (titleLabel_ != nullptr) {
        titleLabel_->setText(titleText.value_or(QString()));
        setTextColor(*titleLabel_, toQColor(DynamicColor::appTextPrimary));
    }
    if (backButton_ != nullptr) {
        backButton_->setText(backButtonTitle.value_or(QString()));
        const QColor accent = toQColor(DynamicColor::appAccentTitle);
        setTitleColor(*backButton_, accent);
        // A dynamic property "imageName" set in the layout names the icon. It is drawn at the
        // button's icon size in the accent colour; without that property the icon is left as it
        // is.
        const QString image = backButton_->property("imageName").toString();
        if (!image.isEmpty())
            backButton_->setIcon(QIcon(appPixmap(image, backButton_->iconSize(), accent)));
        connect(backButton_, &QAbstractButton::clicked, this, [this] {
            if (services_.impact)
                services_.impact();
            // The impact haptic is optional; the screen is dismissed either way.
            dismiss(true);
        });
    }
    const QColor card = toQColor(DynamicColor::appCardBackground);
    setBackgroundColor(*view(), card);
    if (webView_ != nullptr) {
        setBackgroundColor(*webView_, card);
        webView_->page()->setBackgroundColor(card);
        load();
    }
}

void WebViewViewController::load()
{
    const QUrl target(url.value_or(QString()), QUrl::StrictMode);
    if (!target.isValid() || target.isRelative())
        return;
    // The web view has no request time-out of its own: a one-shot timer stops a load that is
    // still running after 60 s, and the first finished load cancels it.
    connect(webView_, &QWebEngineView::loadFinished, this, [this] { stopTimeout(); });
    // timeout_ keeps the timer so stopTimeout can invalidate it. The callback holds only a
    // QPointer, so it stops nothing once the web view is gone.
    timeout_
        = Timer::scheduled(requestTimeout, false, [webView = QPointer<QWebEngineView>(webView_)](Timer&) {
              if (webView != nullptr)
                  webView->stop();
          });
    webView_->load(target);
}

void WebViewViewController::stopTimeout()
{
    // Once timeout_ is reset, further calls do nothing.
    if (timeout_) {
        timeout_->invalidate();
        timeout_.reset();
    }
}

std::unique_ptr<ViewController> makeWebViewViewController(
    const AppServices& services, const WebPageRequest& request)
{
    // Registration comes before instantiate so the storyboard can create its QWebEngineView.
    registerOnboardingNibClasses();
    std::unique_ptr<WebViewViewController> screen = WebViewViewController::instantiate();
    screen->url = request.url;
    screen->titleText = request.titleText;
    screen->backButtonTitle = request.backButtonTitle;
    // Services come after construction because instantiate takes no arguments. These fields are
    // read by viewDidLoad, so they must be set before the view loads.
    screen->setServices(services);
    return screen;
}

} // namespace lumetta::app
