#include "shared/services/KeyboardApiService.h"

namespace lumetta {

void KeyboardApiService::getCategories(
    ServiceCompletion<std::vector<CategoryItemResponseModel>> completion, ServiceEnvironment environment)
{
    const auto row = endpointRow(environment.settings, EndPoints::category);
    Parameters parameters { { "language", requestLanguage(environment.settings) } };
    detail::sendServiceRequest(environment.pallo, endpointUrl(row), serviceHeaders(row),
        std::move(parameters), std::move(completion));
}

void KeyboardApiService::getSuggestions(std::string feature, std::string text,
    ServiceCompletion<std::vector<SuggestionItemResponseModel>> completion, ServiceEnvironment environment)
{
    const auto row = endpointRow(environment.settings, EndPoints::lustrel);
    Parameters parameters {
        { "language", requestLanguage(environment.settings) },
        { "category", std::move(feature) },
        { "text", std::move(text) },
        { "user_id", requestUserId(environment.keychain) },
    };
    detail::sendServiceRequest(environment.pallo, endpointUrl(row), serviceHeaders(row),
        std::move(parameters), std::move(completion));
}

} // namespace lumetta
