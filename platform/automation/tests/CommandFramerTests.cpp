// The protocol's framing: what comes out for each way bytes can arrive.
#include "platform/automation/CommandFramer.h"
#include "platform/automation/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumetta::automation {
namespace {

// Frames as text: a command as its "cmd", an error as "error: <text>".
std::vector<std::string> frameAll(CommandFramer& framer, const std::vector<QByteArray>& chunks, bool end)
{
    // Frames are collected in arrival order, errors included, so each case compares the whole
    // sequence.
    std::vector<std::string> out;
    // A frame is either a parsed object, read through its "cmd" member, or an error, whose text
    // gets the "error: " prefix.
    auto take = [&](const std::vector<CommandFramer::Frame>& frames) {
        for (const CommandFramer::Frame& frame : frames)
            out.push_back(frame ? (*frame)["cmd"].get<std::string>() : "error: " + frame.error());
    };
    for (const QByteArray& chunk : chunks)
        take(framer.feed(chunk));
    // finish() runs only when a case says the input has ended, which is what lets a last line
    // without its newline produce a frame.
    if (end)
        take(framer.finish());
    return out;
}

TEST(CommandFramer, OneLimitOneRuleForBlankLinesAndEveryWayBytesArrive)
{
    struct Case {
        const char* what;
        std::vector<QByteArray> chunks;
        bool end; // the input ends after the chunks
        std::vector<std::string> frames;
    };
    // This line is 23 bytes, and it sets the limit for every case.
    const QByteArray atLimit = R"({"cmd":"a","x":"12345"})";
    const QByteArray overLimit = R"({"cmd":"a", "x":"12345"})"; // one byte more
    const qsizetype limit = atLimit.size();
    // With a 23-byte limit, this reads "error: line longer than 23 bytes".
    const std::string tooLong = "error: line longer than " + std::to_string(limit) + " bytes";
    // Each expected string is checked as a prefix (see starts_with below), so "error: bad JSON: "
    // matches whatever parser detail follows it.
    const std::vector<Case> cases {
        { "several in one read", { "{\"cmd\":\"a\"}\n{\"cmd\":\"b\"}\n" }, false, { "a", "b" } },
        { "one line across reads", { "{\"cm", "d\":", "\"a\"}\n" }, false, { "a" } },
        { "CR LF and space around", { " {\"cmd\":\"a\"} \r\n\t{\"cmd\":\"b\"}\r\n" }, false, { "a", "b" } },
        { "blank lines get no answer", { "\n\r\n   \n\t\n{\"cmd\":\"a\"}\n\n" }, false, { "a" } },
        { "exactly the limit", { atLimit + "\n" }, false, { "a" } },
        { "one byte over, then the next line", { overLimit + "\n{\"cmd\":\"b\"}\n" }, false,
            { tooLong, "b" } },
        { "over the limit across reads is answered once",
            { QByteArray(20, ' '), QByteArray(20, ' '), QByteArray(20, ' ') + "\n{\"cmd\":\"b\"}\n" }, false,
            { tooLong, "b" } },
        { "a last line without its newline counts at the end", { "{\"cmd\":\"a\"}\n{\"cmd\":\"b\"}" }, true,
            { "a", "b" } },
        { "but not before the end", { "{\"cmd\":\"a\"}\n{\"cmd\":\"b\"}" }, false, { "a" } },
        { "a blank tail at the end", { "{\"cmd\":\"a\"}\n  \r" }, true, { "a" } },
        { "an overlong tail at the end is answered once", { overLimit + overLimit }, true, { tooLong } },
        { "not JSON", { "{not json\n" }, false, { "error: bad JSON: " } },
        { "not a command", { "[1]\n{\"cmd\":3}\n{\"name\":\"x\"}\n" }, false,
            { std::string("error: ") + notACommand, std::string("error: ") + notACommand,
                std::string("error: ") + notACommand } },
        { "binary", { QByteArray("\x00\xff{\x80\n", 5) }, false, { "error: bad JSON: " } },
    };
    // SCOPED_TRACE labels any failure with the case's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh framer for each case, so no partial line carries over from one case to the next.
        CommandFramer framer(limit);
        const auto frames = frameAll(framer, c.chunks, c.end);
        // ASSERT ends the test on a count mismatch, before the element loop can index past the end
        // of the shorter vector.
        ASSERT_EQ(frames.size(), c.frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(frames[i].starts_with(c.frames[i])) << frames[i] << " vs " << c.frames[i];
    }
}

TEST(CommandFramer, TheLimitIsOneMebibyteAndFinishingTwiceAddsNothing)
{
    CommandFramer framer;
    QByteArray big = R"({"cmd":"a","x":")";
    // The prefix is 16 bytes. The filler leaves room for the closing quote and brace, so the line
    // is exactly maxLineBytes long.
    big += QByteArray(CommandFramer::maxLineBytes - big.size() - 2, 'x') + "\"}";
    ASSERT_EQ(big.size(), CommandFramer::maxLineBytes);
    // The second chunk, "x" plus big, is one byte over the limit and has no newline, so it is
    // reported only at finish().
    EXPECT_EQ(frameAll(framer, { big + "\n", "x" + big }, true),
        (std::vector<std::string> { "a", "error: line longer than 1048576 bytes" }));
    // After the tail has been reported, a second finish() yields nothing.
    EXPECT_TRUE(framer.finish().empty());
}

} // namespace
} // namespace lumetta::automation
