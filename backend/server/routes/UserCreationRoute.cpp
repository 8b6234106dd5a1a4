/*
 * Registers an installation's user id taken from the query string, not from the body. The id is
 * checked for the canonical upper-case UUID form before it reaches UserRegistry. The answer echoes
 * the id back and says whether the id was new.
 */
#include "backend/server/UserRegistry.h"
#include "backend/server/WireFormat.h"
#include "backend/server/routes/ApiRoutes.h"
#include "backend/server/routes/Responses.h"

#include <httplib.h>

namespace lumetta::routes {

void userCreation(UserRegistry& users, const httplib::Request& req, httplib::Response& res)
{
    // An absent parameter reads as the empty string, which isCanonicalUserId refuses; the message
    // then tells "missing" apart from "malformed".
    const std::string userId = req.get_param_value("user_id");
    if (!isCanonicalUserId(userId)) {
        fail(res, 400, userId.empty() ? "Missing user_id" : "Bad user_id: expected an upper-case UUID");
        return;
    }
    // The success value is true for a newly stored id and false for one already present; storage
    // failure becomes 500.
    auto registered = users.registerUser(userId);
    if (!registered) {
        fail(res, 500, "Cannot register the user");
        return;
    }
    answer(res, 200, wire::success(*registered ? "User created" : "User already registered", userId));
}

} // namespace lumetta::routes
