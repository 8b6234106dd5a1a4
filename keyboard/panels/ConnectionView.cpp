/*
 * Implements the no-connection panel. The check reads the status through an injected function,
 * which defaults to the shared reachability monitor, and returns to the keyboard only on a
 * satisfied path.
 */
#include "keyboard/panels/ConnectionView.h"

#include "keyboard/common/AssistServices.h"

namespace lumetta {

ConnectionView::ConnectionView(QWidget* parent)
    : ConnectionView(&ConnectionView::sharedPathStatus, parent)
{
}

ConnectionView::ConnectionView(std::function<PathStatus()> pathStatus, QWidget* parent)
    : StatusPanelView(staticMetaObject, QStringLiteral("connectionView"), QStringLiteral("checkButton"),
        std::nullopt, parent)
    , pathStatus_(pathStatus ? std::move(pathStatus) : &ConnectionView::sharedPathStatus)
{
}

PathStatus ConnectionView::sharedPathStatus()
{
    return AssistServices::shared().pathStatus();
}

void ConnectionView::didTapCheckConenction()
{
    // Only a satisfied path counts as connected; otherwise the panel simply stays.
    if (pathStatus_() == PathStatus::satisfied)
        showKeyboardOnDelegate();
}

} // namespace lumetta
