#pragma once

#include "keyboard/panels/StatusPanelView.h"
#include "platform/network/PathStatus.h"

#include <functional>

namespace lumetta {

// The no-connection panel: the network path is not usable. The main button checks the latest
// path status the reachability monitor published (it does not ask for a fresh one) and returns
// to the keyboard only when it is satisfied; otherwise the panel stays, without a message.
// Layout ":/ui/ConnectionView.ui"; accessible name "connectionView", its main button
// "checkButton".
class ConnectionView final : public StatusPanelView {
    Q_OBJECT
public:
    explicit ConnectionView(QWidget* parent = nullptr);
    // `pathStatus`: where the check reads the status; sharedPathStatus() when empty.
    explicit ConnectionView(std::function<PathStatus()> pathStatus, QWidget* parent = nullptr);

    // The shared reachability monitor's latest status (AssistServices::shared()).
    static PathStatus sharedPathStatus();

public Q_SLOTS:
    // The main button: showKeyboard() on the delegate when the path status is satisfied.
    void didTapCheckConenction();

protected:
    void mainAction() override { didTapCheckConenction(); }

private:
    std::function<PathStatus()> pathStatus_;
};

} // namespace lumetta
