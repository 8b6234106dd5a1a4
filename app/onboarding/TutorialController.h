#pragma once

#include "app/common/AppServices.h"
#include "app/onboarding/LinkTextView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QUrl>

namespace lumetta::app {

// The first onboarding screen: a welcome, the terms-of-use and privacy-policy links, and the
// tracking-authorization prompt. Layout ":/ui/TutorialController.ui"; accessible names
// "continueButton", "termsAndPolicyTextView".
//
// The two links open the matching web page over this screen (never the system browser). Each time
// the screen has appeared it asks for tracking authorization; the first answer of the
// installation marks attCompleted and starts the attribution client with a 120 s consent delay,
// later answers start nothing. Continue pushes the how-to-use screen. Main thread only.
class TutorialController final : public ViewController {
    Q_OBJECT
public:
    // Link URLs are this prefix followed by the link's text without spaces; taps are matched on
    // that text, so the prefix never reaches anything.
    static constexpr const char* linkUrlPrefix = "https://links.lumetta.invalid/";
    static constexpr int linkFontSize = 12;

    explicit TutorialController(AppServices services);

    LinkTextView* termsAndPolicyTextView() const { return termsAndPolicyTextView_; }
    QAbstractButton* continueButton() const { return continueButton_; }
    QLabel* titleLabel() const { return titleLabel_; }

    // What the text view asks when a link is tapped: presents the matching page and refuses the
    // system's own handling (always false).
    bool shouldInteractWith(const QUrl& url);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void markLinks();
    void requestTracking();

    AppServices services_;
    LinkTextView* termsAndPolicyTextView_ = nullptr;
    QAbstractButton* continueButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
};

} // namespace lumetta::app
