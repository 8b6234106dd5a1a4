/*
 * Builds the base address that every URL handed back to clients starts with.
 */
#include "backend/server/routes/ApiRoutes.h"

#include "backend/server/ServerOptions.h"

namespace lumetta::routes {

std::string Listener::baseUrl() const
{
    return scheme + "://" + options.hostName + ":" + std::to_string(port);
}

} // namespace lumetta::routes
