#include "platform/runtime/MainQueue.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace lumetta {
namespace {
std::atomic<MainQueue*> installed{nullptr};
}

MainQueue& MainQueue::main()
{
    MainQueue* queue = installed.load(std::memory_order_acquire);
    if (queue == nullptr) {
        std::fputs("MainQueue::main() used before a main queue was installed\n", stderr);
        std::abort();
    }
    return *queue;
}

bool MainQueue::hasMain()
{
    return installed.load(std::memory_order_acquire) != nullptr;
}

MainQueue::Installation::Installation(MainQueue& queue)
    : previous_(installed.exchange(&queue, std::memory_order_acq_rel))
{
}

MainQueue::Installation::~Installation()
{
    installed.store(previous_, std::memory_order_release);
}

}  // namespace lumetta
