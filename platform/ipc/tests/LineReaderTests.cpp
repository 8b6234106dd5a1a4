// Line framing with a bound: what comes out for each way bytes can arrive.
#include "platform/ipc/LineReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumetta::ipc {
namespace {

// Lines as text, an overlong one as "<overlong>".
std::vector<std::string> feedAll(LineReader& reader, const std::vector<QByteArray>& chunks)
{
    // Every chunk goes through the same reader, so a line split across chunks comes out whole.
    std::vector<std::string> out;
    for (const QByteArray& chunk : chunks) {
        for (const LineReader::Line& line : reader.feed(chunk))
            out.push_back(line.overlong ? std::string("<overlong>") : line.text.toStdString());
    }
    return out;
}

TEST(LineReader, SplitsBoundsAndGoesOnAfterAnOverlongLine)
{
    struct Case {
        const char* what;
        std::vector<QByteArray> chunks;
        std::vector<std::string> lines;
    };
    // With the reader's limit of 8, eight bytes is the longest line accepted and nine is one over.
    const QByteArray eight(8, 'x');
    const QByteArray nine(9, 'y');
    // In "overlong across chunks" the second chunk brings the line to 10 bytes, past 8. One
    // "<overlong>" appears, and the remaining 'y's up to '\n' are dropped. An unfinished tail of
    // 18 bytes is reported at once, without waiting for its '\n'.
    const std::vector<Case> cases {
        { "several in one chunk", { "a\nbb\n\nc" }, { "a", "bb", "" } },
        { "one line across chunks", { "ab", "cd", "\nef\n" }, { "abcd", "ef" } },
        { "exactly the limit", { eight + "\n" }, { eight.toStdString() } },
        { "one over, then a good line", { nine + "\nok\n" }, { "<overlong>", "ok" } },
        { "overlong across chunks is reported once", { "yyyyy", "yyyyy", "yyyyy", "yy\nok\n" },
            { "<overlong>", "ok" } },
        { "an overlong tail still unfinished", { "ok\n" + nine + nine }, { "ok", "<overlong>" } },
        { "binary bytes pass through", { QByteArray("\x00\xff\xfe\n", 4) },
            { std::string("\x00\xff\xfe", 3) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh reader per case keeps partial_ and skipping_ from carrying into the next case.
        LineReader reader(8);
        EXPECT_EQ(feedAll(reader, c.chunks), c.lines);
    }
}

} // namespace
} // namespace lumetta::ipc
