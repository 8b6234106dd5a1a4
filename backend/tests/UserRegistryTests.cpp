/*
 * Checks UserRegistry, a file-backed store of user ids. It registers each id only once, keeps ids
 * after reopening, stores quote-laden ids as plain values and reports an open failure with the
 * path. It also checks the format rule in isCanonicalUserId.
 */
#include "backend/server/UserRegistry.h"
#include "testing/TemporaryHome.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

TEST(UserRegistry, RegistersOnceAndKeepsUsersAcrossReopening)
{
    testing::TemporaryHome home;
    const auto file = home.path() / "users.db";
    const std::string id = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    {
        auto registry = UserRegistry::open(file);
        ASSERT_TRUE(registry.has_value()) << registry.error();
        // registerUser returns true only when the id is new, and false for a duplicate.
        EXPECT_EQ((*registry)->registerUser(id), true);
        EXPECT_EQ((*registry)->registerUser(id), false);
    }
    auto reopened = UserRegistry::open(file);
    ASSERT_TRUE(reopened.has_value());
    EXPECT_EQ((*reopened)->contains(id), true);
    EXPECT_EQ((*reopened)->contains("7C9E6679-7425-40DE-944B-E07FC1F90AE7"), false);
    // A hostile identifier is data, never SQL.
    EXPECT_EQ((*reopened)->registerUser("x'); DROP TABLE users; --"), true);
    // The earlier id is still found after the hostile insert, so the users table still exists.
    EXPECT_EQ((*reopened)->contains(id), true);
}

TEST(UserRegistry, OpeningAnUnwritablePlaceIsAnError)
{
    auto registry = UserRegistry::open("/nonexistent/folder/users.db");
    ASSERT_FALSE(registry.has_value());
    // The error text includes the path that failed.
    EXPECT_NE(registry.error().find("/nonexistent/folder/users.db"), std::string::npos);
}

TEST(UserRegistry, OnlyCanonicalUpperCaseUuidsAreUserIds)
{
    // Only the upper-case, hyphen-separated form passes. Lower case, missing hyphens, one digit
    // short, a non-hex letter, an underscore and an empty string are all rejected.
    EXPECT_TRUE(isCanonicalUserId("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_FALSE(isCanonicalUserId("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_FALSE(isCanonicalUserId("0F8FAD5BD9CB469FA16570867728950E"));
    EXPECT_FALSE(isCanonicalUserId("0F8FAD5B-D9CB-469F-A165-70867728950"));
    EXPECT_FALSE(isCanonicalUserId("0F8FAD5B-D9CB-469F-A165-70867728950G"));
    EXPECT_FALSE(isCanonicalUserId("0F8FAD5B_D9CB-469F-A165-70867728950E"));
    EXPECT_FALSE(isCanonicalUserId(""));
}

} // namespace
} // namespace lumetta
