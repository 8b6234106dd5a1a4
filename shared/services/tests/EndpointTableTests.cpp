/*
 * Checks the endpoint keys' JSON forms, the endpoint row's decoding and encoding, and the built-in
 * table.
 */
#include "shared/services/ApiEndpointsModel.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

TEST(EndPointsTest, CodedFormsRoundTripAndLustrelIsWrittenAsTextLustrel)
{
    for (EndPoints key : { EndPoints::category, EndPoints::lustrel, EndPoints::userCreation,
             EndPoints::suggestedApps, EndPoints::noneOf }) {
        const Json json = encodeJson(key);
        auto back = decodeJson<EndPoints>(json);
        ASSERT_TRUE(back) << rawValue(key);
        EXPECT_EQ(*back, key);
    }
    // This is the one key whose coded form differs from its raw value.
    EXPECT_EQ(encodeJson(EndPoints::lustrel), "textLustrel");
    EXPECT_EQ(rawValue(EndPoints::lustrel), "lustrel");
}

TEST(EndPointsTest, TextThatIsNotACodedFormFailsWithInvalidValue)
{
    struct Case {
        const char* json;
        const char* description;
    };
    // Matching is exact and case-sensitive: the raw name, a capitalized name and the empty text
    // all fail, with the text echoed in the error.
    const Case cases[] = {
        { R"("lustrel")", "Invalid value: lustrel" },
        { R"("Category")", "Invalid value: Category" },
        { R"("")", "Invalid value: " },
    };
    for (const auto& c : cases) {
        auto key = decodeJson<EndPoints>(std::string_view(c.json));
        ASSERT_FALSE(key) << c.json;
        EXPECT_EQ(key.error().description, c.description);
    }
}

TEST(ApiEndpointsModelTest, RawKeyInAStoredTableFailsTheWholeList)
{
    // The second row's raw key fails decoding of the whole array, so no partial table with the
    // first row is returned.
    auto table = decodeJson<std::vector<ApiEndpointsModel>>(std::string_view(
        R"([{"key":"category","url":"https://h/category"},{"key":"lustrel","url":"https://h/x"}])"));
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().description, "Invalid value: lustrel");
}

TEST(ApiEndpointsModelTest, RowWithOnlyUrlDecodesWithTheRestAbsent)
{
    auto row = decodeJson<ApiEndpointsModel>(std::string_view(R"({"url":"https://h/category"})"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->url, "https://h/category");
    EXPECT_FALSE(row->key);
    EXPECT_FALSE(row->tokenKey);
    EXPECT_FALSE(row->token);
    // Absent members are left out of the encoded object rather than written as null.
    EXPECT_EQ(dumpJson(row->encode()), R"({"url":"https://h/category"})");
}

TEST(ApiEndpointsModelTest, WrongTypedMemberFailsTheRow)
{
    // A number where text is expected fails the row, even though every member is optional.
    EXPECT_FALSE(decodeJson<ApiEndpointsModel>(std::string_view(R"({"token": 17})")));
}

TEST(ApiEndpointsModelTest, DefaultTableHasFourRowsOnTheBackendHostInOrder)
{
    // The host keeps its port, and rows come in the order lustrel, category, userCreation,
    // suggestedApps, which is not the enum's order.
    const auto table = defaultEndpointTable("backend.test:8443", "Qz4!pR7#kW2%xN8vB");
    ASSERT_EQ(table.size(), 4u);
    const std::pair<EndPoints, const char*> expected[] = {
        { EndPoints::lustrel, "https://backend.test:8443/lustrel_result_v2" },
        { EndPoints::category, "https://backend.test:8443/category" },
        { EndPoints::userCreation, "https://backend.test:8443/user_creation" },
        { EndPoints::suggestedApps, "https://backend.test:8443/suggested_apps" },
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].key, expected[i].first);
        EXPECT_EQ(table[i].url, expected[i].second);
        EXPECT_EQ(table[i].tokenKey, "access-token");
        EXPECT_EQ(table[i].token, "Qz4!pR7#kW2%xN8vB");
    }
    // The key is written in its coded form, and the dump lists members in name order, not in the
    // order encode adds them.
    EXPECT_EQ(dumpJson(table[0].encode()),
        R"({"key":"textLustrel","token":"Qz4!pR7#kW2%xN8vB","tokenKey":"access-token","url":"https://backend.test:8443/lustrel_result_v2"})");
}

} // namespace
} // namespace lumetta
