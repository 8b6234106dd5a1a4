#pragma once

#include "keyboard/icons/Image.h"
#include "platform/network/PathStatus.h"
#include "platform/runtime/Publisher.h"
#include "shared/services/CategoryItemResponseModel.h"
#include "shared/services/ServiceRequest.h"
#include "shared/services/SuggestionItemResponseModel.h"

#include <functional>
#include <string>
#include <vector>

namespace lumetta {

// What the keyboard's assistant reaches outside the keyboard: the two backend operations, the
// network path, and the icon loader. The keyboard uses shared() (KeyboardApiService with the
// process's RequestContext, NetworkManager::shared(), ImageLoader::shared()); tests pass
// their own. Main thread; completions and icons arrive on the main queue.
struct AssistServices {
    using Categories = std::vector<CategoryItemResponseModel>;
    using Suggestions = std::vector<SuggestionItemResponseModel>;

    std::function<void(ServiceCompletion<Categories>)> getCategories;
    std::function<void(std::string feature, std::string text, ServiceCompletion<Suggestions>)> getSuggestions;
    // The reachability monitor's latest status (only `satisfied` counts as connected).
    std::function<PathStatus()> pathStatus;
    // One optional image (null: none) and then the end, delivered on the main queue.
    std::function<Publisher<ImagePtr>(const std::string& url)> loadIcon;
    // Called as the keyboard appears: reads what the two operations send besides their own
    // arguments (endpoint table, language, user identifier), so no request reads them itself.
    std::function<void()> prepareRequests;
    // Whether the panel prints each received envelope to the console. Envelopes carry the user's
    // text: the shared services print them only when a developer set LUMETTA_DEBUG_BODIES=1.
    bool printEnvelopes = false;

    static const AssistServices& shared();
};

} // namespace lumetta
