#pragma once

#include "shared/services/ServiceRequest.h"

#include <string>

namespace lumetta {

// The companion application's backend operation. Type-level and stateless, like
// KeyboardApiService: completion exactly once, on the main queue; call from the main thread.
class MainApiService {
public:
    using CreateUserResult = ServiceResult<std::string>;

    // Registers `userId`: row `userCreation`, its URL with the query replaced by "user_id", no body.
    static void createUser(std::string userId, ServiceCompletion<std::string> completion,
        ServiceEnvironment environment = ServiceEnvironment::shared());
};

} // namespace lumetta
