/*
 * Splits incoming bytes into lines, keeping an unfinished line in partial_ between feed calls.
 * skipping_ also carries across calls, so an overlong line is reported once and its bytes are
 * dropped until its '\n'.
 */
#include "platform/ipc/LineReader.h"

#include <utility>

namespace lumetta::ipc {

LineReader::LineReader(qsizetype maxBytes)
    : maxBytes_(maxBytes)
{
}

std::vector<LineReader::Line> LineReader::feed(QByteArrayView bytes)
{
    std::vector<Line> lines;
    while (!bytes.isEmpty()) {
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
        if (!skipping_) {
            // With maxBytes 8, a line of exactly 8 bytes still fits and one of 9 is reported as
            // overlong.
            if (partial_.size() + piece.size() > maxBytes_) {
                lines.push_back({ {}, true });
                partial_.clear();
                skipping_ = true;
            } else {
                partial_.append(piece);
            }
        }
        if (end < 0)
            break;
        if (!skipping_)
            lines.push_back({ std::exchange(partial_, QByteArray()), false });
        skipping_ = false;
        bytes = bytes.sliced(end + 1);
    }
    return lines;
}

} // namespace lumetta::ipc
