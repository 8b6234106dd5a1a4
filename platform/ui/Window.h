#pragma once

#include "platform/runtime/Appearance.h"
#include "platform/ui/ViewController.h"

#include <QMargins>
#include <QWidget>
#include <memory>
#include <vector>

namespace lumetta {

// The application's window: a top-level widget whose root screen fills it; screens presented
// from the root are laid over it. Main thread only.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const { return root_.get(); }
    // Replaces the root. On a visible window the old root disappears and the new one appears
    // (their "did" hooks run from a later main-queue task); the old root is then destroyed.
    void setRootViewController(std::unique_ptr<ViewController> root);

    // Makes this the key window (the others stop being key), shows it and brings its root on
    // screen.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return key_; }

    // Forces light or dark; unspecified follows the device.
    UserInterfaceStyle overrideUserInterfaceStyle() const { return style_; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style) { style_ = style; }

    // The areas at the edges that the device's own chrome covers (a home indicator at the
    // bottom); content that should stay clear of it adds these. Zero unless the host sets them.
    QMargins safeAreaInsets() const { return safeAreaInsets_; }
    void setSafeAreaInsets(const QMargins& insets) { safeAreaInsets_ = insets; }

    // The application's windows, in the order they were created.
    static std::vector<Window*> windows();
    // The first key window, if any.
    static Window* keyWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<ViewController> root_;
    bool key_ = false;
    UserInterfaceStyle style_ = UserInterfaceStyle::unspecified;
    quint64 order_;
    QMargins safeAreaInsets_;
};

// The top-most screen of `root`: for a navigation stack, that of its visible screen; for any
// other screen, that of the screen it presents, or the screen itself when it presents none.
ViewController* topMostViewController(ViewController* root);

// The top-most presented screen of the key window: from its root, the last screen of the chain
// of presented screens (the root itself when it presents none). Null without a key window.
ViewController* topMostPresentedViewController();

} // namespace lumetta
