#include "backend/routes/ApiRoutes.h"

#include "backend/ServerOptions.h"

namespace lumetta::routes {

std::string Listener::baseUrl() const
{
    return scheme + "://" + options.hostName + ":" + std::to_string(port);
}

} // namespace lumetta::routes
