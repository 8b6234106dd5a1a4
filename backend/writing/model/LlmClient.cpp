/*
 * Sends one text to an OpenAI-style chat-completions server and turns the reply into a list of
 * rewrites. The constructor fixes the endpoint URL once. rewrite() builds a system instruction
 * from the feature and language and posts it with the text through a fresh curl handle. It then
 * checks the transport result and the HTTP status and reads choices[0].message.content.
 * parseModelAlternatives reads that content as a JSON array of strings, or else as one alternative
 * per line cleaned by trimmedLine. Failures come back as error texts inside std::expected.
 */
#include "backend/writing/model/LlmClient.h"

#include "platform/json/Json.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace lumetta {
namespace {

// Caps a reply at 1 << 20 = 1,048,576 bytes; collect enforces the cap across all chunks together.
constexpr std::size_t maximumAnswerBytes = 1 << 20;

// Gives the task sentence that opens the system prompt. The final return covers values outside the
// listed enumerators.
std::string_view instruction(WritingFeature feature)
{
    switch (feature) {
    case WritingFeature::spelling:
        return "Correct the spelling mistakes of the text and change nothing else.";
    case WritingFeature::grammar:
        return "Correct the grammar and punctuation of the text and change nothing else.";
    case WritingFeature::formal:
        return "Rewrite the text in a more formal, polite tone.";
    case WritingFeature::friendly:
        return "Rewrite the text in a warmer, more friendly and casual tone.";
    case WritingFeature::shorter:
        return "Rewrite the text shorter, keeping its meaning.";
    case WritingFeature::emojify:
        return "Rewrite the text adding fitting emoji.";
    }
    return "Improve the text.";
}

// Gives the language name that the prompt tells the model; a value outside the enum falls back to
// "English".
std::string_view languageName(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::english:
        return "English";
    case WritingLanguage::deutsch:
        return "German";
    case WritingLanguage::franch:
        return "French";
    case WritingLanguage::spanish:
        return "Spanish";
    case WritingLanguage::portuguese:
        return "European Portuguese";
    }
    return "English";
}

// This is the curl write callback. It appends each chunk to the std::string set as
// CURLOPT_WRITEDATA and returns the number of bytes it took.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<std::string*>(target);
    const size_t bytes = size * count;
    // The test counts the bytes already held. A reply that holds 1,048,000 bytes and then gets a
    // 1,000-byte chunk reaches 1,049,000, which is over the cap, so curl stops.
    if (body->size() + bytes > maximumAnswerBytes)
        return 0; // makes curl stop with a write error
    body->append(data, bytes);
    return bytes;
}

// Cleans one line of a non-JSON reply. Traced on `  2. "Hola",`: the leading spaces go, then "2.",
// then the space and the opening quote, then the trailing comma and quote, which leaves Hola.
std::string trimmedLine(std::string_view line)
{
    while (!line.empty()
        && (line.front() == ' ' || line.front() == '\t' || line.front() == '-' || line.front() == '*'))
        line.remove_prefix(1);
    // Numbering is removed only when the digits are followed by "." or ")", so a line like "2024
    // fue bueno" keeps its number.
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
        ++digits;
    if (digits > 0 && digits < line.size() && (line[digits] == '.' || line[digits] == ')'))
        line.remove_prefix(digits + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '"'))
        line.remove_prefix(1);
    while (!line.empty()
        && (line.back() == ' ' || line.back() == '"' || line.back() == '\r' || line.back() == ','))
        line.remove_suffix(1);
    return std::string(line);
}

} // namespace

