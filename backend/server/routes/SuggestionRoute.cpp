/*
 * Runs the suggestion operation. A request passes a fixed series of checks, each answering 400 and
 * stopping on failure: JSON syntax, request shape, known feature, user id form, text length. Only
 * then does it reach WritingAssistant::suggest, and each result's response and match are copied
 * into the client's suggestion records.
 */
#include "backend/server/ServerOptions.h"
#include "backend/server/UserRegistry.h"
#include "backend/server/WireFormat.h"
#include "backend/server/routes/ApiRoutes.h"
#include "backend/server/routes/Responses.h"
#include "backend/writing/WritingAssistant.h"
#include "backend/writing/WritingFeature.h"
#include "backend/writing/text/TextTools.h"
#include "shared/services/SuggestionItemResponseModel.h"

#include <httplib.h>
#include <vector>

namespace lumetta::routes {
namespace {

// Counts by calls, not bytes: each pass calls text::nextCodePoint from position i, which must move
// i forward, and the loop increment adds one to count after each call.
std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        text::nextCodePoint(text, i);
    return count;
}

} // namespace

void suggestions(WritingAssistant& assistant, const std::string& body, httplib::Response& res)
{
    // Built once, on first call; the tests expect the limit to read as 10000, where 10000
    // characters pass and 10001 are refused.
    static const std::string tooLongTextMessage
        = "Text is longer than " + std::to_string(maximumTextCharacters) + " characters";
    auto json = jsonBody(body, res);
    if (!json)
        return;
    auto request = wire::SuggestionRequest::decode(*json);
    if (!request) {
        fail(res, 400, "Bad request: " + request.error().description);
        return;
    }
    const auto feature = findWritingFeature(request->category);
    if (!feature) {
        // Only the first 64 bytes of the unknown category are echoed back, so a long value cannot
        // inflate the error message.
        fail(res, 400, "Unknown category: " + request->category.substr(0, 64));
        return;
    }
    // An empty user_id is allowed, since devices send it before they have one; any other value
    // must be an upper-case UUID.
    if (!request->userId.empty() && !isCanonicalUserId(request->userId)) {
        fail(res, 400, "Bad user_id: expected an upper-case UUID");
        return;
    }
    // The limit counts characters, not bytes, so multi-byte text is allowed the same number of
    // letters as plain ASCII.
    if (characterCount(request->text) > maximumTextCharacters) {
        fail(res, 400, tooLongTextMessage);
        return;
    }
    const auto suggestions = assistant.suggest(*feature, writingLanguage(request->language), request->text);
    std::vector<SuggestionItemResponseModel> items;
    items.reserve(suggestions.size());
    for (const auto& suggestion : suggestions)
        items.push_back(SuggestionItemResponseModel { suggestion.response, suggestion.match });
    // Having no suggestions is still a success: result true, an empty data array, and the message
    // "No suggestions".
    answer(res, 200, wire::success(suggestions.empty() ? "No suggestions" : "Success", std::move(items)));
}

} // namespace lumetta::routes
