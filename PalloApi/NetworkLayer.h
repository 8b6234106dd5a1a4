#pragma once

#include "PalloApi/LayerBase.h"
#include "PalloApi/ResponseHandling.h"
#include "platform/http/ResponseDecoding.h"
#include "platform/runtime/MainThread.h"

#include <memory>
#include <optional>
#include <string>

namespace lumetta {

// The request pipeline: joins the URL, encodes the parameters (query for GET, JSON body for
// the other methods), picks the headers, sends on its session, accepts 200–299, decodes into
// T, and on failure retries (1.5 s apart while attempt < maxRetryCount), consults its
// delegates and builds a PalloError<T>.
//
// Main thread only. The completion runs at most once, on the main queue; after an
// unauthorized delegate takes over it runs for the re-sent attempt instead. A request whose
// layer has gone away by the time it fails is dropped.
class NetworkLayer final : public LayerBase, public std::enable_shared_from_this<NetworkLayer> {
public:
    static std::shared_ptr<NetworkLayer> create(
        std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase = {});

    template <class T>
    void sendRequest(std::string url, HttpMethod method, std::optional<HeaderList> headers,
        std::optional<Parameters> parameters, DecodeObject<T> decodeObject, int attempt, ApiTypes apiType,
        bool isLastAttempt, std::type_identity_t<PalloCompletion<T>> completion);

    // The request one attempt sends (exposed for tests of the encodings).
    HttpRequest makeRequest(const std::string& url, HttpMethod method, const HeaderList& headers,
        const std::optional<Parameters>& parameters, ApiTypes apiType) const;

private:
    struct Key { };

public:
    NetworkLayer(Key, std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase);
};

template <class T>
void NetworkLayer::sendRequest(std::string url, HttpMethod method, std::optional<HeaderList> headers,
    std::optional<Parameters> parameters, DecodeObject<T>, int attempt, ApiTypes apiType, bool isLastAttempt,
    std::type_identity_t<PalloCompletion<T>> completion)
{
    LUMETTA_MAIN_THREAD_ONLY();
    // The caller's list is ours: taken, not copied.
    HeaderList used = headers ? std::move(*headers) : freshHeaders(apiType);
    HttpRequest request = makeRequest(url, method, used, parameters, apiType);
    detail::AttemptFacts facts { attempt, apiType, isLastAttempt, std::move(used) };
    detail::Resend<NetworkLayer, T> resend
        = [url = std::move(url), method, parameters = std::move(parameters), apiType](NetworkLayer& layer,
              HeaderList sameHeaders, int next, bool last, PalloCompletion<T> done) mutable {
              layer.sendRequest(std::move(url), method, std::optional<HeaderList>(std::move(sameHeaders)),
                  std::move(parameters), DecodeObject<T> {}, next, apiType, last, std::move(done));
          };
    sessionManager->send(std::move(request),
        detail::deliverOnMainQueue<T>(
            weak_from_this(), method, std::move(facts), std::move(completion), std::move(resend)));
}

} // namespace lumetta
