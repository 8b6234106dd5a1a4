#include "testing/http/TestServer.h"

#include "platform/runtime/HexDigit.h"
#include "testing/TemporaryDirectory.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace lumetta::testing {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Case-insensitive, as header names are; strings of different lengths never match.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '%' followed by two hex digits is decoded: "%41" gives 4*16+1 = 65 ('A'); a stray
        // '%' or a "%4" at the end is kept as is.
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0
            && hexDigitValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void runCommand(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The command's standard output and error go to /dev/null, keeping them out of the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Fails on a spawn error, a wait error, death by a signal or any nonzero exit.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("TestServer: could not run " + arguments.front());
}

} // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const
{
    // Returns the first header with a matching name, so a repeated header yields only its first
    // value.
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return std::nullopt;
}

Headers RecordedRequest::queryItems() const
{
    Headers items;
    std::string_view rest = query;
    // "a=1&&b" gives ("a","1") then, skipping the empty item between the ampersands, ("b","");
    // names and values are both percent-decoded.
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        const auto equals = item.find('=');
        if (!item.empty()) {
            items.emplace_back(percentDecoded(item.substr(0, equals)),
                equals == std::string_view::npos ? std::string() : percentDecoded(item.substr(equals + 1)));
        }
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

Reply Reply::json(std::string body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

Reply Reply::html(int status, std::string body)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = "text/html";
    return reply;
}

Reply Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    // Cleared so serve() sends neither body nor Content-Type.
    reply.contentType.clear();
    return reply;
}

struct TestServer::State {
    Scheme scheme = Scheme::http;
    std::optional<TemporaryDirectory> certificateFolder; // https only; goes after the thread stopped
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    // Guards scripts, requests and stopping, which the handler threads and the test thread share.
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    struct Script {
        std::vector<Reply> replies;
        // How many replies were taken; past the end of the list the last reply repeats.
        std::size_t served = 0;
        std::function<Reply(const RecordedRequest&)> handler;
    };
    std::map<std::string, Script, std::less<>> scripts;
    std::vector<RecordedRequest> requests;

    // Sleeps up to `duration`; false when the server is stopping.
    bool pause(std::chrono::milliseconds duration)
    {
        std::unique_lock lock(mutex);
        // wait_for with a predicate returns true when stopping became true, so this gives false
        // then and true after the full duration.
        return !stopped.wait_for(lock, duration, [&] { return stopping; });
    }

    void makeCertificate()
    {
        auto folder = TemporaryDirectory::create("lumetta-tls");
        if (!folder)
            throw std::runtime_error("TestServer: " + folder.error());
        certificateFolder = std::move(*folder);
        const std::filesystem::path& path = certificateFolder->path();
        runCommand({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes", "-keyout", (path / "key.pem").string(), "-out", (path / "cert.pem").string(), "-days",
            "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost" });
    }

    Reply replyFor(const RecordedRequest& request)
    {
        std::function<Reply(const RecordedRequest&)> handler;
        {
            std::lock_guard lock(mutex);
            auto script = scripts.find(request.path);
            if (script == scripts.end())
                return Reply::empty(404);
            if (!script->second.handler) {
                auto& replies = script->second.replies;
                // replies is not empty here, since respondInSequence turns an empty list into one
                // 404 and handler scripts take the other branch; with two replies, calls get index
                // 0, 1, 1, 1, so the last one repeats.
                const std::size_t index = std::min(script->second.served++, replies.size() - 1);
                return replies[index];
            }
            // Copied so the map entry may be replaced while the handler runs.
            handler = script->second.handler;
        }
        // Outside the lock: a handler may read the record.
        return handler(request);
    }

