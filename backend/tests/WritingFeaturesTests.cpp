#include "backend/EnglishGrammar.h"
#include "backend/LinkParser.h"
#include "backend/LlmClient.h"
#include "backend/SpellChecker.h"
#include "backend/WritingAssistant.h"
#include "backend/WritingRules.h"

#include <gtest/gtest.h>
#include <tuple>

namespace lumetta {
namespace {

using Alternatives = std::vector<std::string>;

// The installed dictionaries; one instance for the whole binary, as in the server.
SpellChecker& speller()
{
    static SpellChecker instance;
    return instance;
}

// The English parser, loaded once as in the server.
const LinkParser* parser()
{
    static const std::unique_ptr<LinkParser> instance = LinkParser::open();
    return instance.get();
}

// A parse budget no request here reaches: answers that do not depend on the machine.
constexpr std::chrono::microseconds unlimited = std::chrono::seconds(10);

struct FeatureCase {
    WritingLanguage language;
    WritingFeature feature;
    std::string input;
    Alternatives expected; // every alternative, best first
    std::string firstMatch;
};

void PrintTo(const FeatureCase& c, std::ostream* out)
{
    *out << languageCode(c.language) << "/" << featureIdentifier(c.feature) << ": " << c.input;
}

class WritingFeatureTable : public ::testing::TestWithParam<FeatureCase> { };

TEST_P(WritingFeatureTable, GivesTheAlternativesAndTheFirstChange)
{
    const FeatureCase& c = GetParam();
    WritingAssistant assistant(speller());
    const auto suggestions = assistant.suggest(c.feature, c.language, c.input);
    Alternatives responses;
    for (const auto& s : suggestions)
        responses.push_back(s.response);
    EXPECT_EQ(responses, c.expected);
    if (!suggestions.empty()) {
        EXPECT_EQ(suggestions.front().match, c.firstMatch);
    }
}

using enum WritingLanguage;
using enum WritingFeature;

INSTANTIATE_TEST_SUITE_P(Spelling, WritingFeatureTable,
    ::testing::Values(FeatureCase { english, spelling, "I recieve teh letter tomorow",
                          { "I receive the letter tomorrow", "I relieve the letter tomorrow",
                              "I received the letter tomorrow" },
                          "receive the" },
        FeatureCase { english, spelling, "Everything is fine here.", {}, "" },
        FeatureCase { deutsch, spelling, "Ich habe einen Huntd.",
            { "Ich habe einen Hund.", "Ich habe einen Hand.", "Ich habe einen Hunde." }, "Hund." },
        FeatureCase { franch, spelling, "Je suis tres content.",
            { "Je suis très content.", "Je suis tees content.", "Je suis tes content." }, "très" },
        FeatureCase { spanish, spelling, "Voy con mis amigso.",
            { "Voy con mis amigos.", "Voy con mis amigo.", "Voy con mis amiga." }, "amigos." },
        FeatureCase { portuguese, spelling, "Vamos com os amigoss.",
            { "Vamos com os amigos.", "Vamos com os amigo.", "Vamos com os amigas." }, "amigos." }));

// Slips people make, and the word they meant: the likely edit and the common word win over
// hunspell's first guess ("relay", "uprise", "dress", "wens day", "mount").
TEST(SpellingRanking, TheWordMeantComesFirst)
{
    const std::pair<std::string, std::string> cases[] = {
        { "realy", "really" }, { "suprise", "surprise" }, { "adress", "address" }, { "wensday", "Wednesday" },
        { "mounth", "month" }, { "tyme", "time" }, { "happend", "happened" }, { "imediately", "immediately" },
        { "dont", "don't" }, { "Recieve", "receive" }, // the caller puts the capital back
    };
    for (const auto& [typed, meant] : cases) {
        const auto candidates = speller().suggestions(WritingLanguage::english, typed);
        ASSERT_FALSE(candidates.empty()) << typed;
        EXPECT_EQ(candidates.front(), meant) << typed;
    }
    // Splits need two common words: "wens day" and "happen d" are no candidates at all.
    for (const std::string typed : { "wensday", "happend" })
        for (const auto& candidate : speller().suggestions(WritingLanguage::english, typed))
            EXPECT_EQ(candidate.find(' '), std::string::npos) << typed << " -> " << candidate;
}

// The same with the word-frequency lists of the other languages: without them hunspell's
// candidates come first ("missen", "mancho", "engrossado").
TEST(SpellingRanking, TheCommonWordComesFirstInEveryLanguage)
{
    using enum WritingLanguage;
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { deutsch, "fur", "für" },
        { deutsch, "mussen", "müssen" },
        { deutsch, "konnen", "können" },
        { deutsch, "Besuh", "Besuch" },
        { deutsch, "meher", "mehr" },
        { deutsch, "werdn", "werden" },
        { spanish, "jente", "gente" },
        { spanish, "berdad", "verdad" },
        { spanish, "grasias", "gracias" },
        { spanish, "muncho", "mucho" },
        { spanish, "ciudá", "ciudad" },
        { spanish, "tmaño", "tamaño" },
        { portuguese, "engrassado", "engraçado" },
        { portuguese, "dveria", "deveria" },
        { portuguese, "avuso", "aviso" },
        { portuguese, "twmpo", "tempo" },
    };
    for (const auto& [language, typed, meant] : cases) {
        const auto candidates = speller().suggestions(language, typed);
        ASSERT_FALSE(candidates.empty()) << typed;
        EXPECT_EQ(candidates.front(), meant) << languageCode(language) << ": " << typed;
    }
}

TEST(SpellingRanking, LikelySlipsCostLessThanOtherEdits)
{
    using enum WritingLanguage;
    EXPECT_EQ(typingCost("Word", "word", english), 0.0);
    // Keyboard neighbours: "s" beside "d" on every layout here; "q" and "p" far apart.
    EXPECT_LT(typingCost("dat", "sat", english), typingCost("qat", "pat", english));
    // "y" and "z" swap places between the American and the German keyboard.
    EXPECT_LT(typingCost("yt", "tt", english), typingCost("zt", "tt", english));
    EXPECT_LT(typingCost("zt", "tt", deutsch), typingCost("yt", "tt", deutsch));
    // A doubled letter lost or added, swapped letters, a missing accent: all cheaper than a
    // plain substitution.
    const double plain = typingCost("cat", "cot", english) + 0.25;
    EXPECT_LT(typingCost("adress", "address", english), plain);
    EXPECT_LT(typingCost("recieve", "receive", english), plain);
    EXPECT_LT(typingCost("musica", "música", spanish), plain);
    // The first letter is seldom wrong.
    EXPECT_GT(typingCost("adress", "dress", english), typingCost("adress", "address", english));
}

INSTANTIATE_TEST_SUITE_P(Grammar, WritingFeatureTable,
    ::testing::Values(FeatureCase { english, grammar, "i think  the the meeting is tomorrow , can you come",
                          { "I think the meeting is tomorrow, can you come?",
                              "I think the meeting is tomorrow, can you come" },
                          "I" },
        FeatureCase { english, grammar, "Hello world.", {}, "" },
        FeatureCase { deutsch, grammar, "ich komme morgen , bist du da",
            { "Ich komme morgen, bist du da?", "Ich komme morgen, bist du da" }, "Ich" },
        FeatureCase { franch, grammar, "je pense que c'est bien! tu viens",
            { "Je pense que c'est bien ! Tu viens.", "Je pense que c'est bien ! Tu viens" }, "Je" },
        FeatureCase { spanish, grammar, "hola , mañana vamos a la playa",
            { "Hola, mañana vamos a la playa.", "Hola, mañana vamos a la playa" }, "Hola," },
        FeatureCase { portuguese, grammar, "olá , amanhã vamos à praia",
            { "Olá, amanhã vamos à praia.", "Olá, amanhã vamos à praia" }, "Olá," }));

INSTANTIATE_TEST_SUITE_P(Formal, WritingFeatureTable,
    ::testing::Values(
        FeatureCase { english, formal, "hey guys, i'm gonna send the stuff asap",
            { "Hello everyone, I am going to send the things as soon as possible.",
                "Hello everyone, I am going to send the things as soon as possible.\nKind regards." },
            "Hello everyone, I am going to" },
        FeatureCase { english, formal, "We will send it.",
            { "We will send it.\nKind regards.", "Hello,\nWe will send it." }, "Kind regards." },
        FeatureCase { deutsch, formal, "hallo, kannst du mir das schicken? danke",
            { "Guten Tag, könnten Sie mir das schicken? Vielen Dank.",
                "Guten Tag, könnten Sie mir das schicken? Vielen Dank.\nMit freundlichen Grüßen" },
            "Guten Tag, könnten Sie" },
        FeatureCase { franch, formal, "salut, tu peux m'envoyer ça ? merci",
            { "Bonjour, pourriez-vous m'envoyer cela ? Merci beaucoup.",
                "Bonjour, pourriez-vous m'envoyer cela ? Merci beaucoup.\nCordialement." },
            "Bonjour, pourriez-vous" },
        FeatureCase { spanish, formal, "hola, porfa envíame eso. gracias",
            { "Buenos días, por favor envíame eso. Muchas gracias.",
                "Buenos días, por favor envíame eso. Muchas gracias.\nSaludos cordiales." },
            "Buenos días, por favor" },
        FeatureCase { portuguese, formal, "olá, podes enviar isso pra mim? obrigado",
            { "Bom dia, poderia enviar isso para mim? Muito obrigado.",
                "Bom dia, poderia enviar isso para mim? Muito obrigado.\nCom os melhores cumprimentos." },
            "Bom dia, poderia" }));

INSTANTIATE_TEST_SUITE_P(Friendly, WritingFeatureTable,
    ::testing::Values(
        FeatureCase { english, friendly, "Hello, I cannot attend the meeting. Kind regards",
            { "Hi, I can't attend the meeting. Cheers!", "Hey! Hi, I can't attend the meeting. Cheers!",
                "Hi, I can't attend the meeting. Cheers! 😊" },
            "Hi," },
        FeatureCase { deutsch, friendly, "Guten Tag, vielen Dank für die Nachricht.",
            { "Hallo, danke für die Nachricht!", "Hey! Hallo, danke für die Nachricht!",
                "Hallo, danke für die Nachricht! 😊" },
            "Hallo, danke" },
        FeatureCase { franch, friendly, "Bonjour, merci pour votre message.",
            { "Salut, merci pour votre message !", "Coucou ! Salut, merci pour votre message !",
                "Salut, merci pour votre message ! 😊" },
            "Salut," },
        FeatureCase { spanish, friendly, "Buenos días, muchas gracias por el mensaje.",
            { "¡Hola, gracias por el mensaje!", "¡Hola, gracias por el mensaje! 😊" }, "¡Hola," },
        FeatureCase { portuguese, friendly, "Bom dia, muito obrigado pela mensagem.",
            { "Olá, obrigado pela mensagem!", "Olá, obrigado pela mensagem! 😊" }, "Olá," }));

INSTANTIATE_TEST_SUITE_P(Shorter, WritingFeatureTable,
    ::testing::Values(
        FeatureCase { english, shorter,
            "Basically, I just really want to go home in order to sleep. It was a long day.",
            { "I want to go home to sleep. It was a long day.", "I want to go home to sleep." }, "I" },
        FeatureCase { english, shorter, "Go now.", {}, "" },
        FeatureCase {
            deutsch, shorter, "Ich bin eigentlich wirklich sehr müde.", { "Ich bin müde." }, "bin müde." },
        FeatureCase {
            franch, shorter, "Je suis vraiment très fatigué, en fait.", { "Je suis fatigué." }, "fatigué." },
        FeatureCase { spanish, shorter, "Realmente estoy muy cansado. Quiero dormir.",
            { "Estoy cansado. Quiero dormir.", "Estoy cansado." }, "Estoy" },
        FeatureCase { portuguese, shorter, "Estou realmente muito cansado (hoje).",
            { "Estou cansado (hoje).", "Estou cansado." }, "Estou cansado" }));

INSTANTIATE_TEST_SUITE_P(Emojify, WritingFeatureTable,
    ::testing::Values(FeatureCase { english, emojify, "I love pizza and coffee",
                          { "I love ❤️ pizza 🍕 and coffee ☕",
                              "I love pizza and coffee ❤️🍕☕", "I ❤️ 🍕 and ☕" },
                          "❤️" },
        FeatureCase { english, emojify, "See you soon", { "See you soon 😊", "✨ See you soon ✨" }, "😊" },
        FeatureCase { deutsch, emojify, "Ich trinke Kaffee mit meinem Hund",
            { "Ich trinke Kaffee ☕ mit meinem Hund 🐶", "Ich trinke Kaffee mit meinem Hund ☕🐶",
                "Ich trinke ☕ mit meinem 🐶" },
            "☕" },
        FeatureCase { franch, emojify, "J'aime le café au soleil",
            { "J'aime le café ☕ au soleil ☀️", "J'aime le café au soleil ☕☀️",
                "J'aime le ☕ au ☀️" },
            "☕" },
        FeatureCase { spanish, emojify, "Vamos a la playa con el perro",
            { "Vamos a la playa 🏖️ con el perro 🐶", "Vamos a la playa con el perro 🏖️🐶",
                "Vamos a la 🏖️ con el 🐶" },
            "🏖️" },
        FeatureCase { portuguese, emojify, "Vamos à praia com o cão",
            { "Vamos à praia 🏖️ com o cão 🐶", "Vamos à praia com o cão 🏖️🐶",
                "Vamos à 🏖️ com o 🐶" },
            "🏖️" }));

TEST(GrammarRules, LeaveWhatIsAlreadyRightAlone)
{
    struct Case {
        WritingLanguage language;
        std::string input, expected;
    };
    const Case cases[] = {
        { english, "pi is 3.14 and we meet at 12:30", "Pi is 3.14 and we meet at 12:30." },
        { english, "see https://example.org/a,b now", "See https://example.org/a,b now." },
        { english, "e.g. this one... and that", "E.g. this one... and that." },
        { english, "that that is is fine", "That that is is fine." }, // allowed doubles
        { franch, "nous nous voyons demain", "Nous nous voyons demain." },
        { deutsch, "ich weiß, dass die die Besten sind", "Ich weiß, dass die die Besten sind." },
        { english, "first line\nsecond line", "First line\nSecond line." },
        { english, "i'm sure i'd like it", "I'm sure I'd like it." },
        { english, "word ( aside ) here", "Word (aside) here." },
        { spanish, "¿qué tal", "¿Qué tal?" },
        { english, "great 😊", "Great 😊" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::fixGrammar(c.input, c.language), c.expected) << c.input;
}

TEST(PhraseRules, KeepCapitalizationAndCleanUpAroundRemovals)
{
    const Phrase table[]
        = { { "thanks", "thank you" }, { "kind of", "" }, { "really", "" }, { "in order to", "to" } };
    EXPECT_EQ(rules::applyPhrases("Thanks, THANKS and thanks", table), "Thank you, THANK YOU and thank you");
    EXPECT_EQ(rules::applyPhrases("Really, it is kind of late", table), "It is late");
    EXPECT_EQ(rules::applyPhrases("It is late, really.", table), "It is late.");
    EXPECT_EQ(rules::applyPhrases("go In Order To win", table), "go To win");
    EXPECT_EQ(rules::applyPhrases("thanksgiving is kind\nof fun", table), "thanksgiving is kind\nof fun");
}

// Whatever the text, every feature in every language keeps its promises.
TEST(WritingFeatures, AlternativesAreDistinctChangedAndMatchInsideThem)
{
    const std::string texts[] = { "hello", "i has a beautifull dgo and teh cat , it's really very nice",
        "Ça va très bien, merci! À demain", "  ", "¿dónde estás? llámame porfa", "😊😊", "123 456",
        "Vielen Dank für Ihre Nachricht. Mit freundlichen Grüßen", std::string(3000, 'a') };
    WritingAssistant assistant(speller());
    for (const auto language : allWritingLanguages) {
        for (const auto feature : allWritingFeatures) {
            for (const auto& text : texts) {
                const auto suggestions = assistant.suggest(feature, language, text);
                EXPECT_LE(suggestions.size(), 3u);
                for (std::size_t i = 0; i < suggestions.size(); ++i) {
                    const auto& s = suggestions[i];
                    EXPECT_NE(s.response, text);
                    EXPECT_FALSE(s.match.empty()) << s.response;
                    EXPECT_NE(s.response.find(s.match), std::string::npos) << s.match << " in " << s.response;
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_NE(suggestions[j].response, s.response);
                }
            }
        }
    }
}

TEST(WritingFeatures, FeaturesAreFoundByIdentifierOrByAnyLanguagesName)
{
    EXPECT_EQ(findWritingFeature("formal"), formal);
    EXPECT_EQ(findWritingFeature("More Formal"), formal);
    EXPECT_EQ(findWritingFeature(" förmlicher "), formal);
    EXPECT_EQ(findWritingFeature("Plus court"), shorter);
    EXPECT_EQ(findWritingFeature("Gramática"), grammar);
    EXPECT_EQ(findWritingFeature("Com emojis"), emojify);
    EXPECT_EQ(findWritingFeature("translate"), std::nullopt);
    EXPECT_EQ(findWritingFeature(""), std::nullopt);
    EXPECT_EQ(writingLanguage("pt_PT"), portuguese);
    EXPECT_EQ(writingLanguage("pt-BR"), portuguese);
    EXPECT_EQ(writingLanguage("de_DE"), deutsch);
    EXPECT_EQ(writingLanguage("FR"), franch);
    EXPECT_EQ(writingLanguage("it"), english);
    EXPECT_EQ(writingLanguage(""), english);
}

TEST(ModelAnswers, AreReadAsAJsonListOrOneAlternativePerLine)
{
    EXPECT_EQ(parseModelAlternatives(R"(["One.", "Two."])"), (Alternatives { "One.", "Two." }));
    EXPECT_EQ(parseModelAlternatives("```json\n[\"One.\"]\n```"), (Alternatives { "One." }));
    EXPECT_EQ(parseModelAlternatives("1. \"First\"\n2) Second\n\n- Third"),
        (Alternatives { "First", "Second", "Third" }));
    EXPECT_TRUE(parseModelAlternatives("").empty());
}

TEST(SpellChecker, MissingDictionariesMakeEveryWordCorrect)
{
    SpellChecker none("/nonexistent");
    EXPECT_FALSE(none.isAvailable(english));
    EXPECT_TRUE(none.isCorrect(english, "teh"));
    EXPECT_TRUE(none.suggestions(english, "teh").empty());
    EXPECT_TRUE(speller().isAvailable(english));
    EXPECT_FALSE(speller().isCorrect(english, "teh"));
}

} // namespace
} // namespace lumetta

