#pragma once

#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QPushButton>
#include <deque>

namespace lumetta {

class NavigationController;

// Told after a screen has been shown by a push or a pop (when its viewDidAppear has run).
class NavigationControllerDelegate {
public:
    virtual void navigationControllerDidShow(
        NavigationController& navigationController, ViewController& shown, bool animated)
        = 0;

protected:
    ~NavigationControllerDelegate() = default;
};

// A navigation stack: the top screen fills the area under an optional bar (a title and a back
// button that pops). Push slides the new screen in from the right, pop slides it back out.
// A push or pop asked for while another is running starts when that one has ended, in order.
// Main thread only.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr Seconds transitionDuration { 0.35 };
    static constexpr int navigationBarHeight = 44;

    explicit NavigationController(std::unique_ptr<ViewController> rootViewController);
    ~NavigationController() override;

    void pushViewController(std::unique_ptr<ViewController> controller, bool animated);
    // Pops the top screen; with one screen left, nothing happens.
    void popViewController(bool animated);
    void popToRootViewController(bool animated);

    std::vector<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    // The screen presented over the stack if any, else the top screen.
    ViewController* visibleViewController() const;

    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    // The bar shows or hides at once (`animated` is accepted for callers written for a sliding bar).
    void setNavigationBarHidden(bool hidden, bool animated);
    QWidget* navigationBar() const { return bar_; }

    void setDelegate(NavigationControllerDelegate* delegate) { delegate_ = delegate; }

    ViewController* childForTopMostLookup() const override { return visibleViewController(); }

protected:
    void loadView() override;
    std::vector<ViewController*> appearanceChildren() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enqueue(std::move_only_function<void()> operation);
    void runNext();
    void doPush(std::unique_ptr<ViewController> controller, bool animated);
    void doPop(bool animated, bool toRoot);
    void transitionEnded(ViewController* shown, bool animated);
    QRect contentBounds() const;
    void layoutBar();
    void updateBar();

    std::vector<std::unique_ptr<ViewController>> stack_;
    std::deque<std::move_only_function<void()>> pending_;
    bool running_ = false;
    bool navigationBarHidden_ = false;
    NavigationControllerDelegate* delegate_ = nullptr;
    QWidget* bar_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QWidget* content_ = nullptr;
};

} // namespace lumetta
