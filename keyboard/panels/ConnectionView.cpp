#include "keyboard/panels/ConnectionView.h"

#include "shared/reachability/NetworkManager.h"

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
    return NetworkManager::shared().monitor.currentPath().status;
}

void ConnectionView::didTapCheckConenction()
{
    // Only a satisfied path counts as connected; otherwise the panel simply stays.
    if (pathStatus_() == PathStatus::satisfied)
        showKeyboardOnDelegate();
}

} // namespace lumetta
