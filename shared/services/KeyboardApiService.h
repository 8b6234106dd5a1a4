#pragma once

#include "shared/services/CategoryItemResponseModel.h"
#include "shared/services/RequestContext.h"
#include "shared/services/ServiceRequest.h"
#include "shared/services/SuggestionItemResponseModel.h"

#include <string>
#include <vector>

namespace lumetta {

// The assistant panel's backend operations. Type-level and stateless: each call reads the
// endpoint table, the language and the user identifier at call time (from the settings and the
// keychain, or from a RequestContext that keeps them up to date), POSTs a JSON body with the
// row's access header, and calls its completion exactly once, on the main queue.
//
// Call from the main thread, with a main queue installed. An unusable endpoint (no record, no
// row, no url) fails with an invalid-URL error and sends nothing.
class KeyboardApiService {
public:
    using CategoriesResult = ServiceResult<std::vector<CategoryItemResponseModel>>;
    using SuggestionsResult = ServiceResult<std::vector<SuggestionItemResponseModel>>;

    // The writing features: row `category`, body {"language": L}.
    static void getCategories(ServiceCompletion<std::vector<CategoryItemResponseModel>> completion,
        ServiceEnvironment environment = ServiceEnvironment::shared());

    // Suggestions for `text` with `feature` (both sent unchanged): row `lustrel`, body
    // {"language": L, "category": feature, "text": text, "user_id": U}.
    static void getSuggestions(std::string feature, std::string text,
        ServiceCompletion<std::vector<SuggestionItemResponseModel>> completion,
        ServiceEnvironment environment = ServiceEnvironment::shared());

    // The same two operations reading the endpoint table, the language and the user identifier
    // from `context` (the keyboard's way: nothing read from storage on the main thread per
    // request). getSuggestions sends once the context has the user identifier.
    static void getCategories(ServiceCompletion<std::vector<CategoryItemResponseModel>> completion,
        RequestContext& context, Pallo& pallo = Pallo::shared());
    static void getSuggestions(std::string feature, std::string text,
        ServiceCompletion<std::vector<SuggestionItemResponseModel>> completion, RequestContext& context,
        Pallo& pallo = Pallo::shared());
};

} // namespace lumetta
