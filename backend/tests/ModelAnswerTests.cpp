// What a language model returns is checked before it is offered: against a scripted
// OpenAI-compatible server on loopback.
#include "backend/writing/WritingAssistant.h"
#include "backend/writing/model/LlmClient.h"
#include "backend/writing/rewrites/ModelAnswerCheck.h"
#include "backend/writing/spelling/SpellChecker.h"
#include "platform/json/Json.h"
#include "testing/http/TestServer.h"

#include <gtest/gtest.h>

namespace lumetta {
namespace {

using testing::Reply;
using testing::TestServer;

// Each row pairs a model answer with a feature and whether it fits, meaning modelAnswerProblem
// returns no problem for it against the one input below. The rejected rows cover a leading
// preamble or label, straight or curly quotes around the whole answer, an answer far shorter or
// longer than the input, a longer answer for the shorter feature, and a German or French answer to
// English text.
TEST(ModelAnswers, AreRefusedForPreamblesQuotesLengthAndLanguage)
{
    // Every row is judged against this English sentence, so its length and language are what the
    // length and language rows are measured against.
    const std::string input = "hey, thanks for the message, i will call you tomorrow";
    const struct {
        std::string answer;
        WritingFeature feature;
        bool fit;
    } cases[] = {
        { "Hello, thank you for your message. I will call you tomorrow.", WritingFeature::formal, true },
        { "Sure! Here is a more formal version: Thank you for your message.", WritingFeature::formal, false },
        { "Here's the text:\nThank you for your message; I will call you tomorrow.", WritingFeature::formal,
            false },
        { "Rewritten text:\nThank you for your message.", WritingFeature::formal, false },
        { "\"Thank you for your message. I will call you tomorrow.\"", WritingFeature::formal, false },
        { "\u201CThank you for your message. I will call you tomorrow.\u201D", WritingFeature::formal,
            false },
        { "Thanks!", WritingFeature::formal, false }, // far shorter than the text
        { std::string(400, 'x'), WritingFeature::formal, false },
        { "Thanks for the message, call you tomorrow", WritingFeature::shorter, true },
        { input + " and I hope you are well and that the week is going well for you and the team",
            WritingFeature::shorter, false },
        { "Hallo, danke für die Nachricht, ich rufe dich morgen an und wir sprechen.", WritingFeature::formal,
            false },
        { "Bonjour, merci pour le message, je vous appelle demain avec des nouvelles.",
            WritingFeature::friendly, false },
        { "hey, thanks for the message \xF0\x9F\x98\x8A i will call you tomorrow \xF0\x9F\x93\x9E",
            WritingFeature::emojify, true },
    };
    // The answer is streamed on failure so the failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(!modelAnswerProblem(c.answer, input, c.feature).has_value(), c.fit) << c.answer;
    // A text that itself starts so, or is quoted, may come back so.
    EXPECT_FALSE(modelAnswerProblem("Sure, I will come.", "sure i'll come", WritingFeature::formal));
    // These two inputs already open with "sure" or are already quoted, so the same shape in the
    // answer is not treated as an added preamble or added quotes.
    EXPECT_FALSE(modelAnswerProblem("\"Hello there.\"", "\"hello there\"", WritingFeature::formal));
}

TEST(ModelAnswers, TellTheLanguageOnlyWhenTheWordsSaySo)
{
    // likelyLanguage decides from the words it recognises, so a sentence made mostly of common
    // function words is enough to settle the language.
    EXPECT_EQ(likelyLanguage("I will send you the file with the notes"), WritingLanguage::english);
    EXPECT_EQ(likelyLanguage("Ich habe das nicht gewusst, und du?"), WritingLanguage::deutsch);
    EXPECT_EQ(likelyLanguage("Je ne sais pas, et vous?"), WritingLanguage::franch);
    EXPECT_EQ(likelyLanguage("Model one."), std::nullopt); // too short to tell
}

// Builds a chat-completions reply with one choice whose message content is itself a JSON array
// serialised to a string. The client must therefore parse the content a second time to get the
// list of alternatives.
std::string completion(const std::vector<std::string>& alternatives)
{
    Json content = Json::array();
    for (const auto& alternative : alternatives)
        content.push_back(alternative);
    const Json answer { { "choices",
        Json::array({ Json {
            { "message", Json { { "role", "assistant" }, { "content", dumpJson(content) } } } } }) } };
    return dumpJson(answer);
}

// With a model attached, only the answers that pass modelAnswerProblem are returned. If none pass,
// the output equals that of an assistant built without a model.
TEST(ModelAnswers, OnlyFitAnswersAreOfferedAndNoneMeansTheRules)
{
    TestServer model;
    SpellChecker speller;
    // The client gets the loopback server's base URL, a model name that the request check below
    // looks for, and a two-second timeout.
    LlmClient client({ model.baseUrl(), "stub-model", std::chrono::milliseconds(2000) });
    WritingAssistant assistant(speller, &client);
    const std::string text = "hey, can you send me the report today";
    // Calls suggest again on every use, so each call sees whatever reply the server is currently
    // scripted to give.
    const auto responses = [&] {
        std::vector<std::string> out;
        for (const auto& s : assistant.suggest(WritingFeature::formal, WritingLanguage::english, text))
            out.push_back(s.response);
        return out;
    };

    // Of these four alternatives, only the second is expected to survive. The first has a
    // preamble, the third is wholly quoted and the fourth is German.
    model.respond("/v1/chat/completions",
        Reply::json(completion({ "Sure! Here is a formal version: Could you send me the report today?",
            "Hello, could you please send me the report today?", "\"Could you send me the report today?\"",
            "Guten Tag, können Sie mir den Bericht heute schicken? Das wäre sehr nett." })));
    EXPECT_EQ(responses(), std::vector<std::string> { "Hello, could you please send me the report today?" });
    ASSERT_FALSE(model.requests().empty());
    // The last request the server received must name the configured model and carry the user's
    // text unchanged as its second message.
    const auto request = parseJson(model.requests().back().body);
    ASSERT_TRUE(request);
    EXPECT_EQ((*request)["model"], "stub-model");
    EXPECT_EQ((*request)["messages"][1]["content"], text);

    // Nothing fit: the rules answer, as with no model at all.
    model.respond(
        "/v1/chat/completions", Reply::json(completion({ "Certainly! \"Send me the report.\"", "Ok." })));
    // Built without a client, this assistant gives the rules-only answer that the model-backed
    // assistant must fall back to.
    WritingAssistant rulesOnly(speller);
    std::vector<std::string> expected;
    for (const auto& s : rulesOnly.suggest(WritingFeature::formal, WritingLanguage::english, text))
        expected.push_back(s.response);
    // Without this check, an empty fallback would equal an empty result and the comparison would
    // prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(responses(), expected);
}

} // namespace
} // namespace lumetta
