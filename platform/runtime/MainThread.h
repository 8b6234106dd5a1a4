#pragma once

namespace lumetta {

// Checks a "main thread only" contract at run time. When a main queue is installed and the
// calling thread is not the one that runs it, writes "<where> must be called on the main thread"
// to standard error and aborts: touching main-thread state from a worker is a data race that
// otherwise shows up much later, far from its cause. Without an installed queue (a test or tool
// with no run loop) there is no main thread to compare with, and the call does nothing.
// Safe to call from any thread.
void requireMainThread(const char* where) noexcept;

} // namespace lumetta

// Put at the entry of a main-thread-only function. Checks only in builds configured with
// LUMETTA_MAIN_THREAD_CHECKS (the debug and asan presets); elsewhere it compiles to nothing.
#ifdef LUMETTA_MAIN_THREAD_CHECKS
#define LUMETTA_MAIN_THREAD_ONLY() ::lumetta::requireMainThread(__PRETTY_FUNCTION__)
#else
#define LUMETTA_MAIN_THREAD_ONLY() ((void)0)
#endif
