#include "backend/tests/WritingFixtures.h"
#include "backend/writing/WritingAssistant.h"
#include "backend/writing/WritingRules.h"
#include "backend/writing/grammar/AgreementRules.h"
#include "backend/writing/grammar/ArticleGender.h"
#include "backend/writing/model/LlmClient.h"

#include <gtest/gtest.h>
#include <tuple>

namespace lumetta {
namespace {

using testing::speller;

using Alternatives = std::vector<std::string>;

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
            { "Ich habe einen Hund.", "Ich habe einen Hunde.", "Ich habe einen Hand." }, "Hund." },
        FeatureCase { franch, spelling, "Je suis tres content.",
            { "Je suis très content.", "Je suis tees content.", "Je suis tries content." }, "très" },
        FeatureCase { spanish, spelling, "Voy con mis amigso.",
            { "Voy con mis amigos.", "Voy con mis amigo.", "Voy con mis amigas." }, "amigos." },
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

// The nearer slip before the commoner word: a letter left out of a content word is a likelier
// story than a first letter struck on top of a function word; a doubled letter counts with its
// accent; a split costs the missed space; French, with no list, follows the typing cost; a
// left-out vowel beats a commoner word that drops a consonant typed ("fold" for "foldr"); the eye
// skipping from a letter to the same letter two on is one slip ("member" for "rember").
TEST(SpellingRanking, TheNearSlipBeatsTheCommonerWord)
{
    using enum WritingLanguage;
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { english, "rember", "remember" },
        { deutsch, "Pagei", "Papagei" },
        { english, "foldr", "folder" },
        { english, "paintr", "painter" },
        { franch, "cafée", "café" },
        { franch, "atendre", "attendre" },
        { deutsch, "Tsich", "Tisch" },
    };
    for (const auto& [language, typed, meant] : cases) {
        const auto candidates = speller().suggestions(language, typed);
        ASSERT_FALSE(candidates.empty()) << typed;
        EXPECT_EQ(candidates.front(), meant) << languageCode(language) << ": " << typed;
    }
}

// Two pieces that are each a word, so the spell checker alone never sees them.
TEST(SpellingRules, JoinWordsTypedInTwoPiecesOnlyWhereTheyAreNeverRightApart)
{
    WritingAssistant assistant(speller());
    const std::vector<std::pair<std::string, std::string>> joined {
        { "I can't do it with out you", "I can't do it without you" },
        { "With out a doubt", "Without a doubt" },
        { "He hurt him self again", "He hurt himself again" },
        { "See you to morrow", "See you tomorrow" },
        { "I recieve it to morrow", "I receive it tomorrow" },
        { "They did it them selves, there fore it is theirs",
            "They did it themselves, therefore it is theirs" },
    };
    for (const auto& [typed, right] : joined) {
        const auto suggestions = assistant.suggest(WritingFeature::spelling, WritingLanguage::english, typed);
        ASSERT_FALSE(suggestions.empty()) << typed;
        EXPECT_EQ(suggestions.front().response, right) << typed;
    }
    for (const std::string right : { "I dealt with in-laws and with in-house teams",
             "It went from day to day", "She has her self-esteem back", "Will it self-destruct?",
             "Without you, I would go there for sure" })
        EXPECT_TRUE(assistant.suggest(WritingFeature::spelling, WritingLanguage::english, right).empty())
            << right;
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
    // Two letters left out where the word repeats a letter are one slip; elsewhere two.
    EXPECT_LT(typingCost("rember", "remember", english), 1.0);
    EXPECT_GE(typingCost("rember", "rembalter", english), 1.2);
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
        FeatureCase { franch, grammar, "je pense que c'est bien! il vient",
            { "Je pense que c'est bien ! Il vient.", "Je pense que c'est bien ! Il vient" }, "Je" },
        // Asked or said by its tone alone: no closing mark is guessed.
        FeatureCase { franch, grammar, "je pense que c'est bien! tu viens",
            { "Je pense que c'est bien ! Tu viens" }, "Je" },
        FeatureCase { spanish, grammar, "hola , mañana vamos a la playa",
            { "Hola, mañana vamos a la playa.", "Hola, mañana vamos a la playa" }, "Hola," },
        FeatureCase { portuguese, grammar, "olá , amanhã vamos à praia",
            { "Olá, amanhã vamos à praia.", "Olá, amanhã vamos à praia" }, "Olá," },
        // Agreement first, then the text with only the punctuation fixed.
        FeatureCase { deutsch, grammar, "wir ist morgen da", { "Wir sind morgen da.", "Wir ist morgen da." },
            "Wir sind" },
        FeatureCase { spanish, grammar, "Para ellos es difícil, pero ellos tiene tiempo",
            { "Para ellos es difícil, pero ellos tienen tiempo.",
                "Para ellos es difícil, pero ellos tiene tiempo." },
            "tienen tiempo." }));

