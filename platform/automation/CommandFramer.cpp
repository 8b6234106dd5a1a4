/*
 * Turns raw bytes into command frames on top of ipc::LineReader. It skips blank lines, reports
 * overlong ones, and remembers whether the last chunk ended mid-line so that finish() can close
 * it.
 */
#include "platform/automation/CommandFramer.h"

#include "platform/automation/CommandLine.h"

namespace lumetta::automation {

CommandFramer::CommandFramer(qsizetype lineLimit)
    : lines_(lineLimit)
{
}

std::vector<CommandFramer::Frame> CommandFramer::feed(QByteArrayView bytes)
{
    std::vector<Frame> frames;
    if (bytes.isEmpty())
        return frames;
    // Only the last chunk matters: "a\nb" leaves "b" pending. An empty chunk returned early above
    // and leaves the flag unchanged.
    partial_ = !bytes.endsWith('\n');
    for (ipc::LineReader::Line& line : lines_.feed(bytes)) {
        if (line.overlong) {
            frames.emplace_back(
                std::unexpected("line longer than " + std::to_string(lines_.maxBytes()) + " bytes"));
            continue;
        }
        if (line.text.trimmed().isEmpty())
            continue;
        frames.push_back(parseCommand(line.text));
    }
    return frames;
}

std::vector<CommandFramer::Frame> CommandFramer::finish()
{
    if (!partial_)
        return {};
    // The missing "\n" ends the last line; an overlong tail was already answered.
    return feed("\n");
}

} // namespace lumetta::automation
