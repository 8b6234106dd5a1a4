#pragma once

#include "app/common/AppServices.h"

#include <QAbstractButton>
#include <QLabel>

namespace lumetta::app {

// The rating screen of the onboarding. Layout ":/ui/GrowUsViewController.ui"; accessible name
// "continueButton".
//
// The first continue asks for a store rating, shows the loading overlay, and 4.0 s later hides it
// and pushes the keyboard set-up screen as an onboarding session; later taps are ignored. The
// overlay is hidden even if the screen is gone by then. Main thread only.
class GrowUsViewController final : public ViewController {
    Q_OBJECT
public:
    static constexpr Seconds continueDelay { 4.0 };

    explicit GrowUsViewController(AppServices services);

    // True until the first continue.
    bool isFirstContinue() const { return isFirstContinue_; }
    QAbstractButton* continueButton() const { return continueButton_; }

public Q_SLOTS:
    void didTapContinue();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    AppServices services_;
    bool isFirstContinue_ = true;
    QAbstractButton* continueButton_ = nullptr;
};

} // namespace lumetta::app
