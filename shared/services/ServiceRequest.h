#pragma once

#include "PalloApi/Pallo.h"
#include "shared/services/ApiEndpointsModel.h"
#include "shared/services/BaseResponseModel.h"
#include "shared/services/ServiceEnvironment.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace lumetta {

class UserDefaultsUtility;
class KeychainManager;

// What a service operation hands its caller: the decoded envelope, or the request library's
// transport error (status-code validation, decoding, transfer, invalid URL).
template <class T> using ServiceResult = std::expected<BaseResponseModel<T>, HttpError>;

// Called exactly once, on the main queue.
template <class T> using ServiceCompletion = std::move_only_function<void(ServiceResult<T>)>;

// The first row of the stored endpoint table whose key is `key` (rows without a key are
// skipped), or nothing when no record, no table or no such row is stored. Read afresh each call.
std::optional<ApiEndpointsModel> endpointRow(const UserDefaultsUtility& settings, EndPoints key);

// The row's URL, or the empty text.
std::string endpointUrl(const std::optional<ApiEndpointsModel>& row);

// "accept" and "Content-Type" set to "application/json", then the row's access header
// (tokenKey: token), whose name and value are each the empty text when missing. A header with
// an empty name is handed to the request library as it is; the HTTP session leaves it off the wire.
HeaderList serviceHeaders(const std::optional<ApiEndpointsModel>& row);

// The stored keyboard locale, or "en".
std::string requestLanguage(const UserDefaultsUtility& settings);

// The keychain's user identifier, or the empty text.
std::string requestUserId(const KeychainManager& keychain);

// `url` with its query replaced by "user_id=<userId>" (the value escaped for a query, so it can
// add no item of its own); any fragment is kept. The empty text when `url` is not an absolute
// http(s) URL.
std::string userCreationUrl(std::string_view url, std::string_view userId);

namespace detail {

// POSTs through `pallo` and turns the library's result into the service's.
template <class T>
void sendServiceRequest(Pallo& pallo, std::string url, HeaderList headers,
    std::optional<Parameters> parameters, ServiceCompletion<T> completion)
{
    using Envelope = BaseResponseModel<T>;
    pallo.customRequest(std::move(url), std::optional<HeaderList>(std::move(headers)), HttpMethod::post,
        std::move(parameters), DecodeObject<Envelope> {},
        [completion = std::move(completion)](PalloResult<Envelope> result) mutable {
            if (result)
                completion(std::move(*result));
            else
                completion(std::unexpected(std::move(result.error().transportError)));
        });
}

} // namespace detail
} // namespace lumetta
