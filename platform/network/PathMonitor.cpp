#include "platform/network/PathMonitor.h"

#include "platform/config/DeviceHome.h"
#include "platform/devicestate/SystemStateWatcher.h"
#include "platform/network/NetlinkSocket.h"

#include <array>
#include <cstdint>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumetta {
namespace {

constexpr std::uint32_t watchedGroups
    = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;

// A full picture from a dump. An interrupted dump (the tables changed while the kernel walked
// them) is taken again, a few times at most; after that the last one stands and the next event
// brings another.
std::expected<PathEvaluator, std::string> snapshot(NetlinkSocket& socket)
{
    std::expected<PathEvaluator, std::string> result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        PathEvaluator evaluator;
        bool interrupted = false;
        for (std::uint16_t type : { RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE }) {
            auto dump = socket.dump(type);
            if (!dump)
                return std::unexpected(dump.error());
            interrupted = interrupted || dump->interrupted;
            evaluator.apply(dump->messages);
        }
        result = std::move(evaluator);
        if (!interrupted)
            break;
    }
    return result;
}

} // namespace

struct PathMonitor::Watch {
    NetlinkSocket events;
    NetlinkSocket dumps;
    UniqueFd wake;
    std::optional<SystemStateWatcher> state; // none when system.json's folder is missing
};

PathMonitor::PathMonitor(std::filesystem::path systemState)
    : systemState_(std::move(systemState))
{
}

PathMonitor::PathMonitor()
    : PathMonitor(DeviceHome::current().systemState())
{
}

PathMonitor::~PathMonitor()
{
    cancel();
}

void PathMonitor::setPathUpdateHandler(UpdateHandler handler)
{
    if (!started_)
        handler_ = std::move(handler);
}

std::expected<void, PathMonitorError> PathMonitor::start(PathMonitorQueue queue)
{
    if (started_)
        return {};

    // Subscribe first, dump second: a change that lands between the two is then both in the
    // dump and queued as an event, never in neither.
    auto events = NetlinkSocket::open(watchedGroups);
    if (!events)
        return std::unexpected(PathMonitorError { events.error() });
    auto dumps = NetlinkSocket::open(0);
    if (!dumps)
        return std::unexpected(PathMonitorError { dumps.error() });
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.valid())
        return std::unexpected(PathMonitorError { "eventfd failed" });
    std::optional<SystemStateWatcher> state;
    if (auto watching = SystemStateWatcher::open(systemState_.file()))
        state = std::move(*watching);

    auto first = snapshot(*dumps);
    if (!first)
        return std::unexpected(PathMonitorError { first.error() });
    evaluator_ = std::move(*first);
    networkStatus_.store(evaluator_.status());
    watch_ = std::make_unique<Watch>(
        Watch { std::move(*events), std::move(*dumps), std::move(wake), std::move(state) });

    started_ = true;
    running_.store(true);
    thread_ = std::thread([this, queue = std::move(queue)] {
        monitorThread_.store(std::this_thread::get_id());
        ::pthread_setname_np(::pthread_self(), queue.label.substr(0, 15).c_str());
        if (queue.background)
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
        run();
    });
    return {};
}

void PathMonitor::cancel()
{
    if (!watch_)
        return; // never started
    running_.store(false);
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(watch_->wake.get(), &one, sizeof one);
    // Cancelled from the handler: the loop ends once the handler returns; the owner's later
    // cancel() or destruction joins.
    if (monitorThread_.load() == std::this_thread::get_id())
        return;
    if (thread_.joinable())
        thread_.join();
}

Path PathMonitor::currentPath() const
{
    return pathFor(networkStatus_.load());
}

Path PathMonitor::pathFor(PathStatus network) const
{
    if (systemState_.read().airplane)
        return Path { PathStatus::unsatisfied };
    return Path { network };
}

void PathMonitor::run()
{
    evaluateAndDeliver();
    while (running_.load()) {
        std::array<pollfd, 3> fds { {
            { watch_->wake.get(), POLLIN, 0 }, { watch_->events.fd(), POLLIN, 0 },
            { watch_->state ? watch_->state->fd() : -1, POLLIN, 0 }, // a negative fd is ignored by poll
        } };
        // A dump that failed is retried after a second rather than at the next event only.
        const int timeout = resyncPending_ ? 1000 : -1;
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0 || !running_.load())
            break;

        bool changed = resyncPending_;
        if (fds[2].revents != 0 && watch_->state->takeChange())
            changed = true;
        if (fds[1].revents != 0) {
            auto batch = watch_->events.drain();
            if (!batch) {
                resyncPending_ = true;
            } else {
                resyncPending_ = resyncPending_ || batch->overflowed;
                for (const auto& parsed : batch->messages) {
                    evaluator_.apply(parsed.message);
                    resyncPending_ = resyncPending_ || PathEvaluator::requiresResync(parsed.message);
                }
            }
            changed = true;
        }
        if (resyncPending_)
            resync();
        if (changed)
            evaluateAndDeliver();
    }
}

void PathMonitor::resync()
{
    auto fresh = snapshot(watch_->dumps);
    if (!fresh)
        return; // stays pending; retried shortly
    evaluator_ = std::move(*fresh);
    resyncPending_ = false;
}

void PathMonitor::evaluateAndDeliver()
{
    const PathStatus network = evaluator_.status();
    networkStatus_.store(network);
    const Path path = pathFor(network);
    if (lastDelivered_ == path)
        return;
    lastDelivered_ = path;
    if (handler_ && running_.load())
        handler_(path);
}

} // namespace lumetta
