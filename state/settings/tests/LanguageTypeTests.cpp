/*
 * Pins LanguageType's cases and their order, the JSON form of each case, its locale identifier and
 * display name key, how strict decoding is, and its use in hashed sets, equality checks and switch
 * statements. The row table and allCases are walked by index, so the rows must follow the case
 * order.
 */
#include "state/settings/LanguageType.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace lumetta {
namespace {

// One expected row, in allCases order.
struct LanguageRow {
    LanguageType language;
    const char* json;
    const char* localeIdentifier;
    const char* displayNameKey;
};

TEST(LanguageTypeTest, CasesInOrderWithTheirFormsAndIdentifiers)
{
    // The JSON keeps each case name as spelled, so "franch" is stored while its display name key
    // uses "french"; Portuguese alone has a region in its locale, "pt_PT".
    const LanguageRow rows[] = {
        { LanguageType::portuguese, R"({"portuguese":{}})", "pt_PT",
            "KeyboardLanguages.Language.portuguese" },
        { LanguageType::english, R"({"english":{}})", "en", "KeyboardLanguages.Language.english" },
        { LanguageType::franch, R"({"franch":{}})", "fr", "KeyboardLanguages.Language.french" },
        { LanguageType::spanish, R"({"spanish":{}})", "es", "KeyboardLanguages.Language.spanish" },
        { LanguageType::deutsch, R"({"deutsch":{}})", "de", "KeyboardLanguages.Language.deutsch" },
    };
    const auto all = LanguageType::allCases();
    // Checked before the loop so that rows[i] stays in range and no case goes untested.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.json);
        EXPECT_EQ(all[i], row.language);
        // Encoding must produce this exact text, and decoding that text must return the same case.
        EXPECT_EQ(dumpJson(row.language.encode()), row.json);
        EXPECT_EQ(decodeJson<LanguageType>(std::string_view(row.json)).value(), row.language);
        EXPECT_EQ(row.language.localeIdentifier(), row.localeIdentifier);
        EXPECT_EQ(row.language.displayNameKey(), row.displayNameKey);
    }
}

TEST(LanguageTypeTest, DecodingNeedsExactlyOneCaseMemberHoldingAnObject)
{
    struct Case {
        const char* json;
        std::optional<LanguageType> expected;
    };
    // The object's contents and unknown sibling members are ignored. Decoding fails for no case
    // member, a misspelled case, a null or array value, two case members, a bare string, or an
    // array.
    const Case cases[] = {
        { R"({"english":{"ignored":1}})", LanguageType::english },
        { R"({"unknown":1,"spanish":{}})", LanguageType::spanish },
        { R"({})", std::nullopt },
        { R"({"french":{}})", std::nullopt },
        { R"({"english":null})", std::nullopt },
        { R"({"english":[]})", std::nullopt },
        { R"({"english":{},"franch":{}})", std::nullopt },
        { R"("english")", std::nullopt },
        { R"([{"english":{}}])", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto decoded = decodeJson<LanguageType>(std::string_view(c.json));
        // A case with an expected value checks the decoded case; a case without one checks that
        // decoding failed.
        if (c.expected)
            EXPECT_EQ(decoded.value(), *c.expected);
        else
            EXPECT_FALSE(decoded.has_value());
    }
}

TEST(LanguageTypeTest, EquatableHashableAndUsableInSwitch)
{
    // The duplicate english collapses, leaving 2 elements.
    std::unordered_set<LanguageType> set { LanguageType::english, LanguageType::english,
        LanguageType::deutsch };
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.contains(LanguageType::deutsch));
    LanguageType language = LanguageType::franch;
    EXPECT_NE(language, LanguageType::english);
    // This compiles only if a LanguageType can be switched on, with its cases usable as case
    // labels.
    switch (language) {
    case LanguageType::franch:
        SUCCEED();
        break;
    default:
        ADD_FAILURE() << "switch took the wrong case";
    }
}

} // namespace
} // namespace lumetta
