#pragma once

#include "PalloApi/Pallo.h"
#include "platform/runtime/Console.h"
#include "testing/VirtualTimeTest.h"
#include "testing/http/TestServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace lumetta::pallotest {

using testing::Reply;
using testing::TestServer;

// A record with one optional text, as the backend's records are.
struct Item {
    std::optional<std::string> name;

    static Decoded<Item> decode(const Json& json)
    {
        auto name = optionalMember<std::string>(json, "name");
        if (!name)
            return std::unexpected(name.error());
        return Item { *name };
    }
    Json encode() const
    {
        Json json = Json::object();
        encodeMember(json, "name", name);
        return json;
    }
};

inline std::string lineA(const std::string& url)
{
    return "\n\n ********* PalloApi Request send to = " + url + " ********* \n\n";
}
inline const std::string lineD = "\n\n ********* PalloApi Request Failed with many retry attempts. *********";
inline const std::string lineE = "\n\n ********* PalloApi has decoding failure. Usually the cause of the "
                                 "error is due to the wrong variable type in "
                                 "the object. ********* \n\n";
inline std::string lineC(int attempt)
{
    return "\n\n ********* PalloApi Going to retry last request with #: " + std::to_string(attempt)
        + " ********* \n\n";
}

// A real loopback server, a facade of the test's own, captured console lines, virtual time.
class PalloTest : public testing::VirtualTimeTest {
protected:
    // Records every completion, checking it runs on the main thread.
    PalloCompletion<Item> record()
    {
        return [this](PalloResult<Item> result) {
            EXPECT_TRUE(queue.isCurrentThread());
            results.push_back(std::move(result));
        };
    }

    // Waits (bounded, real time) until the console holds `count` lines: each response handled
    // on the main queue writes at least line A.
    [[nodiscard]] bool waitForLines(std::size_t count)
    {
        return queue.runUntil([&] { return console.lines().size() >= count; });
    }
    // Waits until line A has been written `count` times (progress lines do not count).
    [[nodiscard]] bool waitForResponses(std::size_t count)
    {
        return queue.runUntil([&] {
            const auto lines = console.lines();
            return static_cast<std::size_t>(std::ranges::count_if(lines, [](const std::string& line) {
                return line.starts_with("\n\n ********* PalloApi Request send to = ");
            })) >= count;
        });
    }
    [[nodiscard]] bool waitForResults(std::size_t count)
    {
        return queue.runUntil([&] { return results.size() >= count; });
    }

    TestServer server;
    Console::Capture console;
    Pallo pallo;
    std::vector<PalloResult<Item>> results;
};

} // namespace lumetta::pallotest
