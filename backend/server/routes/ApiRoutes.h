#pragma once

// The API operations, one function each. The server has already checked the access token and
// read the body (at most maximumBodyBytes) before calling one; each decodes what it needs and
// answers an envelope, 400 on a bad request. Called on the listener's request threads.

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace lumetta {

struct BackendServerOptions;
class UserRegistry;
class WritingAssistant;

namespace routes {

// The listener serving a request: the addresses handed out point back at it.
struct Listener {
    const BackendServerOptions& options;
    std::string scheme; // "http" or "https"
    const int& port; // the bound port, known once the listener is bound

    // "scheme://host:port", with the host name the options give.
    std::string baseUrl() const;
};

// POST /category: the writing features with their names in the body's language and icon URLs.
void category(const Listener& listener, const std::string& body, httplib::Response& res);

// POST /lustrel_result_v2: up to three suggestions for the text with the chosen feature.
void suggestions(WritingAssistant& assistant, const std::string& body, httplib::Response& res);

// POST /user_creation?user_id=U: registers U (an upper-case UUID) once.
void userCreation(UserRegistry& users, const httplib::Request& req, httplib::Response& res);

// POST /suggested_apps: the apps the keyboard recommends, with icon URLs.
void suggestedApps(const Listener& listener, httplib::Response& res);

// GET /remote_config (no token, no envelope): the configuration document pointing back at the
// listener that served it.
void remoteConfig(const Listener& listener, httplib::Response& res);

} // namespace routes
} // namespace lumetta
