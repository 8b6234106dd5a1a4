#pragma once

#include "PalloApi/LayerBase.h"
#include "PalloApi/MultipartDataModel.h"
#include "PalloApi/ResponseHandling.h"
#include "platform/http/ResponseDecoding.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumetta {

// The upload pipeline: sends a multipart form (text fields, then file parts; the encoded
// parts go through temporary files) and handles the answer exactly like NetworkLayer, with
// its own delegates and base URLs and the facade's shared LayerHelper. Each upload progress
// event writes the percentage sent to the console.
//
// Main thread only; completion at most once, on the main queue. A retry sends the whole form
// again.
class MultipartNetworkLayer final : public LayerBase,
                                    public std::enable_shared_from_this<MultipartNetworkLayer> {
public:
    static std::shared_ptr<MultipartNetworkLayer> create(
        std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase = {});

    template <class T>
    void sendMultipartRequest(std::string url, HttpMethod method, std::optional<HeaderList> headers,
        MultipartParameters parameters, std::vector<MultipartDataModel> datas, DecodeObject<T> decodeObject,
        int attempt, ApiTypes apiType, bool isLastAttempt,
        std::type_identity_t<PalloCompletion<T>> completion);

    // The form one attempt sends: fields in dictionary order, then the parts in list order.
    static MultipartForm makeForm(
        const MultipartParameters& parameters, const std::vector<MultipartDataModel>& datas);

private:
    struct Key { };
    static void reportProgress(double fraction);

public:
    MultipartNetworkLayer(Key, std::shared_ptr<LayerHelper> helper, HttpSessionConfiguration sessionBase);
};

template <class T>
void MultipartNetworkLayer::sendMultipartRequest(std::string url, HttpMethod method,
    std::optional<HeaderList> headers, MultipartParameters parameters, std::vector<MultipartDataModel> datas,
    DecodeObject<T>, int attempt, ApiTypes apiType, bool isLastAttempt,
    std::type_identity_t<PalloCompletion<T>> completion)
{
    LUMETTA_MAIN_THREAD_ONLY();
    HeaderList used = headersFor(headers, apiType);
    HttpRequest request { method, joinedUrl(apiType, url), used, std::nullopt };
    MultipartForm form = makeForm(parameters, datas);
    detail::AttemptFacts facts { attempt, apiType, isLastAttempt, std::move(used) };
    detail::Resend<MultipartNetworkLayer, T> resend
        = [url = std::move(url), method, parameters = std::move(parameters), datas = std::move(datas),
              apiType](MultipartNetworkLayer& layer, HeaderList sameHeaders, int next, bool last,
              PalloCompletion<T> done) mutable {
              layer.sendMultipartRequest(std::move(url), method,
                  std::optional<HeaderList>(std::move(sameHeaders)), std::move(parameters), std::move(datas),
                  DecodeObject<T> {}, next, apiType, last, std::move(done));
          };
    sessionManager->upload(
        std::move(request), std::move(form), [](double fraction) { reportProgress(fraction); },
        detail::deliverOnMainQueue<T>(
            weak_from_this(), method, std::move(facts), std::move(completion), std::move(resend)));
}

} // namespace lumetta
