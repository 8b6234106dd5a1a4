#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lumetta {

// The debug console of the remote configuration. Lines go to standard error unless a sink is
// installed (tests capture them). Safe from any thread; the fetch writes from the client's thread.
class Console {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void print(const std::string& line);
    // The line as a debug print shows a string: in double quotes, with \", \\, \n, \r, \t, \0 and
    // other control characters escaped.
    static void debugPrint(std::string_view text);
    static std::string debugForm(std::string_view text);

    // Installs `sink` for the life of the object, restoring the previous one after.
    class ScopedSink {
    public:
        explicit ScopedSink(Sink sink);
        ~ScopedSink();
        ScopedSink(const ScopedSink&) = delete;
        ScopedSink& operator=(const ScopedSink&) = delete;

    private:
        Sink previous_;
    };
};

}  // namespace lumetta