INSTANTIATE_TEST_SUITE_P(Formal, WritingFeatureTable,
    ::testing::Values(
        // One sentence gets no sign-off and no greeting it did not have; chat words become standard.
        FeatureCase { english, formal, "hey guys, i'm gonna send the stuff asap",
            { "Hello everyone, I am going to send the things as soon as possible." },
            "Hello everyone, I am going to" },
        FeatureCase { english, formal, "We will send it.", {}, "" },
        FeatureCase { english, formal, "congrats u did it thx", { "Congratulations you did it thank you." },
            "Congratulations you" },
        // A message of several sentences may close with one.
        FeatureCase { english, formal, "We will send it. Thanks.",
            { "We will send it. Thank you.", "We will send it. Thank you.\nKind regards." }, "Thank you." },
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
        // Bad news gets no "!", no cheerful opening and no smiley.
        FeatureCase { english, friendly, "Hello, I cannot attend the meeting. Kind regards",
            { "Hi, I can't attend the meeting. Cheers" }, "Hi," },
        FeatureCase { english, friendly, "Unfortunately the delivery was late again.", {}, "" },
        FeatureCase { english, friendly, "Hello, thank you for the lovely dinner.",
            { "Hi, thanks for the lovely dinner!", "Hey! Hi, thanks for the lovely dinner!",
                "Hi, thanks for the lovely dinner! 😊" },
            "Hi, thanks" },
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
    ::testing::Values(FeatureCase { english, shorter,
                          "Basically, I just really want to go home in order to sleep. It was a long day.",
                          { "I want to go home to sleep. It was a long day." }, "I" },
        // Hedges and wordy phrases go; names, numbers and every content word stay.
        FeatureCase { english, shorter,
            "I think that maybe we should probably consider moving the meeting with Anna to 3 pm due to the "
            "fact that the room is busy at this point in time.",
            { "We should consider moving the meeting with Anna to 3 pm because the room is busy now." },
            "We" },
        FeatureCase { english, shorter, "Go now.", {}, "" },
        FeatureCase {
            deutsch, shorter, "Ich bin eigentlich wirklich sehr müde.", { "Ich bin müde." }, "bin müde." },
        FeatureCase {
            franch, shorter, "Je suis vraiment très fatigué, en fait.", { "Je suis fatigué." }, "fatigué." },
        FeatureCase { spanish, shorter, "Realmente estoy muy cansado. Quiero dormir.",
            { "Estoy cansado. Quiero dormir." }, "Estoy" },
        FeatureCase { portuguese, shorter, "Estou realmente muito cansado (hoje).",
            { "Estou cansado (hoje)." }, "Estou cansado" }));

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

// A subject pronoun with another person's form of a common verb gets its own form, and nothing
// else in the sentence changes.
TEST(AgreementRules, GiveThePronounItsOwnForm)
{
    struct Case {
        WritingLanguage language;
        std::string input, expected;
    };
    const Case cases[] = {
        { deutsch, "wir ist morgen da", "wir sind morgen da" },
        { deutsch, "Wir ist morgen da", "Wir sind morgen da" },
        { deutsch, "Ich hast keine Zeit", "Ich habe keine Zeit" },
        { deutsch, "Morgen geht es nicht, ich muss arbeiten, du kann ja kommen",
            "Morgen geht es nicht, ich muss arbeiten, du kannst ja kommen" },
        { deutsch, "Er bist krank und wir hat Urlaub", "Er ist krank und wir haben Urlaub" },
        { deutsch, "ich sind müde, weil ich kommst von der Arbeit",
            "ich bin müde, weil ich komme von der Arbeit" },
        { deutsch, "WIR IST DA", "WIR SIND DA" },
        { deutsch, "Du möchte nicht", "Du möchtest nicht" },
        { franch, "ils est en retard", "ils sont en retard" },
        { franch, "Ils va au cinéma", "Ils vont au cinéma" },
        { franch, "Demain, tu peut venir mais on sont pressés", "Demain, tu peux venir mais on est pressés" },
        { franch, "je as faim", "j'ai faim" },
        { franch, "Je as faim", "J'ai faim" },
        { franch, "J'as faim et j'est fatigué", "J'ai faim et je suis fatigué" },
        { franch, "Je sais qu'ils est là", "Je sais qu'ils sont là" },
        { franch, "Tu fait quoi", "Tu fais quoi" },
        { spanish, "nosotros es amigos", "nosotros somos amigos" },
        { spanish, "Ellos tiene razón", "Ellos tienen razón" },
        { spanish, "Hoy no, ellos tiene prisa", "Hoy no, ellos tienen prisa" },
        { spanish, "Creo que ustedes puede ganar", "Creo que ustedes pueden ganar" },
        { spanish, "¿Tú quiere venir?", "¿Tú quieres venir?" },
        { spanish, "Yo va a la playa pero ella van al cine", "Yo voy a la playa pero ella va al cine" },
        { portuguese, "eles está em casa", "eles estão em casa" },
        { portuguese, "Nós vai amanhã", "Nós vamos amanhã" },
        { portuguese, "Amanhã não, eles tem aulas", "Amanhã não, eles têm aulas" },
        { portuguese, "Eu é professor, mas você são médico", "Eu sou professor, mas você é médico" },
        { portuguese, "Acho que eu pode ir", "Acho que eu posso ir" },
        // An infinitive where a main clause wants its finite verb; "ihr" with a form of "du";
        // "elle", "elles", and the commonest regular verbs.
        { deutsch, "Er wohnen in Köln", "Er wohnt in Köln" },
        { deutsch, "Aber wir arbeitet morgen", "Aber wir arbeiten morgen" },
        { deutsch, "Ihr hast recht", "Ihr habt recht" },
        { franch, "Elles a fini", "Elles ont fini" },
        { franch, "Elle sont là et ils parle trop", "Elle est là et ils parlent trop" },
        { franch, "Nous suis prêts", "Nous sommes prêts" },
        // An object pronoun never opens a French sentence: there "nous" and "vous" are subjects.
        { franch, "Nous est en avance.", "Nous sommes en avance." },
        { franch, "Oui. Vous est là ?", "Oui. Vous êtes là ?" },
        { spanish, "Nosotros trabaja mucho", "Nosotros trabajamos mucho" },
        { spanish, "Ellos habla inglés", "Ellos hablan inglés" },
        { portuguese, "Nós fala português", "Nós falamos português" },
        { portuguese, "Eles trabalha aqui", "Eles trabalham aqui" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::fixAgreement(c.input, c.language), c.expected) << c.input;
}

// Right sentences whose pronoun and verb only look like a slip: an object or stressed pronoun, a
// pronoun after a preposition, a form shared by two persons or verbs, a compound subject, an
// infinitive, reported speech, an impersonal verb.
TEST(AgreementRules, LeaveEveryRightReadingAlone)
{
    const std::pair<WritingLanguage, std::string> cases[] = {
        { deutsch, "Ihr ist kalt" },
        { deutsch, "es sind viele" },
        { deutsch, "Sie sind" },
        { deutsch, "sie ist" },
        { deutsch, "sie sind" },
        { deutsch, "Du und ich sind Freunde" },
        { deutsch, "Ich weiß, dass er kommen will" },
        { deutsch, "Er sagt, er habe keine Zeit" },
        { deutsch, "Ich könnt dir helfen" },
        { deutsch, "Weil er sein Auto verkauft" },
        { deutsch, "Ich weiß nicht, ob wir kommen können" },
        { deutsch, "Ihr sind wir dankbar" },
        { deutsch, "Er sein Auto" },
        { franch, "Que nous dis-tu" },
        { franch, "Ça vous a plu" },
        { franch, "C'est pour elle" },
        { franch, "il nous a dit" },
        { franch, "je vous ai vu" },
        { franch, "Tu suis le cours" },
        { franch, "Elle et moi sommes là" },
        { franch, "Cela nous est utile" }, // an object, not a subject, here
        { franch, "Ça vous est égal, non ?" },
        { spanish, "para ellos es difícil" },
        { spanish, "para nosotros es" },
        { spanish, "Juan y yo somos amigos" },
        { spanish, "Pedro y ella van al cine" },
        { spanish, "Ni tú ni yo tenemos la culpa" },
        { spanish, "Alguien más alto que yo es difícil de encontrar" },
        { spanish, "Yo es que no puedo" },
        { spanish, "Yo hace años que no voy" },
        { spanish, "tu casa es bonita" },
        { spanish, "el es mi amigo" }, // the accent is the spell checker's business
        { portuguese, "para eles é difícil" },
        { portuguese, "Ela e eu somos amigos" },
        { portuguese, "Eu é que sei" },
        { portuguese, "Com você está tudo bem" },
        { portuguese, "Ele é mais alto do que eu é" },
    };
    for (const auto& [language, input] : cases)
        EXPECT_EQ(rules::fixAgreement(input, language), input) << input;
    EXPECT_EQ(rules::fixAgreement("we is", english), "we is");
}

// German and French ask a yes/no question by inverting the verb; a sentence addressed to the reader
// without that may be a statement or a question asked by tone, so it gets no closing mark, and
// any other sentence a full stop.
TEST(GrammarRules, QuestionsAreToldFromStatements)
{
    struct Case {
        WritingLanguage language;
        std::string input, expected;
    };
    const Case cases[] = {
        { deutsch, "kommst du heute abend", "Kommst du heute abend?" },
        { deutsch, "Habt ihr Zeit", "Habt ihr Zeit?" },
        { deutsch, "seid ihr schon da", "Seid ihr schon da?" },
        { deutsch, "weißt du das schon", "Weißt du das schon?" },
        { deutsch, "Ich bin da. Brauchst du noch etwas", "Ich bin da. Brauchst du noch etwas?" },
        { deutsch, "Komm du mal her", "Komm du mal her." }, // imperative
        { deutsch, "Selbst du weißt das", "Selbst du weißt das." },
        { deutsch, "Jetzt ihr", "Jetzt ihr." },
        { deutsch, "Du kommst heute Abend", "Du kommst heute Abend" }, // asked or said
        // After a comma: a direct question, an indirect one, a main clause after a subordinate one.
        { deutsch, "Ich komme gleich, wo bist du", "Ich komme gleich, wo bist du?" },
        { deutsch, "Ich weiß nicht, wo er ist", "Ich weiß nicht, wo er ist." },
        { deutsch, "Wie du willst", "Wie du willst." },
        { deutsch, "Wenn du Zeit hast, können wir essen gehen",
            "Wenn du Zeit hast, können wir essen gehen." },
        { deutsch, "Es regnet, kannst du mich abholen", "Es regnet, kannst du mich abholen?" },
        // French asks by inversion or "est-ce que"; a sentence addressed to "you" with neither, or
        // opening with a "you" form of the verb, may be asked by its tone alone and gets no mark.
        { franch, "as-tu fini tes devoirs", "As-tu fini tes devoirs ?" },
        { franch, "Ton frère vient-il avec nous", "Ton frère vient-il avec nous ?" },
        { franch, "Pouvez-vous m'aider", "Pouvez-vous m'aider ?" },
        { franch, "est-ce que la gare est loin", "Est-ce que la gare est loin ?" },
        { franch, "qu'est-ce qu'on mange ce soir", "Qu'est-ce qu'on mange ce soir ?" },
        { franch, "Dépêchez-vous", "Dépêchez-vous." }, // an imperative
        { franch, "Donne-moi la clé", "Donne-moi la clé." },
        { franch, "C'est fini, dit-il", "C'est fini, dit-il." }, // reported speech
        { franch, "Il fait beau aujourd'hui", "Il fait beau aujourd'hui." },
        { franch, "tu viens demain", "Tu viens demain" },
        { franch, "Vous avez reçu le colis", "Vous avez reçu le colis" },
        { spanish, "vienes mañana", "Vienes mañana" },
        { spanish, "Usted conoce a mi hermana", "Usted conoce a mi hermana" },
        { spanish, "Mañana vamos al cine", "Mañana vamos al cine." },
        { portuguese, "vens amanhã", "Vens amanhã" },
        { portuguese, "Você vem amanhã", "Você vem amanhã" },
        { portuguese, "Sabes onde fica a estação", "Sabes onde fica a estação" },
        { portuguese, "Onde fica a estação", "Onde fica a estação?" },
        { portuguese, "Amanhã vou ao médico", "Amanhã vou ao médico." },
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

// An article whose noun's ending tells the other gender takes that gender's form; nothing else
// changes.
TEST(ArticleGender, TheNounsEndingChoosesTheArticle)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { franch, "J'ai un question.", "J'ai une question." },
        { franch, "La système est lent et le décision tarde.", "Le système est lent et la décision tarde." },
        { franch, "une voyage", "un voyage" },
        { spanish, "El canción es bonita.", "La canción es bonita." },
        { spanish, "Es un ciudad grande y la problema es el tráfico.",
            "Es una ciudad grande y el problema es el tráfico." },
        { spanish, "la viaje", "el viaje" },
        { portuguese, "A problema é sério.", "O problema é sério." },
        { portuguese, "O viagem foi longa e um canção tocou.", "A viagem foi longa e uma canção tocou." },
        { deutsch, "Das Zeitung liegt da, ein Meinung habe ich.",
            "Die Zeitung liegt da, eine Meinung habe ich." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, language), expected) << input;
}

// Everyday nouns whose gender no ending tells; German only for the subject that opens a
// sentence, before a singular verb.
TEST(ArticleGender, KnownNounsChooseTheArticle)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { franch, "Le voiture est là et il a un idée.", "La voiture est là et il a une idée." },
        { spanish, "El casa es grande y la coche es rojo.", "La casa es grande y el coche es rojo." },
        { portuguese, "O casa é nova. A carro também.", "A casa é nova. O carro também." },
        { deutsch, "Die Auto ist kaputt. Das Lampe war neu.", "Das Auto ist kaputt. Die Lampe war neu." },
        { deutsch, "Der Mädchen spielt im Garten.", "Das Mädchen spielt im Garten." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, language), expected) << input;
}

