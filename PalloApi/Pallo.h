#pragma once

#include "PalloApi/MultipartNetworkLayer.h"
#include "PalloApi/NetworkLayer.h"

#include <memory>

namespace lumetta {

// The one entry point of the request library: owns the shared LayerHelper, a NetworkLayer and
// a MultipartNetworkLayer (each made on first use), offers the request verbs and installs base
// URLs and delegates.
//
// Main thread only (completions arrive on the main queue). Verbs start at attempt 1 with
// isLastAttempt false. Delegates are held weakly: pass a std::shared_ptr you keep.
class Pallo {
public:
    // `sessionBase` is what every session of the layers shares (the CA file).
    explicit Pallo(HttpSessionConfiguration sessionBase = {});

    // The process-wide facade, made on first use (safe under concurrent first use) with the
    // deployment's CA file, and kept for the process.
    static Pallo& shared();
    // Puts another facade in place of shared() (main thread only) and returns the one it held;
    // keep that alive while requests sent through it may still answer.
    static std::shared_ptr<Pallo> replaceShared(std::shared_ptr<Pallo> pallo);

    const std::shared_ptr<LayerHelper>& layerHelper() const { return layerHelper_; }
    NetworkLayer& networkLayer();
    MultipartNetworkLayer& multipartNetworkLayer();

    // --- Verbs: no headers (the header delegate is asked), the given ApiTypes.
    template <class T>
    void get(std::string url, std::optional<Parameters> parameters, DecodeObject<T> decodeObject,
        ApiTypes apiType, std::type_identity_t<PalloCompletion<T>> completion)
    {
        send(HttpMethod::get, std::move(url), std::move(parameters), decodeObject, apiType,
            std::move(completion));
    }
    template <class T>
    void post(std::string url, std::optional<Parameters> parameters, DecodeObject<T> decodeObject,
        ApiTypes apiType, std::type_identity_t<PalloCompletion<T>> completion)
    {
        send(HttpMethod::post, std::move(url), std::move(parameters), decodeObject, apiType,
            std::move(completion));
    }
    template <class T>
    void put(std::string url, std::optional<Parameters> parameters, DecodeObject<T> decodeObject,
        ApiTypes apiType, std::type_identity_t<PalloCompletion<T>> completion)
    {
        send(HttpMethod::put, std::move(url), std::move(parameters), decodeObject, apiType,
            std::move(completion));
    }
    template <class T>
    void patch(std::string url, std::optional<Parameters> parameters, DecodeObject<T> decodeObject,
        ApiTypes apiType, std::type_identity_t<PalloCompletion<T>> completion)
    {
        send(HttpMethod::patch, std::move(url), std::move(parameters), decodeObject, apiType,
            std::move(completion));
    }
    // `delete` is a C++ keyword.
    template <class T>
    void delete_(std::string url, std::optional<Parameters> parameters, DecodeObject<T> decodeObject,
        ApiTypes apiType, std::type_identity_t<PalloCompletion<T>> completion)
    {
        send(HttpMethod::delete_, std::move(url), std::move(parameters), decodeObject, apiType,
            std::move(completion));
    }

    // A complete URL (ApiTypes custom); the header delegate is asked only when `header` is absent.
    template <class T>
    void customRequest(std::string full, std::optional<HeaderList> header, HttpMethod method,
        std::optional<Parameters> parameters, DecodeObject<T> decodeObject,
        std::type_identity_t<PalloCompletion<T>> completion)
    {
        networkLayer().sendRequest(std::move(full), method, std::move(header), std::move(parameters),
            decodeObject, 1, ApiTypes::custom, false, std::move(completion));
    }

    // --- Uploads on the multipart layer.
    template <class T>
    void upload(std::string url, HttpMethod method, MultipartParameters parameters,
        std::vector<MultipartDataModel> datas, DecodeObject<T> decodeObject, ApiTypes apiType,
        std::type_identity_t<PalloCompletion<T>> completion)
    {
        multipartNetworkLayer().sendMultipartRequest(std::move(url), method, std::nullopt,
            std::move(parameters), std::move(datas), decodeObject, 1, apiType, false, std::move(completion));
    }
    // Uses `header` as it is, even when empty; the header delegate is not asked.
    template <class T>
    void customMultipartUploadRequest(std::string fullUrl, HeaderList header, HttpMethod method,
        MultipartParameters parameters, std::vector<MultipartDataModel> datas, DecodeObject<T> decodeObject,
        std::type_identity_t<PalloCompletion<T>> completion)
    {
        multipartNetworkLayer().sendMultipartRequest(std::move(fullUrl), method,
            std::optional(std::move(header)), std::move(parameters), std::move(datas), decodeObject, 1,
            ApiTypes::custom, false, std::move(completion));
    }

    // --- Settings. Those naming a layer make it first if needed.
    void showResponseInDebug(bool show);
    void setMaxNumberOfRetry(int count);
    // New sessions for both layers; requests still running on the old ones end as cancelled.
    void setTimeOut(int seconds);
    void setApiBaseUrlWith(ApiTypes apiType, std::string apiUrl);
    void setHeaderCompletion(std::weak_ptr<HttpCustomizationProtocols> delegate);
    void setUnauthorized(std::weak_ptr<UnauthorizedCustomizationProtocol> delegate);
    void setCustomErrorManager(std::weak_ptr<ErrorCustomizationProtocol> delegate);
    void setStatusCodeHandler(std::weak_ptr<StatusCodeHandlerProtocol> delegate);
    void setApiBaseUrlWithForMultipart(ApiTypes apiType, std::string apiUrl);
    void setHeaderCompletionForMultipart(std::weak_ptr<HttpCustomizationProtocols> delegate);
    void setUnauthorizedForMultipart(std::weak_ptr<UnauthorizedCustomizationProtocol> delegate);
    void setCustomErrorManagerForMultipart(std::weak_ptr<ErrorCustomizationProtocol> delegate);
    void setStatusCodeHandlerForMultipart(std::weak_ptr<StatusCodeHandlerProtocol> delegate);

    // Cancels every task running on the two layers' sessions (layers not made yet have none).
    // Cancelled requests are not retried: they fail at once with a `cancelled` transport error.
    void cancelAllRequests();

private:
    template <class T>
    void send(HttpMethod method, std::string url, std::optional<Parameters> parameters,
        DecodeObject<T> decodeObject, ApiTypes apiType, PalloCompletion<T> completion)
    {
        networkLayer().sendRequest(std::move(url), method, std::nullopt, std::move(parameters), decodeObject,
            1, apiType, false, std::move(completion));
    }

    static void storeBaseUrl(LayerBase& layer, ApiTypes apiType, std::string apiUrl);

    HttpSessionConfiguration sessionBase_;
    std::shared_ptr<LayerHelper> layerHelper_;
    std::shared_ptr<NetworkLayer> networkLayer_;
    std::shared_ptr<MultipartNetworkLayer> multipartNetworkLayer_;
};

// Any encodable value as a text-keyed dictionary: its JSON encoding when that is an object,
// else (or on any failure) an empty dictionary.
template <class T> Parameters asDictionary(const T& value)
{
    try {
        const Json json = JsonCoding<T>::encode(value);
        if (!json.is_object())
            return {};
        return json.get<Parameters>();
    } catch (...) {
        return {};
    }
}

} // namespace lumetta
