#pragma once

// A loopback HTTP(S) server for tests: listens on 127.0.0.1 on an ephemeral port, records every
// request and answers from a script.
//
//   lumetta::testing::TestServer server;                       // or TestServer(TestServer::Scheme::https)
//   server.respond("/categories", Reply::json(R"({"result":true})"));
//   server.respondInSequence("/flaky", {Reply::empty(500), Reply::json("{}")});
//   ... send to server.url("/categories") ...
//   server.requests()[0].body, .header("Content-Type"), .queryItems(), .formParts, .connection
//
// Paths without a script get 404 with an empty body. Every method is accepted on every path.
// Threads: the script may be changed and the record read from any thread at any time; requests
// are served on the server's own threads. Destruction stops the server, cutting short any
// delay still running, and removes the generated certificate.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumetta::testing {

using Headers = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart/form-data body, in body order.
struct FormPart {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path; // decoded, without the query
    std::string query; // raw text after '?', as sent (empty when none)
    // Headers as cpp-httplib hands them over: grouped by name (case-insensitive order), values
    // of one name in arrival order. cpp-httplib does not keep the order across names.
    Headers headers;
    std::string body; // empty for a form: see formParts
    // The parts of a multipart/form-data body, in body order.
    std::vector<FormPart> formParts;
    // The client's port: requests with the same value came over the same connection.
    int connection = 0;

    std::optional<std::string> header(std::string_view name) const;
    // The query's items in order, percent-decoded ("+" stays "+").
    Headers queryItems() const;
};

struct Reply {
    int status = 200;
    Headers headers;
    std::string body;
    std::string contentType = "application/json";
    // Waits this long before answering (an idle server).
    std::chrono::milliseconds delay { 0 };
    // Sends the head and half the body, then closes the connection.
    bool closeMidBody = false;
    // Sends the body one byte at a time with this pause before each byte (a slow server).
    std::chrono::milliseconds byteInterval { 0 };

    static Reply json(std::string body, int status = 200);
    static Reply html(int status, std::string body);
    static Reply empty(int status); // no body
};

class TestServer {
public:
    enum class Scheme { http, https };

    // Starts listening before it returns. The https server uses a self-signed certificate for
    // 127.0.0.1 and localhost made for this server; caFile() is its path.
    explicit TestServer(Scheme scheme = Scheme::http);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (or https).
    std::string baseUrl() const;
    // baseUrl() + path.
    std::string url(std::string_view path) const;
    // The self-signed certificate (https only; empty path for http).
    std::filesystem::path caFile() const;

    // Every request to `path` gets `reply`.
    void respond(std::string path, Reply reply);
    // The n-th request to `path` gets the n-th reply; the last one repeats.
    void respondInSequence(std::string path, std::vector<Reply> replies);
    // Computes the reply from the request (for echo or backend-like behaviour).
    void respondWith(std::string path, std::function<Reply(const RecordedRequest&)> handler);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    // Distinct client connections seen so far.
    std::size_t connectionCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace lumetta::testing
