// The listener's answer to a body it will not read: a raw client on loopback sends only the
// request's headers and waits (bounded) for the answer, which must come from the headers alone.
#include "platform/json/Json.h"
#include "testing/TemporaryHome.h"
#include "testing/backend/BackendProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace lumetta {
namespace {

using testing::BackendProcess;
using Clock = std::chrono::steady_clock;

// Passed to the backend with --token at suite start and sent by headersOf as the access-token
// header, so the refusals these tests expect cannot come from a wrong token.
constexpr const char* token = "listener-token-7c2a";
// Well under the server's 10 s read time-out, which is what a refusal after reading would take.
constexpr auto answerBound = std::chrono::seconds(4);

// One plain TCP connection to the backend's HTTP port.
class RawConnection {
public:
    explicit RawConnection(int port)
        : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing here ends the connection when a test's scope ends. In
    // AfterARefusalTheSameListenerServesTheNextClient, this means the refused client is gone
    // before the next one connects.
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // Returns true only when the whole string went out in one call, so a partial write counts as
    // failure. MSG_NOSIGNAL turns a write to a connection the server has already closed into an
    // error return instead of SIGPIPE.
    bool send(const std::string& bytes) const
    {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // What the server sends until it closes the connection or `bound` passes; `closed` says which.
    std::string receiveUntilClosed(Clock::duration bound, bool& closed) const
    {
        std::string received;
        closed = false;
        const auto deadline = Clock::now() + bound;
        // Each pass polls for at most the time left, then reads what arrived. A poll timeout or
        // error breaks with closed still false. recv returning 0 (the peer closed) or an error
        // sets closed. Example: with a 4 s bound and 3.2 s already used, poll waits up to 800 ms.
        while (Clock::now() < deadline) {
            pollfd wait { fd_, POLLIN, 0 };
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // The remaining time is clamped at 0. A deadline passed between the loop check and
            // this line then gives a non-blocking poll rather than a negative, unbounded timeout.
            if (::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }

private:
    int fd_;
    bool connected_ = false;
};

// Builds a request head with nothing after it. The final "\r\n" is the blank line ending the
// headers, so any body must be appended by the caller, and each extra header must carry its own
// "\r\n". The declared length is passed as text so that values no integer type holds can be sent.
std::string headersOf(const std::string& declaredLength, const std::string& extra = "",
    const std::string& path = "/lustrel_result_v2")
{
    return "POST " + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
          "access-token: "
        + std::string(token) + "\r\nContent-Length: " + declaredLength + "\r\n" + extra + "\r\n";
}

// One backend for the suite: every test opens connections of its own, and starting the process
// (its dictionaries) is most of the time.
class BackendListenerTest : public ::testing::Test {
protected:
    // Starts one backend for all tests, with port 0 asked for on HTTP and HTTPS; the port in use
    // is read back through httpPort(). A failed start is kept in startError rather than asserted
    // here, so each test fails in SetUp with that message.
    static void SetUpTestSuite()
    {
        home = std::make_unique<testing::TemporaryHome>();
        auto started = BackendProcess::start({ "--http-port", "0", "--https-port", "0", "--data-dir",
                                                 (home->path() / "data").string(), "--token", token },
            home->path() / "backend.log");
        if (started)
            backend = std::move(*started);
        else
            startError = started.error();
    }

    // The backend is stopped before the temporary home holding its data directory and log is
    // released.
    static void TearDownTestSuite()
    {
        backend.reset();
        home.reset();
    }

    void SetUp() override { ASSERT_NE(backend, nullptr) << startError; }

    static int port() { return backend->httpPort(); }

    static inline std::unique_ptr<testing::TemporaryHome> home;
    static inline std::unique_ptr<BackendProcess> backend;
    static inline std::string startError;
};

struct DeclaredCase {
    const char* name;
    std::string declaredLength;
    std::string extraHeaders;
};

TEST_F(BackendListenerTest, ADeclaredBodyOverTheLimitIsRefusedFromTheHeadersAndTheConnectionEnds)
{
    // Each declared length is above the 65536-byte limit named in the answer: one byte over, far
    // over, and more digits than a 64-bit integer holds, which must still give 413. The last two
    // cases add headers that could otherwise make the server ask for the body or keep the
    // connection open.
    const DeclaredCase cases[] = {
        { "tenGigabytes", "10737418240", "" },
        { "oneOverTheLimit", "65537", "" },
        { "pastSixtyFourBits", "99999999999999999999999", "" },
        { "waitingForContinue", "10737418240", "Expect: 100-continue\r\n" },
        { "keepAliveAsked", "10737418240", "Connection: keep-alive\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(port());
        ASSERT_TRUE(connection.connected());
        ASSERT_TRUE(connection.send(headersOf(c.declaredLength, c.extraHeaders)));
        bool closed = false;
        const std::string answer = connection.receiveUntilClosed(answerBound, closed);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 413 ")) << answer.substr(0, 200);
        EXPECT_EQ(answer.find("100 Continue"), std::string::npos) << "no body may be asked for";
        EXPECT_TRUE(closed) << "the unread body must not be taken for a next request";
        // The answer's body follows the first blank line. It must be the JSON envelope with result
        // false and the size message.
        const auto bodyAt = answer.find("\r\n\r\n");
        ASSERT_NE(bodyAt, std::string::npos);
        const auto body = parseJson(answer.substr(bodyAt + 4));
        ASSERT_TRUE(body.has_value()) << answer;
        EXPECT_EQ((*body)["result"], false);
        EXPECT_NE(
            (*body)["responseMessage"].get<std::string>().find("larger than 65536 bytes"), std::string::npos);
    }
}

TEST_F(BackendListenerTest, ABodyAtTheLimitIsStillReadAndAnswered)
{
    // Exactly the limit, padded with spaces after valid JSON: read whole and answered as usual.
    const std::string json = R"({"language":"en"})";
    // The JSON is 17 bytes, so 65519 spaces make the body exactly 65536 bytes. That is the largest
    // size still read.
    const std::string body = json + std::string(65536 - json.size(), ' ');
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    // Connection: close lets receiveUntilClosed return on the server's close instead of waiting
    // out its 20 s bound.
    ASSERT_TRUE(connection.send(headersOf("65536", "Connection: close\r\n", "/category") + body));
    bool closed = false;
    const std::string answer = connection.receiveUntilClosed(std::chrono::seconds(20), closed);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << answer.substr(0, 300);
    EXPECT_TRUE(closed);
}

TEST_F(BackendListenerTest, AfterARefusalTheSameListenerServesTheNextClient)
{
    {
        RawConnection refused(port());
        ASSERT_TRUE(refused.connected());
        // Same over-limit head as the first test; the inner block closes this socket before the
        // next client connects.
        ASSERT_TRUE(refused.send(headersOf("10737418240")));
        bool closed = false;
        EXPECT_TRUE(refused.receiveUntilClosed(answerBound, closed).starts_with("HTTP/1.1 413 "));
    }
    RawConnection next(port());
    ASSERT_TRUE(next.connected());
    const std::string json = R"({"language":"en"})";
    ASSERT_TRUE(
        next.send(headersOf(std::to_string(json.size()), "Connection: close\r\n", "/category") + json));
    bool closed = false;
    EXPECT_TRUE(next.receiveUntilClosed(std::chrono::seconds(20), closed).starts_with("HTTP/1.1 200 "));
}

} // namespace
} // namespace lumetta