namespace lumetta {
namespace {

TEST(LinkParser, CountsTheWordsAnUngrammaticalSentenceLeavesUnlinked)
{
    ASSERT_NE(parser(), nullptr) << "link-grammar's English dictionary is missing (scripts/setup)";
    const auto wrong = parser()->score("She have two brothers.");
    const auto right = parser()->score("She has two brothers.");
    ASSERT_TRUE(wrong && right);
    EXPECT_EQ(wrong->nulls, 1);
    EXPECT_EQ(right->nulls, 0);
    // Too long for a request's budget: no score rather than a slow one.
    std::string longSentence;
    for (int i = 0; i <= LinkParser::maximumWords; ++i)
        longSentence += "word ";
    EXPECT_FALSE(parser()->score(longSentence));
    for (const char* empty : { "", " ", "\n", " \n " })
        EXPECT_FALSE(parser()->score(empty));
}

// Slips people make in English, and the sentence they meant. Each comes back first; right
// sentences (and the real words in them) come back with no suggestion.
TEST(EnglishGrammar, TheParserChoosesTheCorrection)
{
    ASSERT_NE(parser(), nullptr);
    const std::pair<std::string, std::string> cases[] = {
        { "He dont eat meat", "He doesn't eat meat." },
        { "We was at home", "We were at home." },
        { "He have a car", "He has a car." },
        { "She ate a egg", "She ate an egg." },
        { "The cat licked it's paw", "The cat licked its paw." },
        { "Your welcome to join", "You're welcome to join." },
        { "I have a grate idea.", "I have a great idea." },
        { "She is taller then me.", "She is taller than me." },
        { "He can sings very well.", "He can sing very well." },
        { "I have went there before.", "I have gone there before." },
        { "There going to the beach.", "They're going to the beach." },
        { "im happy to help.", "I'm happy to help." },
        { "The informations are wrong.", "The information is wrong." },
        { "It's to hot outside.", "It's too hot outside." },
    };
    WritingAssistant assistant(speller(), nullptr, parser());
    for (const auto& [input, meant] : cases) {
        const auto suggestions = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, input);
        ASSERT_FALSE(suggestions.empty()) << input;
        EXPECT_EQ(suggestions.front().response, meant) << input;
        for (std::size_t i = 0; i < suggestions.size(); ++i)
            for (std::size_t j = i + 1; j < suggestions.size(); ++j)
                EXPECT_NE(suggestions[i].response, suggestions[j].response) << input;
    }
    for (const std::string right : { "She has two brothers.", "I have to go to the bank too.",
             "Their house is near the river.", "Then we went to the cinema.", "You're welcome to join us." })
        EXPECT_EQ(assistant.suggest(WritingFeature::grammar, WritingLanguage::english, right).size(), 0u)
            << right;
}

TEST(EnglishGrammar, WithoutAParserOnlyTheSafeFixesApply)
{
    WritingAssistant assistant(speller());
    const auto suggestions
        = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, "He dont eat a egg");
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front().response, "He don't eat an egg.");
}