    void serve(
        const httplib::Request& in, httplib::Response& out, std::string body, std::vector<FormPart> form = {})
    {
        RecordedRequest request;
        request.method = in.method;
        request.path = in.path;
        if (const auto question = in.target.find('?'); question != std::string::npos)
            request.query = in.target.substr(question + 1);
        for (const auto& [name, value] : in.headers) {
            // The server library adds the peer and local addresses to the header list; they are
            // left out so the record holds only headers the client sent.
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR"
                && name != "LOCAL_PORT")
                request.headers.emplace_back(name, value);
        }
        request.body = std::move(body);
        request.formParts = std::move(form);
        // The client's port tells connections apart: requests on one kept-alive connection share
        // it.
        request.connection = in.remote_port;
        {
            std::lock_guard lock(mutex);
            // Recorded before the reply is chosen, so a handler already sees this request in
            // requests().
            requests.push_back(request);
        }
        const Reply reply = replyFor(request);
        // A delay cut short by the destructor answers 503 with no headers or body instead of
        // waiting it out.
        if (reply.delay.count() > 0 && !pause(reply.delay)) {
            out.status = 503;
            return;
        }
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            out.set_header(name, value);
        if (reply.closeMidBody) {
            const std::string content = reply.body;
            // The declared length stays the full body, but only half is written before returning
            // false: a 10-byte body sends 5 bytes, then the connection drops.
            out.set_content_provider(content.size(), reply.contentType,
                [content](std::size_t, std::size_t, httplib::DataSink& sink) {
                    sink.write(content.data(), content.size() / 2);
                    return false; // drops the connection
                });
        } else if (reply.byteInterval.count() > 0) {
            const std::string content = reply.body;
            const auto interval = reply.byteInterval;
            out.set_content_provider(content.size(), reply.contentType,
                [this, content, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (!pause(interval))
                        return false;
                    sink.write(content.data() + offset, 1);
                    return true;
                });
        } else if (!reply.body.empty() || !reply.contentType.empty()) {
            // With neither a body nor a content type, nothing is set and the response body stays
            // empty.
            out.set_content(reply.body, reply.contentType.c_str());
        }
    }
};

