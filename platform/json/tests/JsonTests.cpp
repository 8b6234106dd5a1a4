/*
 * Exercises the Json member-decoding helpers through a small Row type. Its decode reads three
 * optional members and returns the first error unchanged, and its encode writes back only the
 * members that are present. The tests cover absent and null members, error descriptions that name
 * the member path, required members, an encode–decode round trip and a whole float read as an
 * integer.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace lumetta {
namespace {

struct Row {
    std::optional<std::string> url;
    std::optional<int> count;
    std::optional<std::vector<std::string>> tags;

    // Each optionalMember yields either an optional value or an error. Returning the first error
    // as it is keeps its description, including the member path, for the caller.
    static Decoded<Row> decode(const Json& json)
    {
        auto url = optionalMember<std::string>(json, "url");
        if (!url)
            return std::unexpected(url.error());
        auto count = optionalMember<int>(json, "count");
        if (!count)
            return std::unexpected(count.error());
        auto tags = optionalMember<std::vector<std::string>>(json, "tags");
        if (!tags)
            return std::unexpected(tags.error());
        return Row { *url, *count, *tags };
    }
    Json encode() const
    {
        // Starting from an empty object keeps the result an object even when every member is
        // absent.
        Json json = Json::object();
        encodeMember(json, "url", url);
        encodeMember(json, "count", count);
        encodeMember(json, "tags", tags);
        return json;
    }
};

TEST(JsonTest, AbsentAndNullOptionalMembersDecodeAsAbsent)
{
    // A missing member and an explicit null both decode as an empty optional.
    for (const char* text : { R"({})", R"({"url": null, "count": null})" }) {
        auto row = decodeJson<Row>(std::string_view(text));
        ASSERT_TRUE(row.has_value()) << text;
        EXPECT_FALSE(row->url.has_value());
        EXPECT_FALSE(row->count.has_value());
    }
}

TEST(JsonTest, WrongTypedMembersFailWithAReadableDescription)
{
    struct Case {
        const char* text;
        const char* description;
    };
    // Descriptions name the failing path, including array indices such as tags[1]. A non-integral
    // 3.5 is not an Int, a non-object top level fails as a whole, and truncated text gives the
    // generic invalid-JSON message.
    const Case cases[] = {
        { R"({"url": 3})", "Expected to decode String but found a number instead at \"url\"." },
        { R"({"count": "3"})", "Expected to decode Int but found a string instead at \"count\"." },
        { R"({"count": 3.5})", "Expected to decode Int but found a number instead at \"count\"." },
        { R"({"tags": ["a", true]})",
            "Expected to decode String but found a boolean instead at \"tags[1]\"." },
        { R"([1])", "Expected to decode Dictionary but found an array instead." },
        { R"({"url": )", "The given data was not valid JSON." },
    };
    for (const auto& c : cases) {
        auto row = decodeJson<Row>(std::string_view(c.text));
        ASSERT_FALSE(row.has_value()) << c.text;
        EXPECT_EQ(row.error().description, c.description) << c.text;
    }
}

TEST(JsonTest, RequiredMemberReportsItsAbsence)
{
    auto json = parseJson(R"({"a": 1})");
    ASSERT_TRUE(json);
    auto missing = requiredMember<int>(*json, "b");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().description, "No value associated with key \"b\".");
    EXPECT_EQ(requiredMember<int>(*json, "a").value(), 1);
}

TEST(JsonTest, EncodeLeavesAbsentOptionalsOutAndRoundTrips)
{
    Row row { "https://h/x", std::nullopt, std::vector<std::string> { "a" } };
    const Json json = row.encode();
    // count is nullopt, so it is left out entirely, and the keys come out in sorted order with
    // tags before url.
    EXPECT_EQ(dumpJson(json), R"({"tags":["a"],"url":"https://h/x"})");
    auto back = decodeJson<Row>(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->url, row.url);
    EXPECT_EQ(back->tags, row.tags);
    EXPECT_FALSE(back->count);
}

TEST(JsonTest, WholeFloatDecodesAsInteger)
{
    const std::string text = R"({"count": 3.0})"; // a std::string is text, never a Json value
    auto row = decodeJson<Row>(text);
    ASSERT_TRUE(row);
    // 3.0 is accepted as the Int 3, whereas 3.5 fails in the test above.
    EXPECT_EQ(row->count, 3);
}

} // namespace
} // namespace lumetta