// Rewrites fix the grammar first and never leave the text parsing worse: "you're message" is
// an error to fix, not a contraction to expand.
TEST(EnglishRewrites, StartFromTheCorrectedText)
{
    ASSERT_NE(parser(), nullptr);
    WritingAssistant assistant(speller(), nullptr, parser(), { .grammarParseBudget = unlimited });
    const auto formal
        = assistant.suggest(WritingFeature::formal, WritingLanguage::english, "thanks for you're message");
    ASSERT_FALSE(formal.empty());
    EXPECT_EQ(formal.front().response, "Thank you for your message.");
    for (const WritingFeature feature : { WritingFeature::formal, WritingFeature::friendly,
             WritingFeature::shorter, WritingFeature::emojify }) {
        for (const std::string input :
            { "thanks for you're message", "He dont know if we was late, to be honest." }) {
            for (const auto& suggestion : assistant.suggest(feature, WritingLanguage::english, input)) {
                EXPECT_EQ(suggestion.response.find("you are message"), std::string::npos)
                    << suggestion.response;
                EXPECT_TRUE(english::parsesNoWorse(suggestion.response,
                    rules::correctedForRewriting(
                        input, WritingLanguage::english, speller(), parser(), unlimited),
                    parser()))
                    << featureIdentifier(feature) << ": " << suggestion.response;
            }
        }
    }
}

