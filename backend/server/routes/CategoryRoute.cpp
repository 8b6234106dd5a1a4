/*
 * Answers the feature list for the category operation. The body goes through jsonBody, then
 * CategoryRequest::decode, and each refusal writes its own 400 envelope and stops. On success the
 * code emits one item per entry of allWritingFeatures, in that order. Each item has its
 * identifier, its name in the requested language and an icon URL on the listener that served the
 * request.
 */
#include "backend/server/ServerOptions.h"
#include "backend/server/WireFormat.h"
#include "backend/server/routes/ApiRoutes.h"
#include "backend/server/routes/Responses.h"
#include "backend/writing/WritingFeature.h"
#include "shared/services/CategoryItemResponseModel.h"

#include <httplib.h>
#include <vector>

namespace lumetta::routes {

void category(const Listener& listener, const std::string& body, httplib::Response& res)
{
    auto json = jsonBody(body, res);
    if (!json)
        return;
    auto request = wire::CategoryRequest::decode(*json);
    if (!request) {
        fail(res, 400, "Bad request: " + request.error().description);
        return;
    }
    const WritingLanguage language = writingLanguage(request->language);
    const std::string iconBase = listener.baseUrl() + "/icons/";
    std::vector<CategoryItemResponseModel> items;
    items.reserve(allWritingFeatures.size());
    for (const WritingFeature feature : allWritingFeatures) {
        const std::string identifier(featureIdentifier(feature));
        items.push_back(CategoryItemResponseModel {
            identifier, std::string(featureName(feature, language)), iconBase + identifier + ".svg" });
    }
    answer(res, 200, wire::success("Success", std::move(items)));
}

} // namespace lumetta::routes
