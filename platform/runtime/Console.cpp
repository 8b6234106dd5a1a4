/*
 * Sends console lines either to the innermost installed sink or to the chosen standard stream,
 * under one process-wide mutex so lines never interleave. ScopedSink installs and restores sinks
 * in nested scopes, and Capture gathers lines through one.
 */
#include "platform/runtime/Console.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace lumetta {
namespace {

// A function-local static, built on first use and thread-safely, so callers during static
// initialisation still get a constructed mutex.
std::mutex& consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The innermost scope's sink; empty means standard output. Guarded by consoleMutex().
Console::Sink& installedSink()
{
    static Console::Sink sink;
    return sink;
}

// Guarded by consoleMutex().
Console::Stream currentStream = Console::Stream::standardOutput;

} // namespace

void Console::setStream(Stream stream)
{
    std::lock_guard lock(consoleMutex());
    currentStream = stream;
}

void Console::print(std::string_view line)
{
    std::lock_guard lock(consoleMutex());
    // The sink runs with the lock held; a sink that printed to the console itself would block on
    // this non-recursive mutex.
    if (const auto& sink = installedSink()) {
        sink(std::string(line));
        return;
    }
    std::FILE* out = currentStream == Stream::standardError ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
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
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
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
    std::lock_guard lock(consoleMutex());
    // Keeps the replaced sink for the destructor to restore, so scopes must end in the reverse
    // order of their creation.
    previous_ = std::exchange(installedSink(), std::move(sink));
}

Console::ScopedSink::~ScopedSink()
{
    std::lock_guard lock(consoleMutex());
    installedSink() = std::move(previous_);
}

// Only touched under the console's lock (the sink runs under it).
struct Console::Capture::Lines {
    std::vector<std::string> lines;
};

// The sink lambda holds its own copy of the shared pointer, so the buffer stays valid for as long
// as that sink exists.
Console::Capture::Capture()
    : lines_(std::make_shared<Lines>())
    , scope_([lines = lines_](const std::string& line) { lines->lines.push_back(line); })
{
}

std::vector<std::string> Console::Capture::lines() const
{
    std::lock_guard lock(consoleMutex());
    return lines_->lines;
}

} // namespace lumetta
