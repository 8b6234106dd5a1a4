#pragma once

#include "app/common/AppServices.h"
#include "app/onboarding/HowToUseVideoView.h"

#include <QAbstractButton>
#include <QLabel>

namespace lumetta::app {

// The second onboarding screen: the looping how-to-use clip (placed in the layout
// ":/ui/HowToUseController.ui") and a continue button, accessible name "continueButton", that
// pushes the rating screen. Main thread only.
class HowToUseController final : public ViewController {
    Q_OBJECT
public:
    explicit HowToUseController(AppServices services);

    HowToUseVideoView* videoView() const { return videoView_; }
    QAbstractButton* continueButton() const { return continueButton_; }
    QLabel* titleLabel() const { return titleLabel_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    AppServices services_;
    HowToUseVideoView* videoView_ = nullptr;
    QAbstractButton* continueButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
};

} // namespace lumetta::app
