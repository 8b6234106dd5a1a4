/*
 * Builds the one AssistServices the keyboard uses by wiring each member to a process-wide
 * instance. The two backend operations go to KeyboardApiService with the shared RequestContext.
 * The path status and the icon loader go to their own shared managers.
 */
#include "keyboard/common/AssistServices.h"

#include "keyboard/icons/ImageLoader.h"
#include "platform/config/DeploymentSettings.h"
#include "shared/reachability/NetworkManager.h"
#include "shared/services/KeyboardApiService.h"

namespace lumetta {

const AssistServices& AssistServices::shared()
{
    // This function-local static is built once, on the first call, so printEnvelopes keeps the
    // deployment setting read at that moment.
    static const AssistServices services {
        .getCategories =
            [](ServiceCompletion<Categories> completion) {
                KeyboardApiService::getCategories(std::move(completion), RequestContext::shared());
            },
        .getSuggestions =
            [](std::string feature, std::string text, ServiceCompletion<Suggestions> completion) {
                KeyboardApiService::getSuggestions(
                    std::move(feature), std::move(text), std::move(completion), RequestContext::shared());
            },
        .pathStatus = [] { return NetworkManager::shared().monitor.currentPath().status; },
        .loadIcon = [](const std::string& url) { return ImageLoader::shared().load(url); },
        .prepareRequests = [] { RequestContext::shared().refresh(); },
        .printEnvelopes = DeploymentSettings::current().debugBodies,
    };
    return services;
}

} // namespace lumetta
