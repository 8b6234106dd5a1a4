#pragma once

#include "platform/ui/ViewController.h"

#include <QString>
#include <functional>
#include <vector>

namespace lumetta {

class AlertAction {
public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void(const AlertAction&)>;

    AlertAction(QString title, Style style, Handler handler = {})
        : title_(std::move(title))
        , style_(style)
        , handler_(std::move(handler))
    {
    }

    const QString& title() const { return title_; }
    Style style() const { return style_; }
    const Handler& handler() const { return handler_; }

private:
    QString title_;
    Style style_;
    Handler handler_;
};

// An alert: a title, a message and a row of action buttons over a dimmed screen. Present it
// like any screen (it is over-full-screen and fades in). Tapping an action dismisses the alert
// and then runs that action's handler, once; further taps do nothing. No modal event loop is
// run: tests tap its buttons or call performAction(). Main thread only.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { alert, actionSheet };

    AlertController(QString title, QString message, Style preferredStyle = Style::alert);

    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }
    const QString& message() const { return message_; }
    Style preferredStyle() const { return preferredStyle_; }

    // The action at `index`, as if its button was tapped.
    void performAction(std::size_t index);

protected:
    void loadView() override;

private:
    QString message_;
    Style preferredStyle_;
    std::vector<AlertAction> actions_;
    bool actionTaken_ = false;
};

} // namespace lumetta
