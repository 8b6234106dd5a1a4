/*
 * Exercises the BaseResponseModel envelope over category lists, suggestion lists and a plain
 * string: every member is optional, a single wrongly typed member makes decoding fail for the
 * whole envelope, and encoding leaves absent members out.
 */
#include "shared/services/BaseResponseModel.h"
#include "shared/services/CategoryItemResponseModel.h"
#include "shared/services/SuggestionItemResponseModel.h"

#include <gtest/gtest.h>
#include <vector>

namespace lumetta {
namespace {

using Categories = BaseResponseModel<std::vector<CategoryItemResponseModel>>;
using Suggestions = BaseResponseModel<std::vector<SuggestionItemResponseModel>>;

TEST(BaseResponseModelTest, EmptyObjectDecodesWithNothingSet)
{
    // An empty object is a successful decode with all three members empty, so a missing member is
    // never an error.
    auto envelope = decodeJson<Categories>(std::string_view("{}"));
    ASSERT_TRUE(envelope);
    EXPECT_FALSE(envelope->result);
    EXPECT_FALSE(envelope->responseMessage);
    EXPECT_FALSE(envelope->data);
}

TEST(BaseResponseModelTest, FullEnvelopesDecode)
{
    auto categories = decodeJson<Categories>(std::string_view(
        R"({"result":true,"responseMessage":"ok","data":[{"feature":"grammar","name":"Grammar","iconURL":"https://h/icons/grammar.svg"},{"name":"only name"}]})"));
    ASSERT_TRUE(categories);
    EXPECT_EQ(categories->result, true);
    ASSERT_EQ(categories->data->size(), 2u);
    EXPECT_EQ((*categories->data)[0].feature, "grammar");
    // The second item has only a name; its missing iconURL stays empty instead of failing the
    // list.
    EXPECT_FALSE((*categories->data)[1].iconURL);

    auto created
        = decodeJson<BaseResponseModel<std::string>>(std::string_view(R"({"result":false,"data":"ID"})"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->result, false);
    EXPECT_EQ(created->data, "ID");
}

TEST(BaseResponseModelTest, WrongTypedMembersFail)
{
    // Each text has exactly one member of the wrong type, and any one is enough for decodeJson to
    // fail.
    const char* bad[] = {
        R"({"result":"true"})",
        R"({"responseMessage":1})",
        R"({"data":{"response":"x"}})", // an object where a list belongs
        R"({"data":[{"response":1}]})",
    };
    for (const char* text : bad)
        EXPECT_FALSE(decodeJson<Suggestions>(std::string_view(text))) << text;
}

TEST(BaseResponseModelTest, EncodingLeavesAbsentMembersOut)
{
    Suggestions envelope { true, std::nullopt,
        std::vector<SuggestionItemResponseModel> { { "Hello.", "H" } } };
    // The nullopt responseMessage is omitted, and keys come out in name order, data before result
    // and match before response.
    EXPECT_EQ(dumpJson(envelope.encode()), R"({"data":[{"match":"H","response":"Hello."}],"result":true})");
    // Decoding the encoded form gives back an equal envelope.
    EXPECT_EQ(decodeJson<Suggestions>(envelope.encode()).value(), envelope);
}

} // namespace
} // namespace lumetta
