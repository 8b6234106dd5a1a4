#pragma once

// A loopback remote-configuration service for tests: GET /remote_config on an ephemeral port.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lumetta::testing {

inline const std::string goodDocument = R"({"parameters":{"api_info":"[]","keyboard_colors":"{}"}})";

// Serves GET /remote_config on an ephemeral loopback port with a scripted status and body, and
// counts the requests. `hold()` makes answers wait until `release()` (or five seconds).
class ConfigServer {
public:
    struct Tls {
        std::filesystem::path certificate;
        std::filesystem::path privateKey;
    };

    // Plain HTTP, or HTTPS with the given certificate chain and key.
    explicit ConfigServer(std::optional<Tls> tls = std::nullopt)
        : tls_(tls.has_value())
        , serverPtr_(tls
                  ? std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->privateKey.c_str())
                  : std::make_unique<httplib::Server>())
        , server_(*serverPtr_)
    {
        server_.set_tcp_nodelay(true);
        server_.Get("/remote_config", [this](const httplib::Request&, httplib::Response& response) {
            ++hits_;
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(5), [this] { return !held_; });
            response.status = status_;
            response.set_content(body_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and the join would hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    ~ConfigServer()
    {
        release();
        server_.stop();
        thread_.join();
    }

    std::string url() const
    {
        return (tls_ ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(port_)
            + "/remote_config";
    }
    void answer(int status, std::string body)
    {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    void hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }
    int hits() const { return hits_; }

private:
    bool tls_;
    std::unique_ptr<httplib::Server> serverPtr_;
    httplib::Server& server_;
    int port_ = 0;
    std::atomic<int> hits_ { 0 };
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    int status_ = 200;
    std::string body_ = goodDocument;
    std::thread thread_;
};

} // namespace lumetta::testing