// Sentences longer than the parser takes are parsed a clause at a time (a clause ends at "," ";"
// ":").

struct LongSentence {
    std::string shows;
    std::string typed;
    std::string meant; // the typed text when it is right as it is
};

void PrintTo(const LongSentence& c, std::ostream* out)
{
    *out << c.shows;
}

class LongEnglishSentences : public ::testing::TestWithParam<LongSentence> { };

// A wrong sentence comes back with exactly its fix, first; a right one with no suggestion, and
// its fix is right too.
TEST_P(LongEnglishSentences, GetExactlyTheirFixAndNothingElse)
{
    ASSERT_NE(parser(), nullptr);
    const auto& [shows, typed, meant] = GetParam();
    WritingAssistant assistant(speller(), nullptr, parser(), { .grammarParseBudget = unlimited });
    const auto suggestions = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, typed);
    if (typed == meant) {
        EXPECT_TRUE(suggestions.empty()) << suggestions.front().response;
        return;
    }
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front().response, meant);
    EXPECT_TRUE(assistant.suggest(WritingFeature::grammar, WritingLanguage::english, meant).empty());
}

LongSentence right(std::string shows, std::string text)
{
    return { std::move(shows), text, text };
}

INSTANTIATE_TEST_SUITE_P(Grammar, LongEnglishSentences,
    ::testing::Values(
        // Right as typed: a clause read alone parses better with a wrong form.
        right("a subject ahead of a late clause (not \"it am late\")",
            "Sorry, I know it is late, but the man who fixed our washing machine last month came back "
            "today with the wrong part, and he doesn't know when the right one will arrive."),
        right("a clause without its subject (not \"driven\")",
            "I left work early on Friday, drove to the coast with my sister, and we found a small hotel by "
            "the sea, but the rooms were tiny."),
        right("a plural between clauses (not \"boxes is\")",
            "We moved into the new flat last week, the boxes are still everywhere, and the kitchen is a "
            "mess; "
            "the neighbors upstairs have two loud dogs."),
        right("a plural in a reported clause (not \"parts has\")",
            "I talked to the manager this morning about the broken heater in our office, and she told me "
            "that the new parts have not arrived yet, so we will have to wait."),
        right("\"and then\" opening a clause (not \"and than\")",
            "After the meeting we walked to the station together, talked about the project for a while, and "
            "then my colleague said that he doesn't like the new plan."),
        right("\"and still\" opening a clause (not \"stills\")",
            "We left the house early to avoid the traffic, stopped for breakfast in a small town on the way, "
            "and still arrived at the airport with almost two hours to spare."),
        right("\"he has\" after a semicolon",
            "If you need anything while we are away, just call my brother; he has a spare key and lives "
            "around the corner."),
        right("agreement in late clauses (not \"food were\", \"kids was\")",
            "We had dinner at the new place on the corner with my parents last night, the food was "
            "delicious, but the kids were too tired to stay for dessert."),
        right("a comparison in a late clause (not \"higher then\")",
            "She sold the old car last week after a long search for a buyer, and the price was higher than "
            "she hoped, so she is happy."),
        right("British spellings",
            "Our neighbours cancelled the party, and we realised that the centre of "
            "town was closed for the parade."),
        // Wrong in a late clause: reached and fixed.
        LongSentence { "an error after a semicolon and a comma",
            "It rained all day, so we stayed inside and played cards with the kids; by the evening everyone "
            "was bored, and my brother were asleep on the sofa.",
            "It rained all day, so we stayed inside and played cards with the kids; by the evening everyone "
            "was bored, and my brother was asleep on the sofa." },
        LongSentence { "an error after a colon",
            "The museum was closed on Monday, we went to the park instead; the kids loved it: they has asked "
            "to go back every weekend since then.",
            "The museum was closed on Monday, we went to the park instead; the kids loved it: they have "
            "asked "
            "to go back every weekend since then." },
        LongSentence { "an error in the last of four clauses",
            "I waited for the bus for twenty minutes, it never came; I walked home in the rain, and now my "
            "shoes is completely wet.",
            "I waited for the bus for twenty minutes, it never came; I walked home in the rain, and now my "
            "shoes are completely wet." },
        LongSentence { "an error in the last of five short clauses",
            "Hi Sam, the keys are under the mat; the dog has eaten, the plants are watered: the cat need "
            "food at six.",
            "Hi Sam, the keys are under the mat; the dog has eaten, the plants are watered: the cat needs "
            "food at six." },
        LongSentence { "an error in the last clause, after one too long to parse",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box were empty.",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box was empty." },
        LongSentence { "errors in the first and the last clause, with one too long to parse between",
            "My brother have a new job, and he says the office that his company moved into at the start of "
            "the year is close to the river and the station, but his boss were rude to him.",
            "My brother has a new job, and he says the office that his company moved into at the start of "
            "the year is close to the river and the station, but his boss was rude to him." },
        LongSentence { "each long sentence of a message",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box were empty. My brother have a new job, and he "
            "says the office that his company moved into at the start of the year is close to the river.",
            "The package that I ordered from the online shop last month finally arrived today even though "
            "the tracking page said it was lost, but the box was empty. My brother has a new job, and he "
            "says the office that his company moved into at the start of the year is close to the river." }));

