// The headless conversation's framing and order, with a runner that answers now or later on
// virtual time.
#include "device/automation/HeadlessSession.h"
#include "testing/VirtualTimeTest.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumetta::device {
namespace {

// The fixture gives each test a new session that writes into a temporary file, runs commands
// through `runner`, and uses the base class's queue for virtual time.
class HeadlessSessionTest : public testing::VirtualTimeTest {
protected:
    // The answers written so far, one JSON value per line.
    std::vector<nlohmann::json> answers()
    {
        // Flushing first puts buffered answers in the file before reading from its start; seeking
        // back to the end lets later answers append after what was read.
        std::fflush(output);
        std::rewind(output);
        std::vector<nlohmann::json> lines;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, output) != nullptr)
            lines.push_back(nlohmann::json::parse(buffer));
        std::fseek(output, 0, SEEK_END);
        return lines;
    }

    // "now" answers inside the call, "later" after 2 s of virtual time, "twice" answers twice.
    HeadlessSession::Runner runner = [this](const nlohmann::json& command, HeadlessSession::Reply reply) {
        // `started` records the commands in the order the session starts them, to show that none
        // starts while another waits.
        started.push_back(command["cmd"]);
        const std::string cmd = command["cmd"];
        nlohmann::json answer = { { "ok", true }, { "cmd", cmd } };
        if (cmd == "later") {
            // The reply and the answer are copied into the delayed task, so they outlive this
            // call.
            queue.asyncAfter(Seconds(2), [reply, answer] { reply(answer); });
        } else if (cmd == "twice") {
            reply(answer);
            // The session must ignore this second reply; the test checks that only the first is
            // written.
            reply({ { "ok", false } });
        } else {
            reply(answer);
        }
    };

    std::FILE* output = std::tmpfile();
    std::vector<std::string> started;
    // The input descriptor is -1; these tests give input only through feed() and endOfInput().
    HeadlessSession session { -1, output, runner };
    bool finished = false;
    QMetaObject::Connection watch
        = QObject::connect(&session, &HeadlessSession::finished, [this] { finished = true; });
};

TEST_F(HeadlessSessionTest, AnswersInCommandOrderAndStartsNothingWhileOneWaits)
{
    // "later" waits 2 s; "now" must not start until its answer is written.
    session.feed(R"({"cmd":"later"})"
                 "\n"
                 R"({"cmd":"now"})"
                 "\n");
    queue.runUntilIdle();
    EXPECT_EQ(started, std::vector<std::string>({ "later" }));
    EXPECT_TRUE(answers().empty());

    // After 2 s of virtual time, "later" replies, and only then does the session start "now".
    queue.advance(Seconds(2));
    queue.runUntilIdle();
    EXPECT_EQ(started, std::vector<std::string>({ "later", "now" }));
    const auto lines = answers();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["cmd"], "later");
    EXPECT_EQ(lines[1]["cmd"], "now");
}

TEST_F(HeadlessSessionTest, BadLinesAreAnsweredAndTheSessionGoesOn)
{
    struct Case {
        std::string line;
        std::string error;
    };
    const Case cases[] = {
        { "{not json", "bad JSON: " },
        { "[1,2]", R"(a command is a JSON object with a "cmd" string)" },
        { R"({"cmd":3})", R"(a command is a JSON object with a "cmd" string)" },
        { R"({"name":"x"})", R"(a command is a JSON object with a "cmd" string)" },
        { std::string(600, '[') + std::string(600, ']'), "bad JSON: nested more than 512 levels deep" },
        // The socket's limit: one framing for both.
        { std::string(automation::CommandFramer::maxLineBytes + 1, ' '), "line longer than 1048576 bytes" },
    };
    std::string input;
    for (const Case& c : cases)
        input += c.line + "\n \r\n"; // a blank line after each gets no answer
    input += R"({"cmd":"now"})"
             "\n";
    session.feed(QByteArray::fromStdString(input));
    queue.runUntilIdle();

    const auto lines = answers();
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[i]["ok"], false) << cases[i].line;
        // The parser's own words follow "bad JSON: ".
        EXPECT_TRUE(lines[i]["error"].get<std::string>().starts_with(cases[i].error)) << lines[i]["error"];
    }
    EXPECT_EQ(lines.back()["cmd"], "now");
}

TEST_F(HeadlessSessionTest, LinesSplitAcrossReadsAndALastLineWithoutNewline)
{
    // Half a line: nothing starts until its newline arrives.
    session.feed(R"({"cmd":)");
    queue.runUntilIdle();
    EXPECT_TRUE(started.empty());
    // The "later" line has no newline, so it waits in the framer.
    session.feed(R"("now"})"
                 "\n"
                 R"({"cmd":"later"})");
    queue.runUntilIdle();
    EXPECT_EQ(started, std::vector<std::string>({ "now" }));

    // The end of input hands the unterminated last line on as a command.
    session.endOfInput();
    queue.runUntilIdle();
    EXPECT_EQ(started, std::vector<std::string>({ "now", "later" }));
    // "later" has not replied yet, so the session must not finish.
    EXPECT_FALSE(finished) << "finished before the last command was answered";
    queue.advance(Seconds(2));
    queue.runUntilIdle();
    EXPECT_TRUE(finished);
    EXPECT_EQ(answers().size(), 2u);
}

TEST_F(HeadlessSessionTest, ARunnerThatRepliesTwiceWritesOneAnswer)
{
    // The first reply, {"ok":true}, is written; the second, {"ok":false}, is dropped, and "now"
    // comes next.
    session.feed(R"({"cmd":"twice"})"
                 "\n"
                 R"({"cmd":"now"})"
                 "\n");
    queue.runUntilIdle();
    const auto lines = answers();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["ok"], true);
    EXPECT_EQ(lines[1]["cmd"], "now");
}

} // namespace
} // namespace lumetta::device
