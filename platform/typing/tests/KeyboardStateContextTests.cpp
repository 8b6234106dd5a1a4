/*
 * Tests how KeyboardStateContext answers three questions for keyboards matching an identifier
 * pattern: whether one is enabled, has full access, and is active. The answers come from a JSON
 * device state file in a temporary directory. The fixture builds contexts over that file and
 * rewrites it between queries, so each expectation reflects the file's contents at query time.
 * Missing, malformed or mistyped state answers false. Full access and being active count only for
 * a keyboard that is also listed as added.
 */
#include "platform/typing/KeyboardStateContext.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

class KeyboardStateContextTest : public ::testing::Test {
protected:
    std::filesystem::path file() const
    {
        return std::filesystem::path(home.path().toStdString()) / "system.json";
    }
    // With the default pattern, the trailing star lets any identifier under app.lumetta. match.
    KeyboardStateContext context(std::string pattern = "app.lumetta.*")
    {
        return KeyboardStateContext(std::move(pattern), center, file());
    }
    // Each write truncates and replaces the whole file.
    void write(const std::string& json) const { std::ofstream(file()) << json; }

    QTemporaryDir home;
    NotificationCenter center;
};

TEST_F(KeyboardStateContextTest, MissingOrBrokenFileAnswersNoToEverything)
{
    auto state = context();
    for (const char* contents : { "", "{not json", "[1,2]", R"({"keyboards": "app.lumetta.keys"})" }) {
        // The empty entry comes first and writes nothing, so the first pass queries a file that
        // does not exist yet.
        if (*contents != '\0')
            write(contents);
        EXPECT_FALSE(state.isKeyboardEnabled()) << contents;
        EXPECT_FALSE(state.isFullAccessEnabled()) << contents;
        EXPECT_FALSE(state.isKeyboardActive()) << contents;
    }
}

TEST_F(KeyboardStateContextTest, AnswersFromTheDeviceStateForThePattern)
{
    struct Case {
        const char* json;
        bool enabled, fullAccess, active;
    };
    const Case cases[] = {
        { R"({"keyboards": []})", false, false, false },
        { R"({"keyboards": ["app.lumetta.keys"], "activeKeyboard": "system"})", true, false, false },
        { R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})", true, true, false },
        { R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"],
             "activeKeyboard": "app.lumetta.keys"})",
            true, true, true },
        // Another vendor's keyboard does not count, nor a grant for a keyboard no longer added.
        { R"({"keyboards": ["com.other.keys"], "fullAccess": ["com.other.keys"], "activeKeyboard": "com.other.keys"})",
            false, false, false },
        { R"({"keyboards": [], "fullAccess": ["app.lumetta.keys"], "activeKeyboard": "app.lumetta.keys"})",
            false, false, false },
    };
    // One context serves all cases, so its answers must follow each rewrite of the file rather
    // than the contents at construction.
    auto state = context();
    for (const Case& c : cases) {
        write(c.json);
        EXPECT_EQ(state.isKeyboardEnabled(), c.enabled) << c.json;
        EXPECT_EQ(state.isFullAccessEnabled(), c.fullAccess) << c.json;
        EXPECT_EQ(state.isKeyboardActive(), c.active) << c.json;
    }
}

TEST_F(KeyboardStateContextTest, PatternMatchesOnlyTheApplicationsOwnIdentifiers)
{
    // The dot after lumetta is literal, so app.lumettax.keys does not match while
    // app.lumetta.keys.beta does. The exact pattern app.lumetta.keys rejects that longer
    // identifier, so it is not matched as a prefix.
    write(R"({"keyboards": ["app.lumettax.keys"]})");
    EXPECT_FALSE(context().isKeyboardEnabled());
    write(R"({"keyboards": ["app.lumetta.keys.beta"]})");
    EXPECT_TRUE(context().isKeyboardEnabled());
    EXPECT_FALSE(context("app.lumetta.keys").isKeyboardEnabled());
}

} // namespace
} // namespace lumetta
