/*
 * Answers the remote-configuration document as bare JSON, without the success envelope. It is
 * rebuilt on every request, so its endpoint table names the scheme and port of whichever listener
 * served it.
 */
#include "backend/server/ServerOptions.h"
#include "backend/server/WireFormat.h"
#include "backend/server/routes/ApiRoutes.h"
#include "backend/server/routes/Responses.h"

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