// Out of budget before any parse, the text keeps its safe fixes and nothing is half-corrected.
TEST(EnglishGrammar, ATinyBudgetLeavesTheTextAsTyped)
{
    ASSERT_NE(parser(), nullptr);
    WritingAssistant assistant(
        speller(), nullptr, parser(), { .grammarParseBudget = std::chrono::microseconds(1) });
    const std::string typed
        = "My brother have a new job, and he says the office that his company moved into at "
          "the start of the year is close to the river and the station, but his boss were "
          "rude to him.";
    EXPECT_TRUE(assistant.suggest(WritingFeature::grammar, WritingLanguage::english, typed).empty());
    const auto safe
        = assistant.suggest(WritingFeature::grammar, WritingLanguage::english, "He dont have a egg");
    ASSERT_FALSE(safe.empty());
    EXPECT_EQ(safe.front().response, "He don't have an egg.");
}

// "I" is never made a verb; "meat" becomes "meet" or stays.
TEST(EnglishGrammar, LeavesPronounsAndBritishSpellingsAlone)
{
    ASSERT_NE(parser(), nullptr);
    WritingAssistant assistant(speller(), nullptr, parser(), { .grammarParseBudget = unlimited });
    const auto meat = assistant.suggest(
        WritingFeature::grammar, WritingLanguage::english, "I will meat you at the station.");
    for (const auto& suggestion : meat)
        EXPECT_EQ(suggestion.response, "I will meet you at the station.");
    for (const std::string british :
        { "The neighbours cancelled the trip.", "We realised our favourite colour is grey.",
            "The theatre is in the centre of town.", "He is travelling to see his family." })
        EXPECT_TRUE(assistant.suggest(WritingFeature::grammar, WritingLanguage::english, british).empty())
            << british;
}

} // namespace
} // namespace lumetta
