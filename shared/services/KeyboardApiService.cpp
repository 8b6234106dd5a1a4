/*
 * Builds the assistant's two requests in two ways. One reads the endpoint row, language and user
 * identifier from storage at each call; the other takes them from a RequestContext that caches
 * them. Both pick the row by key, turn it into a URL and headers, and hand the JSON body and the
 * completion to the shared POST helper. A missing row yields an empty URL, and the request fails
 * on it.
 */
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
    // requestUserId below reads the keychain on the calling thread, so this call waits on that
    // read before sending.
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

void KeyboardApiService::getCategories(ServiceCompletion<std::vector<CategoryItemResponseModel>> completion,
    RequestContext& context, Pallo& pallo)
{
    const auto row = context.endpointRow(EndPoints::category);
    Parameters parameters { { "language", context.language() } };
    detail::sendServiceRequest(
        pallo, endpointUrl(row), serviceHeaders(row), std::move(parameters), std::move(completion));
}

void KeyboardApiService::getSuggestions(std::string feature, std::string text,
    ServiceCompletion<std::vector<SuggestionItemResponseModel>> completion, RequestContext& context,
    Pallo& pallo)
{
    const auto row = context.endpointRow(EndPoints::lustrel);
    Parameters parameters {
        { "language", context.language() },
        { "category", std::move(feature) },
        { "text", std::move(text) },
    };
    // The send is deferred until the context has the identifier. url, headers, body and completion
    // are moved into the function, while pallo is held by reference and must outlive it.
    context.withUserId(
        [&pallo, url = endpointUrl(row), headers = serviceHeaders(row), parameters = std::move(parameters),
            completion = std::move(completion)](const std::string& userId) mutable {
            parameters.emplace("user_id", userId);
            detail::sendServiceRequest(
                pallo, std::move(url), std::move(headers), std::move(parameters), std::move(completion));
        });
}

} // namespace lumetta
