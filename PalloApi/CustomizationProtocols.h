#pragma once

#include "PalloApi/ApiTypes.h"
#include "platform/http/HeaderList.h"
#include "platform/json/Json.h"

#include <any>
#include <functional>
#include <optional>

namespace lumetta {

// The four delegates a layer consults. Layers hold them weakly (std::weak_ptr): a delegate
// that has gone away counts as absent. Each operation has a default, so an adopter overrides
// only what it needs. All are called on the main thread.

class HttpCustomizationProtocols {
public:
    virtual ~HttpCustomizationProtocols() = default;
    // Headers for a request that brings none. Default: none.
    virtual std::optional<HeaderList> httpHeaderCustomization(ApiTypes /*apiType*/) { return std::nullopt; }
};

class UnauthorizedCustomizationProtocol {
public:
    virtual ~UnauthorizedCustomizationProtocol() = default;
    // Called on a final 401. Calling `completion` (from any thread; only the first call counts)
    // re-sends the request 1.5 s later with fresh headers. Default: does nothing and never
    // calls it, which leaves the request without an answer.
    virtual void unauthorizedCustomization(ApiTypes /*apiType*/, std::function<void()> /*completion*/) { }
};

class ErrorCustomizationProtocol {
public:
    virtual ~ErrorCustomizationProtocol() = default;
    // Turns a failure body (a JSON object, absent when it is not one) into a custom message.
    // Default: none (an empty std::any).
    virtual std::any errorCustomization(const std::optional<Json>& /*json*/, ApiTypes /*apiType*/)
    {
        return {};
    }
};

class StatusCodeHandlerProtocol {
public:
    virtual ~StatusCodeHandlerProtocol() = default;
    // Told the status code (0 when no HTTP response) of every final failure. Default: nothing.
    virtual void handleStatusCodeFor(ApiTypes /*apiType*/, int /*statusCode*/) { }
};

} // namespace lumetta
