/*
 * Checks the JSON shapes the server exchanges with clients. It covers the success and failure
 * envelopes, decoding of suggestion and category requests with their defaults and field-naming
 * errors, and the remote-config document holding the endpoint table and keyboard colours as
 * embedded JSON text.
 */
#include "backend/server/WireFormat.h"
#include "platform/remoteconfig/RemoteConfigDocument.h"
#include "shared/services/SuggestionItemResponseModel.h"

#include <gtest/gtest.h>

namespace lumetta::wire {
namespace {

TEST(WireFormat, EnvelopesCarryResultMessageAndDataWhenThereIsData)
{
    // The serialised keys come out in alphabetical order. A failure envelope has no "data" key at
    // all.
    EXPECT_EQ(dumpJson(success("Success", std::string("A"))),
        R"({"data":"A","responseMessage":"Success","result":true})");
    EXPECT_EQ(dumpJson(failure("Bad")), R"({"responseMessage":"Bad","result":false})");
    EXPECT_EQ(dumpJson(success("Success", std::vector { SuggestionItemResponseModel { "Hi.", "Hi." } })),
        R"({"data":[{"match":"Hi.","response":"Hi."}],"responseMessage":"Success","result":true})");
    // The positional fields go out as name, bundleId and iconURL.
    EXPECT_EQ(dumpJson(success("Success", std::vector { SuggestedApp { "L", "app.lumetta", "u" } })),
        R"({"data":[{"bundleId":"app.lumetta","iconURL":"u","name":"L"}],"responseMessage":"Success","result":true})");
    // Empty lists stay lists: clients tell "nothing found" from "no data".
    EXPECT_EQ(
        success("No suggestions", std::vector<SuggestionItemResponseModel> {}).at("data"), Json::array());
}

TEST(WireFormat, SuggestionRequestsNeedCategoryAndTextOfTheRightTypes)
{
    struct Case {
        std::string body;
        std::string errorPart; // empty: decodes
    };
    // Language and user_id are optional, while category and text are required strings. A missing
    // field's error quotes its name, a wrongly typed field's error names it, and a non-object body
    // is refused.
    const Case cases[] = {
        { R"({"language":"de","category":"formal","text":"x","user_id":""})", "" },
        { R"({"category":"formal","text":"x"})", "" },
        { R"({"language":"de","text":"x"})", "\"category\"" },
        { R"({"category":"formal"})", "\"text\"" },
        { R"({"category":"formal","text":5})", "text" },
        { R"({"category":"formal","text":"x","language":["de"]})", "language" },
        { R"({"category":"formal","text":"x","user_id":7})", "user_id" },
        { R"(["formal"])", "JSON object" },
    };
    for (const auto& c : cases) {
        // The body is dereferenced without a check, because every case body is valid JSON and only
        // the decoding can fail.
        const auto decoded = SuggestionRequest::decode(*parseJson(c.body));
        if (c.errorPart.empty()) {
            EXPECT_TRUE(decoded.has_value()) << c.body;
        } else {
            ASSERT_FALSE(decoded.has_value()) << c.body;
            EXPECT_NE(decoded.error().description.find(c.errorPart), std::string::npos)
                << decoded.error().description;
        }
    }
    // An absent language defaults to "en", for both request kinds.
    EXPECT_EQ(SuggestionRequest::decode(*parseJson(R"({"category":"c","text":"t"})"))->language, "en");
    EXPECT_EQ(CategoryRequest::decode(*parseJson("{}"))->language, "en");
    // A language that is present but not a string is an error rather than falling back to the
    // default.
    EXPECT_FALSE(CategoryRequest::decode(*parseJson(R"({"language":1})")).has_value());
}

TEST(WireFormat, RemoteConfigurationCarriesTheTableAndColoursAsJsonText)
{
    const auto document
        = decodeRemoteConfigDocument(remoteConfigDocument("https://h:1", "access-token", "T"));
    ASSERT_TRUE(document.has_value()) << document.error().description;
    ASSERT_EQ(document->size(), 2u);

    // The rows go out with the coded key of the suggestion operation.
    const Json table = *parseJson(document->at("api_info"));
    // Row order is checked. Each URL is the base URL plus a fixed path.
    ASSERT_EQ(table.size(), 4u);
    const std::pair<std::string, std::string> rows[] = { { "textLustrel", "https://h:1/lustrel_result_v2" },
        { "category", "https://h:1/category" }, { "userCreation", "https://h:1/user_creation" },
        { "suggestedApps", "https://h:1/suggested_apps" } };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i].at("key"), rows[i].first);
        EXPECT_EQ(table[i].at("url"), rows[i].second);
        EXPECT_EQ(table[i].at("tokenKey"), "access-token");
        EXPECT_EQ(table[i].at("token"), "T");
    }

    // The colour entry is itself JSON text. It must hold a "light" and a "dark" set with exactly
    // these 15 names each, spelled as listed.
    const Json colours = *parseJson(document->at("keyboard_colors"));
    const char* names[] = { "keyboardBackgroundPrimary", "keyboardBackgroundSecondry", "keyboardLabelPrimary",
        "keyboardCategoryBackgroundUnSelected", "keyboardCategoryBackgroundSelected",
        "keyboardCategorySelectedBorder", "keyboardSuggestionSelectedBorder", "keyboardButtonTitleColor",
        "keyboardButtonBackgroundColor", "keyboardToolbarButtonBackground", "keyboardToolbarButtonTitle",
        "keyboardOpenKeyboardButtonbackgroundColor", "keyboardOpenKeyboardButtonShadowColor",
        "keyboardSuggestionTextColor", "keyboardSuggestionTextHighlightedColor" };
    for (const char* set : { "light", "dark" }) {
        ASSERT_EQ(colours.at(set).size(), 15u) << set;
        for (const char* name : names)
            EXPECT_TRUE(colours.at(set).contains(name)) << set << "." << name;
    }
}

} // namespace
} // namespace lumetta::wire
