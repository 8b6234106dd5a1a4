/*
 * Finds a storyboard scene by object name, first on the loaded file's top-level widget and then on
 * its direct children, and ends the process with a fixed message when Storyboardable finds none.
 */
#include "shared/localization/Storyboardable.h"

#include <cstdio>
#include <cstdlib>

namespace lumetta {

void storyboardInstantiationFailed(const QString& identifier)
{
    const QByteArray message
        = (QStringLiteral("Unable to Instantiate View Controller With Storyboard Identifier ") + identifier)
              .toUtf8();
    std::fprintf(stderr, "Fatal error: %s\n", message.constData());
    // abort() does not flush streams, so the message is flushed before it.
    std::fflush(stderr);
    std::abort();
}

std::unique_ptr<QWidget> loadStoryboardScene(const QString& storyboardName, const QString& identifier)
{
    std::unique_ptr<QWidget> storyboard = NibLoader::instantiate(storyboardName);
    if (!storyboard)
        return nullptr;
    if (storyboard->objectName() == identifier)
        return storyboard;
    for (QWidget* scene : storyboard->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (scene->objectName() == identifier) {
            // Detached here so that the returned pointer alone owns the scene; the rest of the
            // storyboard is deleted when `storyboard` goes out of scope.
            scene->setParent(nullptr);
            return std::unique_ptr<QWidget>(scene);
        }
    }
    return nullptr;
}

} // namespace lumetta
