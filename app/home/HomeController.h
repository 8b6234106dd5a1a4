#pragma once

#include "app/common/AppServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <memory>
#include <vector>

namespace lumetta::app {

// The home screen: whether the keyboard is ready (a status card that opens the set-up screen
// while something is missing), four short how-to-use sections, and a field in which to try the
// keyboard, kept above the on-screen keyboard while it shows. Laid out in "HomeController.ui".
//
// The status is read on every appearance and every return to the foreground, with a fresh
// keyboard state context each time the application comes back. Observations are made anew on
// each appearance (one of each) and end with the screen.
//
// Main thread only. The delayed scroll holds the screen weakly.
class HomeController : public ViewController {
    Q_OBJECT
public:
    enum class KeyboardStatus { ready, partly, missing };

    // The try-it field's distance from the bottom while no keyboard shows, and above one.
    static constexpr double textFieldBottomSpacing = 16;
    static constexpr Seconds keyboardAnimationDuration { 0.3 };
    static constexpr Seconds scrollToBottomDelay { 0.35 };

    explicit HomeController(AppServices services);
    ~HomeController() override;

    // ready: added with full access; partly: added only; missing: not added.
    static KeyboardStatus keyboardStatus(const KeyboardStateContext* context);
    KeyboardStatus keyboardStatus() const { return keyboardStatus(keyboardState_.get()); }

    // The laid-out parts (the view is loaded on first access).
    QScrollArea* scrollView();
    QWidget* topContainerView();
    QAbstractButton* settingsButton();
    QAbstractButton* keyboardStatusContainerView(); // the status card; a tap is a press
    QLabel* keyboardStatusTitleLabel();
    QLabel* keyboardStatusDescriptionLabel();
    QLabel* keyboardStatusDescritionImageView(); // "imageName" says which icon it shows
    QLabel* howToUseLabel();
    QLabel* writeTitleLbael();
    QLabel* writeDescriptionLabel();
    QLabel* setupTitleLabel();
    QLabel* setupDescriptionLabel();
    QLabel* switchTitleLabel();
    QLabel* switchDescriptionLabel();
    QLabel* improveTitleLabel();
    QLabel* improveDescriptionLabel();
    QWidget* textFieldContainerView();
    QLineEdit* textField();
    QAbstractButton* textFieldCancelButton();
    QAbstractButton* textFieldClearButton();
    // The try-it field's bottom distance; the layout applies every change of its constant.
    LayoutConstraint& textFieldBottomConstraint();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Parts;

    void refreshStatus();
    void observe();
    void didTapSettings();
    void didTapStatus();
    void applicationWillEnterForeground();
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide();
    void scrollToBottom();
    void textFieldDidBeginEditing();
    void textFieldDidEndEditing();
    void textFieldDidChange(const QString& text);
    bool isInsideTextFieldContainer(const QPointF& globalPosition);

    AppServices services_;
    std::unique_ptr<KeyboardStateContext> keyboardState_;
    std::unique_ptr<Parts> parts_;
    std::vector<ObservationScope> observations_;
    QString previousText_; // the field's text before the change being handled
};

} // namespace lumetta::app
