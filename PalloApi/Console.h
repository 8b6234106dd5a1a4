#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

// The request library's console: every line it writes goes through write(), to standard
// output followed by a line break. Tests capture the lines instead. Safe from any thread.
class Console {
public:
    static void write(std::string_view line);

    // While it lives, lines are collected here instead of being printed. Captures nest; the
    // innermost one collects.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;

        struct Lines;

    private:
        std::shared_ptr<Lines> lines_;
        std::shared_ptr<Lines> previous_;
    };
};

} // namespace lumetta
