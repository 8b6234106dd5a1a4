/*
 * Wraps a NETLINK_ROUTE socket for two uses. dump() sends one request and reads blocking replies
 * until NLMSG_DONE, keeping only kernel messages that carry its sequence number and the socket's
 * port id. drain() reads queued multicast notifications without blocking. Both share one 64 KiB
 * receive buffer, decode with parseNetlinkMessages, and report failures through std::expected with
 * errno text.
 */
#include "platform/network/NetlinkSocket.h"

#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace lumetta {
namespace {

std::string systemError(const char* what)
{
    // Reads errno, so it must be called before anything else can change it.
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

UniqueFd::~UniqueFd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        // The self-move guard stops the descriptor being closed and then kept.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::expected<NetlinkSocket, std::string> NetlinkSocket::open(std::uint32_t groups)
{
    UniqueFd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd.valid())
        return std::unexpected(systemError("netlink socket"));

    if (groups != 0) {
        // Bursts (many interfaces coming up at once) should not overflow the queue; when they
        // do anyway, ENOBUFS triggers a fresh dump.
        int size = 1 << 20;
        ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    } else {
        // A dump-only socket gets a two-second receive timeout, so a silent kernel makes recvfrom
        // fail and dump return an error instead of blocking.
        timeval timeout { 2, 0 };
        ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }

    sockaddr_nl local {};
    // nl_pid is left 0 so the kernel assigns a port id. getsockname reads it back so dump replies
    // can be matched.
    local.nl_family = AF_NETLINK;
    local.nl_groups = groups;
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        return std::unexpected(systemError("netlink bind"));
    socklen_t length = sizeof local;
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return std::unexpected(systemError("netlink getsockname"));
    return NetlinkSocket(std::move(fd), local.nl_pid);
}

std::expected<NetlinkSocket::Dump, std::string> NetlinkSocket::dump(std::uint16_t type)
{
    struct {
        nlmsghdr header;
        rtgenmsg body;
    } request {};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    // A fresh sequence number per request lets replies to earlier requests be told apart.
    request.header.nlmsg_seq = ++sequence_;
    // AF_UNSPEC asks for every family.
    request.body.rtgen_family = AF_UNSPEC;

    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd_.get(), &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
            sizeof kernel)
        < 0)
        return std::unexpected(systemError("netlink dump request"));

    Dump dump;
    for (;;) {
        sockaddr_nl from {};
        socklen_t fromLength = sizeof from;
        // MSG_TRUNC makes recvfrom return the datagram's full length even when the datagram was
        // cut. This is how the size check below detects overflow.
        const ssize_t n = ::recvfrom(fd_.get(), buffer_.data(), buffer_.size(), MSG_TRUNC,
            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(systemError("netlink dump"));
        }
        if (static_cast<std::size_t>(n) > buffer_.size())
            return std::unexpected(std::string("netlink dump: message larger than the buffer"));
        if (from.nl_pid != 0)
            continue; // only the kernel answers dumps
        for (auto& parsed : parseNetlinkMessages(std::span(buffer_.data(), static_cast<std::size_t>(n)))) {
            if (parsed.sequence != sequence_ || parsed.portId != portId_)
                continue; // a late reply to an earlier, abandoned request
            // Sticky: one flagged message marks the whole dump as inconsistent.
            dump.interrupted = dump.interrupted || parsed.dumpInterrupted;
            if (std::holds_alternative<DumpDone>(parsed.message))
                return dump;
            if (const auto* error = std::get_if<NetlinkError>(&parsed.message)) {
                if (error->error != 0)
                    return std::unexpected("netlink dump: " + std::string(std::strerror(error->error)));
                // Error 0 is an acknowledgement and is skipped.
                continue;
            }
            dump.messages.push_back(std::move(parsed));
        }
    }
}

std::expected<NetlinkSocket::Batch, std::string> NetlinkSocket::drain()
{
    Batch batch;
    for (;;) {
        sockaddr_nl from {};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(fd_.get(), buffer_.data(), buffer_.size(), MSG_DONTWAIT | MSG_TRUNC,
            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            // An empty queue ends the batch; this is the normal exit.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return batch;
            if (errno == EINTR)
                continue;
            // The kernel dropped notifications. The socket stays usable, so reading goes on and
            // the caller rebuilds from a dump.
            if (errno == ENOBUFS) {
                batch.overflowed = true;
                continue;
            }
            return std::unexpected(systemError("netlink receive"));
        }
        // A datagram that was cut short is discarded and counted as overflow.
        if (static_cast<std::size_t>(n) > buffer_.size()) {
            batch.overflowed = true;
            continue;
        }
        if (from.nl_pid != 0)
            continue; // only the kernel's notifications count, never another process's
        auto parsed = parseNetlinkMessages(std::span(buffer_.data(), static_cast<std::size_t>(n)));
        // Messages from all datagrams are appended in arrival order.
        std::move(parsed.begin(), parsed.end(), std::back_inserter(batch.messages));
    }
}

} // namespace lumetta
