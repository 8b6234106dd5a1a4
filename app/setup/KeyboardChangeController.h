#pragma once

#include "app/common/AppServices.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/ViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <memory>

namespace lumetta::app {

// Told nothing by the change screen; its opener may set itself as the delegate.
class KeyboardChangeControllerProtocol {
public:
    virtual ~KeyboardChangeControllerProtocol() = default;
};

// The change screen: explains how to switch to the keyboard with the globe key, focuses a text
// field so that a keyboard comes up, and checks every pollInterval whether this product's
// keyboard is the one in use; when it is (and the screen was not opened from the settings), the
// onboarding ends and the home screen becomes the key window's root. Laid out in
// "KeyboardChangeController.ui".
//
// Main thread only. The timer holds the screen weakly; releasing the screen stops it.
class KeyboardChangeController : public ViewController {
    Q_OBJECT
public:
    static constexpr Seconds pollInterval { 2.8 };

    KeyboardChangeController(bool cameFromSettings, AppServices services);
    ~KeyboardChangeController() override;

    bool cameFromSettings() const { return cameFromSettings_; }
    // Held weakly; no operation of it is called.
    void setDelegate(QObject* delegate) { delegate_ = delegate; }
    KeyboardChangeControllerProtocol* delegate() const;

    // The first description as rich text: `text` with its first "$" replaced by the inline image
    // of the globe key; `text` unchanged (escaped) when it has no "$".
    static QString firstDescriptionText(const QString& text);

    // Whether the keyboard poll is running.
    bool isPolling() const { return timer_ && timer_->isValid(); }

    // The laid-out parts (the view is loaded on first access).
    QAbstractButton* skipButton();
    QLabel* titleLabel();
    QLabel* previewImageView();
    QWidget* firstDotView();
    QLabel* firstDescriptionLabel();
    QWidget* secondDotView();
    QLabel* secondDescriptionLabel();
    QLineEdit* textField();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    struct Parts;

    void tick();
    void didTapSkip();
    void goHome();

    const bool cameFromSettings_;
    AppServices services_;
    std::unique_ptr<KeyboardStateContext> keyboardState_;
    std::unique_ptr<Parts> parts_;
    std::shared_ptr<Timer> timer_;
    QPointer<QObject> delegate_;
    bool goingHome_ = false;
};

} // namespace lumetta::app