TestServer::TestServer(Scheme scheme)
    : state_(std::make_unique<State>())
{
    state_->scheme = scheme;
    if (scheme == Scheme::https) {
        // The certificate must exist before SSLServer loads it; is_valid() below catches a failed
        // load.
        state_->makeCertificate();
        state_->server
            = std::make_unique<httplib::SSLServer>((state_->certificateFolder->path() / "cert.pem").c_str(),
                (state_->certificateFolder->path() / "key.pem").c_str());
    } else {
        state_->server = std::make_unique<httplib::Server>();
    }
    if (!state_->server->is_valid())
        throw std::runtime_error("TestServer: the TLS certificate did not load");
    auto& server = *state_->server;
    // Without TCP_NODELAY a reused connection waits for delayed ACKs (~40 ms per request).
    server.set_tcp_nodelay(true);
    // A high per-connection request limit keeps the server from closing reused connections during
    // a test.
    server.set_keep_alive_max_count(1000000);
    // Sixteen worker threads serve connections, so delayed replies on several connections can
    // overlap.
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };

    State* state = state_.get();
    const std::string everything = "(.*)";
    // GET and OPTIONS use the body the library already read; the methods with content stream it
    // through withBody, so multipart forms arrive as separate parts.
    auto plain
        = [state](const httplib::Request& in, httplib::Response& out) { state->serve(in, out, in.body); };
    auto withBody
        = [state](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& reader) {
              std::string body;
              std::vector<FormPart> form;
              if (in.is_multipart_form_data()) {
                  reader(
                      [&](const httplib::MultipartFormData& header) {
                          // Each part starts with its header; the content callback then appends to
                          // the last part.
                          form.push_back({ header.name,
                              header.filename.empty() ? std::nullopt : std::optional(header.filename),
                              header.content_type.empty() ? std::nullopt : std::optional(header.content_type),
                              {} });
                          return true;
                      },
                      [&](const char* data, std::size_t length) {
                          form.back().content.append(data, length);
                          return true;
                      });
              } else {
                  reader([&](const char* data, std::size_t length) {
                      body.append(data, length);
                      return true;
                  });
              }
              state->serve(in, out, std::move(body), std::move(form));
          };
    server.Get(everything, plain);
    server.Options(everything, plain);
    server.Post(everything, withBody);
    server.Put(everything, withBody);
    server.Patch(everything, withBody);
    server.Delete(everything, withBody);

    // cpp-httplib listens with a backlog of 5: a burst of connections then loses SYNs and waits
    // a second for the retransmission. Listening again on the same socket raises it.
    int listeningSocket = -1;
    server.set_socket_options([&listeningSocket](int sock) {
        httplib::default_socket_options(sock);
        // Only the first socket the callback sees, the listening one made by bind_to_any_port, is
        // kept.
        if (listeningSocket < 0)
            listeningSocket = sock;
    });
    // bind_to_any_port binds a free port the kernel picks and returns its number; 0 or less means
    // failure.
    state_->port = server.bind_to_any_port("127.0.0.1");
    if (state_->port <= 0)
        throw std::runtime_error("TestServer: could not bind 127.0.0.1");
    if (listeningSocket >= 0)
        ::listen(listeningSocket, SOMAXCONN);
    // The thread reaches State through a raw pointer; the destructor joins it before state_ is
    // released.
    state_->thread = std::thread([state] { state->server->listen_after_bind(); });
    // listen_after_bind() flips is_running() at once; bounded wait for the thread to get there.
    for (int i = 0; i < 2000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer()
{
    {
        std::lock_guard lock(state_->mutex);
        // Set under the mutex and then notified, so a pause() in any handler thread wakes at once
        // instead of running out its duration.
        state_->stopping = true;
    }
    state_->stopped.notify_all();
    // stop() ends listen_after_bind(), so the join below returns.
    state_->server->stop();
    if (state_->thread.joinable())
        state_->thread.join();
}

int TestServer::port() const
{
    return state_->port;
}

std::string TestServer::baseUrl() const
{
    return std::string(state_->scheme == Scheme::https ? "https" : "http")
        + "://127.0.0.1:" + std::to_string(state_->port);
}

std::string TestServer::url(std::string_view path) const
{
    return baseUrl() + std::string(path);
}

std::filesystem::path TestServer::caFile() const
{
    // Empty for a plain http server.
    return state_->certificateFolder ? state_->certificateFolder->path() / "cert.pem"
                                     : std::filesystem::path();
}

void TestServer::respond(std::string path, Reply reply)
{
    respondInSequence(std::move(path), { std::move(reply) });
}

void TestServer::respondInSequence(std::string path, std::vector<Reply> replies)
{
    // An empty list becomes a single 404, which keeps replyFor's indexing valid.
    if (replies.empty())
        replies.push_back(Reply::empty(404));
    std::lock_guard lock(state_->mutex);
    // Replacing a script resets its count, so the sequence starts again from its first reply.
    state_->scripts[std::move(path)] = State::Script { std::move(replies), 0, nullptr };
}

void TestServer::respondWith(std::string path, std::function<Reply(const RecordedRequest&)> handler)
{
    std::lock_guard lock(state_->mutex);
    // The empty reply list is never read: replyFor checks for a handler first.
    state_->scripts[std::move(path)] = State::Script { {}, 0, std::move(handler) };
}

std::vector<RecordedRequest> TestServer::requests() const
{
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::size_t TestServer::requestCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

std::vector<RecordedRequest> TestServer::requestsTo(std::string_view path) const
{
    std::lock_guard lock(state_->mutex);
    std::vector<RecordedRequest> out;
    for (const auto& request : state_->requests) {
        if (request.path == path)
            out.push_back(request);
    }
    return out;
}

std::size_t TestServer::connectionCount() const
{
    std::lock_guard lock(state_->mutex);
    std::set<int> connections;
    for (const auto& request : state_->requests)
        connections.insert(request.connection);
    return connections.size();
}

} // namespace lumetta::testing
