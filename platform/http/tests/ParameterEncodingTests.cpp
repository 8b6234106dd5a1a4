/*
 * Checks the query encoding, query appending, URL acceptance and response decoding helpers against
 * fixed inputs, each case pairing an input with its exact expected result.
 */
#include "platform/http/ParameterEncoding.h"
#include "platform/http/ResponseDecoding.h"
#include "platform/http/Url.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

struct QueryCase {
    const char* parameters;
    const char* query;
};

TEST(ParameterEncoding, QueryFollowsThePlatformRules)
{
    // Keys come out sorted, arrays repeat key[] with the brackets percent-encoded, booleans become
    // 1 and 0, 2.0 becomes 2, and nested objects give user[age]. null gives an empty value, an
    // empty object or a top-level array gives no query, and / and ? stay as they are.
    const QueryCase cases[] = {
        { R"({"b":"2","a":"1"})", "a=1&b=2" },
        { R"({"ids":[1,2,3]})", "ids%5B%5D=1&ids%5B%5D=2&ids%5B%5D=3" },
        { R"({"on":true,"off":false})", "off=0&on=1" },
        { R"({"text":"a b&c=d/e?f#g"})", "text=a%20b%26c%3Dd/e?f%23g" },
        { R"({"n":-5,"f":1.5,"w":2.0})", "f=1.5&n=-5&w=2" },
        { R"({"user":{"name":"x","age":3}})", "user%5Bage%5D=3&user%5Bname%5D=x" },
        { R"({"u":"ü+é"})", "u=%C3%BC%2B%C3%A9" },
        { R"({"z":null})", "z=" },
        { R"({})", "" },
        { R"([1,2])", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeQuery(*parseJson(c.parameters)), c.query) << c.parameters;
}

TEST(ParameterEncoding, AppendQueryKeepsExistingQueryAndFragment)
{
    // An existing query gets &, a bare ? is reused, the new part goes before any fragment, and an
    // empty query leaves the URL unchanged.
    EXPECT_EQ(appendQuery("http://h/p", "a=1"), "http://h/p?a=1");
    EXPECT_EQ(appendQuery("http://h/p?x=0", "a=1"), "http://h/p?x=0&a=1");
    EXPECT_EQ(appendQuery("http://h/p?", "a=1"), "http://h/p?a=1");
    EXPECT_EQ(appendQuery("http://h/p#top", "a=1"), "http://h/p?a=1#top");
    EXPECT_EQ(appendQuery("http://h/p", ""), "http://h/p");
}

TEST(Url, AcceptsOnlyAbsoluteWebUrls)
{
    EXPECT_TRUE(Url::parse("http://127.0.0.1:8080/a?b=c"));
    EXPECT_TRUE(Url::parse("https://example.com"));
    for (const char* bad : { "", "/relative/path", "ftp://example.com/x", "http://exa mple.com/",
             "http://host:99999/", "not a url" })
        EXPECT_FALSE(Url::parse(bad)) << bad;
}

struct Item {
    std::optional<std::string> name;
    // Passes on the error from optionalMember, which the test below triggers with a number in
    // place of a string.
    static Decoded<Item> decode(const Json& json)
    {
        auto name = optionalMember<std::string>(json, "name");
        if (!name)
            return std::unexpected(name.error());
        return Item { *name };
    }
};

TEST(ResponseDecoding, ValidatesStatusAndDecodesBody)
{
    auto outcome = [](int status, std::string body) {
        HttpOutcome o;
        o.sentUrl = "http://h/";
        o.response = HttpResponse { status, {}, std::move(body) };
        return o;
    };
    EXPECT_EQ(decodeResponse<Item>(outcome(200, R"({"name":"x"})"), HttpMethod::get)->name, "x");

    auto rejected = decodeResponse<Item>(outcome(500, R"({"name":"x"})"), HttpMethod::get);
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().kind, HttpError::Kind::unacceptableStatusCode);
    EXPECT_EQ(rejected.error().statusCode, 500);

    auto wrongType = decodeResponse<Item>(outcome(200, R"({"name":5})"), HttpMethod::get);
    ASSERT_FALSE(wrongType);
    EXPECT_EQ(wrongType.error().kind, HttpError::Kind::decodingFailed);

    // An empty body decodes only as EmptyResponse, and only for 204 or HEAD: an empty 200 for a
    // GET and an empty 204 for Item are both emptyResponse errors.
    EXPECT_EQ(
        decodeResponse<Item>(outcome(200, ""), HttpMethod::get).error().kind, HttpError::Kind::emptyResponse);
    EXPECT_EQ(
        decodeResponse<Item>(outcome(204, ""), HttpMethod::get).error().kind, HttpError::Kind::emptyResponse);
    EXPECT_TRUE(decodeResponse<EmptyResponse>(outcome(204, ""), HttpMethod::get));
    EXPECT_TRUE(decodeResponse<EmptyResponse>(outcome(200, ""), HttpMethod::head));
    EXPECT_FALSE(decodeResponse<EmptyResponse>(outcome(200, ""), HttpMethod::get));

    HttpOutcome none;
    // A transfer error passes through decodeResponse unchanged, curl code included.
    none.error = HttpError::fromCurl(7, "");
    EXPECT_EQ(decodeResponse<Item>(none, HttpMethod::get).error().curlCode, 7);
}

} // namespace
} // namespace lumetta
