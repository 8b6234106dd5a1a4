#pragma once

// Splits what a local socket receives into lines, with a bound: a line longer than maxBytes is
// reported once as overlong and its bytes up to the next '\n' are dropped as they come, so one
// oversized line costs no more than maxBytes of memory and the conversation goes on with the line
// after it. Lines come without their '\n'. Any bytes are accepted (binary input is the parser's
// business). A value; not thread-safe.

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace lumetta::ipc {

class LineReader {
public:
    static constexpr qsizetype defaultMaxBytes = 64 * 1024;

    struct Line {
        QByteArray text; // empty when overlong
        bool overlong = false;
    };

    explicit LineReader(qsizetype maxBytes = defaultMaxBytes);

    // Appends `bytes` and returns the lines they complete, in order.
    std::vector<Line> feed(QByteArrayView bytes);

    qsizetype maxBytes() const { return maxBytes_; }

private:
    qsizetype maxBytes_;
    QByteArray partial_;
    bool skipping_ = false; // inside an overlong line that was already reported
};

} // namespace lumetta::ipc
