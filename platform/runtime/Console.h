#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

// The process's one console: every fixed line the system writes (request library, remote
// configuration) goes through print(), to standard output followed by a line break, or to
// standard error in a guest (code loaded into another program, whose standard output is that
// program's data). Tests capture the lines or send them to a sink of their own.
//
// Threads: safe from any thread; lines never interleave. Sinks run under the console's lock,
// one at a time, so a sink must not print itself.
class Console {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void print(std::string_view line);

    enum class Stream { standardOutput, standardError };
    // Where lines go when no sink is installed; standard output unless a guest says otherwise.
    static void setStream(Stream stream);
    // The line as a debug print shows a string: in double quotes, with \", \\, \n, \r, \t, \0 and
    // other control characters escaped.
    static void debugPrint(std::string_view text);
    static std::string debugForm(std::string_view text);

    // While it lives, lines go to `sink` instead of standard output. Scopes nest: the innermost
    // one receives, and the previous one is back when it ends. End scopes in reverse order.
    class ScopedSink {
    public:
        explicit ScopedSink(Sink sink);
        ~ScopedSink();
        ScopedSink(const ScopedSink&) = delete;
        ScopedSink& operator=(const ScopedSink&) = delete;

    private:
        Sink previous_;
    };

    // A ScopedSink that collects the lines for a test to read.
    class Capture {
    public:
        Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;

    private:
        struct Lines;
        std::shared_ptr<Lines> lines_;
        ScopedSink scope_;
    };
};

} // namespace lumetta
