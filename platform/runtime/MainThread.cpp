/*
 * Aborts with a message when a main-thread-only function runs off the installed queue's thread.
 */
#include "platform/runtime/MainThread.h"

#include "platform/runtime/MainQueue.h"

#include <cstdio>
#include <cstdlib>

namespace lumetta {

void requireMainThread(const char* where) noexcept
{
    // hasMain() is checked first because main() itself aborts when no queue is installed.
    if (!MainQueue::hasMain() || MainQueue::main().isCurrentThread())
        return;
    std::fprintf(stderr, "%s must be called on the main thread\n", where ? where : "(unnamed)");
    std::fflush(stderr);
    std::abort();
}

} // namespace lumetta
