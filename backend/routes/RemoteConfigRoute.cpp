/*
 * Answers the remote-configuration request with status 200 and a JSON document built from the
 * listener's base URL, the token header's name and the access token.
 */
#include "backend/ServerOptions.h"
#include "backend/WireFormat.h"
#include "backend/routes/ApiRoutes.h"
#include "backend/routes/Responses.h"

#include <httplib.h>

namespace lumetta::routes {

void remoteConfig(const Listener& listener, httplib::Response& res)
{
    const BackendServerOptions& options = listener.options;
    res.status = 200;
    res.set_content(wire::remoteConfigDocument(listener.baseUrl(), options.tokenKey, options.accessToken),
        std::string(jsonType));
}

} // namespace lumetta::routes