std::vector<std::string> parseModelAlternatives(std::string_view content)
{
    std::vector<std::string> out;
    // Models like to wrap JSON in a code fence.
    std::string_view body = content;
    // Takes the span from the first "[" to the last "]", so a code fence or prose around the array
    // is ignored. If that span does not decode as a list of strings, the code falls through to
    // splitting by line.
    if (const auto open = body.find('['), close = body.rfind(']');
        open != std::string_view::npos && close != std::string_view::npos && open < close) {
        if (auto parsed = decodeJson<std::vector<std::string>>(body.substr(open, close - open + 1))) {
            for (auto& text : *parsed)
                if (!text.empty())
                    out.push_back(std::move(text));
            // If the array held only empty strings, the result is empty and the line fallback is
            // not tried.
            return out;
        }
    }
    std::size_t start = 0;
    while (start < body.size()) {
        // find returns npos on the last line; std::min turns that into the body's end, and start =
        // end + 1 then ends the loop.
        const auto end = std::min(body.find('\n', start), body.size());
        std::string line = trimmedLine(body.substr(start, end - start));
        // Fence lines such as "```json" are skipped, and blank lines are already empty after
        // trimming.
        if (!line.empty() && !line.starts_with("```"))
            out.push_back(std::move(line));
        start = end + 1;
    }
    return out;
}

// endpoint_ is initialised from options_.url, which works because options_ is declared first and
// so is constructed first.
LlmClient::LlmClient(Options options)
    : options_(std::move(options))
    , endpoint_(options_.url)
{
    static std::once_flag initialised;
    // curl_global_init is not thread-safe, so it runs once per process, for whichever client is
    // built first.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (endpoint_.find("/chat/completions") == std::string::npos) {
        while (endpoint_.ends_with('/'))
            endpoint_.pop_back();
        endpoint_ += endpoint_.ends_with("/v1") ? "/chat/completions" : "/v1/chat/completions";
    }
}

std::expected<std::vector<std::string>, std::string> LlmClient::rewrite(
    WritingFeature feature, WritingLanguage language, std::string_view text) const
{
    // The prompt asks for a JSON array of one to three versions, which is the form
    // parseModelAlternatives tries first.
    const std::string system = std::string(instruction(feature)) + " The text is in "
        + std::string(languageName(language))
        + "; answer in the same language. Answer only with a JSON array of one to three alternative versions "
          "of the"
          " whole text, best first.";
    // stream is false, so the server sends one complete JSON reply instead of chunks.
    Json request { { "model", options_.model }, { "temperature", 0.4 }, { "stream", false },
        { "messages",
            Json::array({ Json { { "role", "system" }, { "content", system } },
                Json { { "role", "user" }, { "content", std::string(text) } } }) } };
    const std::string payload = dumpJson(request);

    // Each call gets its own handle, which curl_easy_cleanup frees on every return path, so calls
    // share no connection state.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return std::unexpected("Cannot make a request");
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"), &curl_slist_free_all);
    std::string body;
    curl_easy_setopt(curl.get(), CURLOPT_URL, endpoint_.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    // curl does not copy POSTFIELDS, so payload must outlive curl_easy_perform, which this local
    // variable does.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(payload.size()));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // The time-out bounds the whole transfer, connecting included.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    // Stops curl from using signals for time-outs, which matters when requests run on several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl.get());
    // This catches connection failures, the time-out and a reply that collect cut off.
    if (code != CURLE_OK)
        return std::unexpected(std::string("Model request failed: ") + curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // curl counts any HTTP answer as a success, so 4xx and 5xx statuses are caught here.
    if (status < 200 || status > 299)
        return std::unexpected("Model answered with status " + std::to_string(status));

    auto answer = parseJson(body);
    if (!answer)
        return std::unexpected("Model answer is not JSON");
    // Walked with find(): nlohmann's operator[] throws or asserts on unexpected shapes.
    const auto member = [](const Json& object, const char* key) -> const Json* {
        if (!object.is_object())
            return nullptr;
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    };
    // The expected shape is {"choices":[{"message":{"content":"…"}}]}, and only the first choice
    // is read.
    const Json* choices = member(*answer, "choices");
    if (!choices || !choices->is_array() || choices->empty())
        return std::unexpected("Model answer has no choices");
    const Json* message = member(choices->front(), "message");
    const Json* content = message ? member(*message, "content") : nullptr;
    if (!content || !content->is_string())
        return std::unexpected("Model answer has no text");
    auto alternatives = parseModelAlternatives(content->get<std::string>());
    // An empty list means the content had no usable text, which is reported the same way as a
    // missing content field.
    if (alternatives.empty())
        return std::unexpected("Model answer has no text");
    return alternatives;
}

} // namespace lumetta
