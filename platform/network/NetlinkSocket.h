#pragma once

#include "platform/network/NetlinkMessage.h"

#include <cstdint>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace lumetta {

// An owned file descriptor.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd)
        : fd_(fd)
    {
    }
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A NETLINK_ROUTE socket. The socket belongs to the network namespace of the thread that opens
// it, whatever thread reads it later. Used by one thread at a time.
class NetlinkSocket {
public:
    // `groups`: RTMGRP_* multicast groups to join (0 for a socket that only dumps).
    static std::expected<NetlinkSocket, std::string> open(std::uint32_t groups);

    int fd() const { return fd_.get(); }

    // Requests a dump of `type` (RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE) for every family and
    // returns its messages. A reply that does not come within two seconds is an error, so a
    // stuck kernel cannot hang the caller. `interrupted` is set when the kernel flagged the
    // dump as inconsistent (NLM_F_DUMP_INTR).
    struct Dump {
        std::vector<ParsedNetlinkMessage> messages;
        bool interrupted = false;
    };
    std::expected<Dump, std::string> dump(std::uint16_t type);

    // Reads every datagram queued now without blocking. `overflowed` is set when the kernel
    // dropped messages (ENOBUFS) or one did not fit: whatever state was built from the stream
    // must then be rebuilt from a dump.
    struct Batch {
        std::vector<ParsedNetlinkMessage> messages;
        bool overflowed = false;
    };
    std::expected<Batch, std::string> drain();

private:
    explicit NetlinkSocket(UniqueFd fd, std::uint32_t portId)
        : fd_(std::move(fd))
        , portId_(portId)
    {
    }

    UniqueFd fd_;
    std::uint32_t portId_ = 0;
    std::uint32_t sequence_ = 0;
    std::vector<std::byte> buffer_ = std::vector<std::byte>(64 * 1024);
};

} // namespace lumetta
