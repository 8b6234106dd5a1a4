/*
 * Routes console lines to the sink installed by ScopedSink, or to standard error when none is
 * installed. One mutex guards both printing and sink swaps. debugForm quotes text with escapes for
 * debug output.
 */
#include "shared/remoteconfig/Console.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace lumetta {
namespace {

std::mutex sinkMutex;
Console::Sink installedSink;  // guarded by sinkMutex; empty means standard error

}  // namespace

void Console::print(const std::string& line)
{
    std::lock_guard lock(sinkMutex);
    if (installedSink) {
        // The sink runs with the mutex held, so it must not print through Console itself.
        installedSink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Console::debugPrint(std::string_view text)
{
    print(debugForm(text));
}

std::string Console::debugForm(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\u{";
                if (byte >= 0x10)
                    out += hex[byte >> 4];
                out += hex[byte & 0xF];
                out += '}';
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

Console::ScopedSink::ScopedSink(Sink sink)
{
    std::lock_guard lock(sinkMutex);
    // Each ScopedSink keeps the sink it replaced and restores it when destroyed, so nested sinks
    // must be destroyed in reverse order.
    previous_ = std::exchange(installedSink, std::move(sink));
}

Console::ScopedSink::~ScopedSink()
{
    std::lock_guard lock(sinkMutex);
    installedSink = std::move(previous_);
}

}  // namespace lumetta
