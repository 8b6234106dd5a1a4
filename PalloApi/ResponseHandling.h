#pragma once

// Response handling shared by the data layer and the multipart layer: console lines, the retry
// rule, the final-failure path with its delegates, and the failure record. Main thread only.

#include "PalloApi/ApiTypes.h"
#include "PalloApi/LayerBase.h"
#include "PalloApi/PalloError.h"
#include "platform/http/HttpMessage.h"
#include "platform/http/ResponseDecoding.h"
#include "platform/runtime/Console.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/MainThread.h"

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace lumetta {

template <class T> using PalloResult = std::expected<T, PalloError<T>>;

// Receives a T or a PalloError<T>; called at most once, on the main queue.
template <class T> using PalloCompletion = std::move_only_function<void(PalloResult<T>)>;

namespace detail {

inline constexpr Seconds retryDelay { 1.5 };

std::string requestLine(std::string_view url); // A
std::string responseLine(std::string_view description); // B
std::string retryLine(int attempt); // C
std::string failedLine(); // D
std::string decodingFailureLine(); // E
std::string progressLine(double fraction); // the upload's percentage

// Line B's description of a body: a JSON object, or an array of objects; else nothing.
std::optional<std::string> responseDescription(const std::string& body);
// The body as a JSON object, absent when it is not one.
std::optional<Json> jsonObject(const std::string& body);

// The part of an attempt that does not depend on T.
struct AttemptFacts {
    int attempt = 1;
    ApiTypes apiType = ApiTypes::custom;
    bool isLastAttempt = false;
    HeaderList usedHeaders;
};

// Sends the same request again on `Layer` with the given headers, attempt number and flag.
template <class Layer, class T>
using Resend = std::move_only_function<void(Layer&, HeaderList, int, bool, PalloCompletion<T>)>;

template <class T, class Layer>
void handleResponse(const std::weak_ptr<Layer>& weakLayer, AttemptFacts facts, const HttpOutcome& transfer,
    std::expected<T, HttpError> result, PalloCompletion<T> completion, Resend<Layer, T> resend)
{
    LUMETTA_MAIN_THREAD_ONLY();
    const auto layer = weakLayer.lock();
    Console::print(
        requestLine(transfer.sentUrl ? std::string_view(*transfer.sentUrl) : std::string_view("-")));

    // The received body, if any (read in place: most answers never need a copy).
    const std::string* body
        = transfer.response && !transfer.response->body.empty() ? &transfer.response->body : nullptr;
    if (layer && layer->layerHelper->showResponseInConsole && body) {
        if (auto description = responseDescription(*body))
            Console::print(responseLine(*description));
    }

    if (result) {
        completion(std::move(*result));
        return;
    }
    if (!layer)
        return; // the facade keeps its layers for the process; nothing to answer to

    const int attempt = facts.attempt;
    const bool cancelled = result.error().kind == HttpError::Kind::cancelled;
    if (!cancelled && attempt < layer->layerHelper->maxRetryCount) {
        const bool nextIsLast = attempt + 1 == layer->layerHelper->maxRetryCount;
        MainQueue::main().asyncAfter(retryDelay,
            [weakLayer, attempt, nextIsLast, headers = std::move(facts.usedHeaders),
                completion = std::move(completion), resend = std::move(resend)]() mutable {
                auto current = weakLayer.lock();
                if (!current)
                    return;
                Console::print(retryLine(attempt + 1));
                resend(*current, std::move(headers), attempt + 1, nextIsLast, std::move(completion));
            });
        return;
    }

    Console::print(failedLine());
    const int statusCode = transfer.statusCode();
    if (auto handler = layer->statusCodeDelegate.lock())
        handler->handleStatusCodeFor(facts.apiType, statusCode);

    std::optional<T> decodedBody;
    if (body) {
        if (auto decoded = decodeJson<T>(std::string_view(*body)))
            decodedBody = std::move(*decoded);
    }
    if (!decodedBody)
        Console::print(decodingFailureLine());

    PalloError<T> error;
    error.transportError = std::move(result.error());
    error.json = body ? jsonObject(*body) : std::nullopt;
    if (auto customizer = layer->customErrorDelegate.lock())
        error.customErrorMessage = customizer->errorCustomization(error.json, facts.apiType);
    error.data = body ? std::optional<std::string>(*body) : std::nullopt;
    error.statusCode = statusCode;

    if (decodedBody) {
        error.response = std::move(decodedBody);
        auto unauthorized = layer->unauthorizedDelegate.lock();
        if (transfer.response && statusCode == 401 && facts.isLastAttempt && unauthorized) {
            // The delegate may call back from any thread, or more than once: only the first call
            // re-sends, and it does so on the main queue.
            struct Pending {
                std::atomic<bool> used = false;
                PalloCompletion<T> completion;
                Resend<Layer, T> resend;
            };
            auto pending = std::make_shared<Pending>();
            pending->completion = std::move(completion);
            pending->resend = std::move(resend);
            const ApiTypes apiType = facts.apiType;
            unauthorized->unauthorizedCustomization(apiType, [pending, weakLayer, attempt, apiType] {
                if (pending->used.exchange(true))
                    return;
                MainQueue::main().asyncAfter(retryDelay, [pending, weakLayer, attempt, apiType] {
                    auto current = weakLayer.lock();
                    if (!current)
                        return;
                    HeaderList fresh = current->freshHeaders(apiType);
                    pending->resend(
                        *current, std::move(fresh), attempt + 1, false, std::move(pending->completion));
                });
            });
            return;
        }
    }
    completion(std::unexpected(std::move(error)));
}

// The session completion of one attempt: decodes on the session's worker, then hands the answer
// to handleResponse on the main queue. Shared by the data and the multipart layer.
template <class T, class Layer>
auto deliverOnMainQueue(std::weak_ptr<Layer> weakLayer, HttpMethod method, AttemptFacts facts,
    PalloCompletion<T> completion, Resend<Layer, T> resend)
{
    return [weakLayer = std::move(weakLayer), method, facts = std::move(facts),
               completion = std::move(completion), resend = std::move(resend)](HttpOutcome outcome) mutable {
        auto result = decodeResponse<T>(outcome, method);
        MainQueue::main().async(
            [weakLayer = std::move(weakLayer), facts = std::move(facts), outcome = std::move(outcome),
                result = std::move(result), completion = std::move(completion),
                resend = std::move(resend)]() mutable {
                handleResponse<T>(weakLayer, std::move(facts), outcome, std::move(result),
                    std::move(completion), std::move(resend));
            });
    };
}

} // namespace detail
} // namespace lumetta
