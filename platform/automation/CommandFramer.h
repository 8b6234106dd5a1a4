#pragma once

// The automation protocol's framing, one for every conversation that carries it (the headless
// device's standard input, each connection of an automation socket):
//
//   - a command is one line: a JSON object with a "cmd" string, ended by "\n" ("\r\n" and white
//     space around the object are accepted);
//   - a line holds at most maxLineBytes bytes before its "\n"; a longer one is answered with
//     "line longer than N bytes" and dropped up to its "\n" as it comes, so it costs no more memory
//     than the limit, and the conversation goes on;
//   - a blank line (empty, or white space only) is no command and gets no answer;
//   - when the input ends, a last line without its "\n" still counts.
//
// Every other line becomes one frame: the command, or the error its answer carries ("bad JSON: …",
// "a command is a JSON object with a \"cmd\" string", the overlong line's). Frames come in the
// order of the lines. A value; not thread-safe.

#include "platform/ipc/LineReader.h"

#include <QByteArrayView>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumetta::automation {

class CommandFramer {
public:
    static constexpr qsizetype maxLineBytes = 1 << 20;

    using Frame = std::expected<nlohmann::json, std::string>;

    // `lineLimit` other than maxLineBytes only for tests of the bound itself.
    explicit CommandFramer(qsizetype lineLimit = maxLineBytes);

    // Appends `bytes` and returns the frames of the lines they complete.
    std::vector<Frame> feed(QByteArrayView bytes);
    // The end of the input: the frame of an unfinished last line, if it holds one.
    std::vector<Frame> finish();

private:
    ipc::LineReader lines_;
    bool partial_ = false; // bytes of an unfinished line are waiting
};

} // namespace lumetta::automation