// Right text whose article only looks wrong: an object pronoun before a verb, a preposition, a
// name, an exception to an ending, a German relative pronoun, a noun whose ending says nothing.
TEST(ArticleGender, LeaveEveryRightReadingAlone)
{
    const std::pair<WritingLanguage, std::string> cases[] = {
        { franch, "Je la partage avec toi." },
        { franch, "Marie la partage." },
        { franch, "Il la jette." },
        { franch, "La crème et la page et la plage." },
        { franch, "Le même problème." },
        { spanish, "Ella la programa cada día." },
        { spanish, "El artista y la mano." },
        { spanish, "Vivimos en La Habana." },
        { portuguese, "Dia a dia." },
        { portuguese, "Eu o vejo." },
        { deutsch, "Das Kind, das Zeitung liest." },
        { deutsch, "Die Haus." },
        { deutsch, "Der Frau gehört das Haus." }, // a dative
        { deutsch, "Der Mutter schmeckt die Suppe." },
        { deutsch, "Die Lehrer ist ein Fehler." }, // the plural's verb may be the slip
        { deutsch, "Ich sehe die Zimmer." }, // a plural like the singular
        { portuguese, "Vou a carro." }, // "a" before a masculine noun inside a sentence: a preposition
        { english, "the question" },
    };
    for (const auto& [language, input] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, language), input) << input;
}

} // namespace
} // namespace lumetta
