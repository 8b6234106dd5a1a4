/*
 * Registers a user by POSTing, with no body, to the userCreation row's URL, whose query is
 * replaced by the escaped identifier.
 */
#include "shared/services/MainApiService.h"

namespace lumetta {

void MainApiService::createUser(
    std::string userId, ServiceCompletion<std::string> completion, ServiceEnvironment environment)
{
    const auto row = endpointRow(environment.settings, EndPoints::userCreation);
    detail::sendServiceRequest(environment.pallo, userCreationUrl(endpointUrl(row), userId),
        serviceHeaders(row), std::nullopt, std::move(completion));
}

} // namespace lumetta
