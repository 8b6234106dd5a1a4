#include "device/tests/RecordingProxy.h"

#include <httplib.h>

namespace lumetta::testing {
namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

RecordingProxy::RecordingProxy(int backendHttpPort)
    : backendPort_(backendHttpPort)
{
    const auto forward = [this](const RecordedRequest& request) {
        httplib::Client backend("127.0.0.1", backendPort_);
        backend.set_read_timeout(30, 0);
        httplib::Headers headers;
        for (const auto& [name, value] : request.headers) {
            if (name != "Host" && name != "Content-Length" && name != "Content-Type")
                headers.emplace(name, value);
        }
        const std::string target = request.query.empty() ? request.path : request.path + "?" + request.query;
        const std::string contentType = request.header("Content-Type").value_or("application/json");
        const httplib::Result result = request.method == "GET"
            ? backend.Get(target, headers)
            : backend.Post(target, headers, request.body, contentType);
        if (!result)
            return Reply::empty(502);
        Reply reply;
        reply.status = result->status;
        reply.body = result->body;
        reply.contentType = result->get_header_value("Content-Type");
        if (request.path == "/remote_config")
            replaceAll(reply.body, "127.0.0.1:" + std::to_string(backendPort_),
                "127.0.0.1:" + std::to_string(server_.port()));
        return reply;
    };
    for (const char* path :
        { "/remote_config", "/category", "/lustrel_result_v2", "/user_creation", "/suggested_apps" })
        server_.respondWith(path, forward);
}

} // namespace lumetta::testing
