#include "backend/tests/WritingFixtures.h"
#include "backend/writing/WritingRules.h"
#include "backend/writing/grammar/ArticleGender.h"
#include "backend/writing/grammar/Elision.h"
#include "backend/writing/grammar/FusedArticles.h"
#include "backend/writing/grammar/NounAgreement.h"
#include "backend/writing/grammar/PredicateAgreement.h"
#include "backend/writing/spelling/SpellingRanker.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <tuple>
#include <unistd.h>

namespace lumetta {
namespace {

using testing::speller;
constexpr auto deutsch = WritingLanguage::deutsch;
constexpr auto franch = WritingLanguage::franch;
constexpr auto spanish = WritingLanguage::spanish;
constexpr auto portuguese = WritingLanguage::portuguese;

std::string nounAgreed(std::string_view text, WritingLanguage language)
{
    return rules::fixNounAgreement(
        text, language, [&](std::string_view word) { return speller().isCorrect(language, word); });
}

// A plural noun subject takes the plural of its verb: the common verbs' own forms, the regular
// ones the dictionary knows, after object pronouns and "ne", keeping an elided "n'".
TEST(NounAgreement, APluralNounSubjectTakesAPluralVerb)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { spanish, "Los perros ladra toda la noche.", "Los perros ladran toda la noche." },
        { spanish, "Creo que mis hermanas llega hoy.", "Creo que mis hermanas llegan hoy." },
        { spanish, "Todos los alumnos tiene examen.", "Todos los alumnos tienen examen." },
        { spanish, "Las chicas se ríe mucho.", "Las chicas se ríen mucho." },
        { portuguese, "Os gatos dorme no sofá.", "Os gatos dormem no sofá." },
        { portuguese, "As minhas amigas chega amanhã.", "As minhas amigas chegam amanhã." },
        { portuguese, "Os alunos tem aulas.", "Os alunos têm aulas." },
        { franch, "Les voisins parle fort.", "Les voisins parlent fort." },
        { franch, "Mes parents ne mange pas de viande.", "Mes parents ne mangent pas de viande." },
        { franch, "Les filles chante bien.", "Les filles chantent bien." },
        { franch, "Les enfants n'aime pas ça.", "Les enfants n'aiment pas ça." },
        { deutsch, "Die Kinder lacht laut.", "Die Kinder lachen laut." },
        { deutsch, "Meine Kollegen arbeitet heute.", "Meine Kollegen arbeiten heute." },
        { deutsch, "Die Lehrer ist nett.", "Die Lehrer sind nett." },
        { deutsch, "Die Wohnungen kostet viel.", "Die Wohnungen kosten viel." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(nounAgreed(input, language), expected) << input;
}

// Right text that only looks like it: nouns of time used as adverbs, a preposition or pronoun
// after the noun, a name, a feminine singular after German "die", a German noun that is the
// object of the verb after it, and a singular noun whose article is the slip.
TEST(NounAgreement, LeavesEveryRightReadingAlone)
{
    const std::pair<WritingLanguage, std::string> cases[] = {
        { spanish, "Los domingos trabaja en casa." },
        { spanish, "Los lunes abre tarde." },
        { spanish, "Los regalos para Ana están aquí." },
        { spanish, "Los niños de la casa juegan." },
        { spanish, "Las flores entre las piedras." },
        { spanish, "Los Ángeles es enorme." },
        { spanish, "Los niños juegan." },
        { portuguese, "Muitas vezes chega tarde." },
        { portuguese, "Os presentes para a Ana." },
        { portuguese, "Os meninos jogam." },
        { franch, "Les gens comme toi sont rares." },
        { franch, "Les enfants de Marie sont là." },
        { franch, "Les amis entre eux." },
        { franch, "Les enfants le regardent." },
        { deutsch, "Die Frau spielt Klavier." },
        { deutsch, "Die Mutter kocht." },
        { deutsch, "Die Kinder sieht er selten." },
        { deutsch, "Die Haus ist groß." },
        { deutsch, "Die Kinder spielen." },
    };
    for (const auto& [language, input] : cases)
        EXPECT_EQ(nounAgreed(input, language), input) << input;
}

TEST(FrenchElision, AShortWordBeforeAVowelIsElided)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Je pense que il pleut.", "Je pense qu'il pleut." },
        { "Que elle vienne !", "Qu'elle vienne !" },
        { "Si il vient, je le aime.", "S'il vient, je l'aime." },
        { "Le ami de Anne.", "L'ami d'Anne." },
        { "Je ne y vais pas.", "Je n'y vais pas." },
        { "Ce est vrai, ce était hier.", "C'est vrai, c'était hier." },
        { "C'est le heure de le onze, si elle vient de 8 heures que Hugo voit le héros.",
            "C'est le heure de le onze, si elle vient de 8 heures que Hugo voit le héros." },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(rules::fixFrenchElision(input), expected) << input;
}

// A preposition and its article become the one word the language writes; a title, a pronoun
// and a Portuguese infinitive's subject keep them apart.
TEST(FusedArticles, APrepositionAndItsArticleAreWrittenAsOne)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { spanish, "Mañana vamos a el parque con los niños.", "Mañana vamos al parque con los niños." },
        { spanish, "Es la casa de el vecino.", "Es la casa del vecino." },
        { spanish, "A el final todo salió bien.", "Al final todo salió bien." },
        { portuguese, "Deixei as chaves em a mesa da cozinha.", "Deixei as chaves na mesa da cozinha." },
        { portuguese, "Vivo em os arredores de a cidade.", "Vivo nos arredores da cidade." },
        { portuguese, "Dei o livro a o professor.", "Dei o livro ao professor." },
        { portuguese, "Passámos por a praça e por os jardins.", "Passámos pela praça e pelos jardins." },
        { portuguese, "Gosto de o lugar.", "Gosto do lugar." },
        { franch, "On se retrouve à le café près de la gare.", "On se retrouve au café près de la gare." },
        { franch, "Il parle à les enfants de le voyage.", "Il parle aux enfants du voyage." },
        { franch, "Le prix de les billets a baissé.", "Le prix des billets a baissé." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(rules::fixFusedArticles(input, language), expected) << input;
}

TEST(FusedArticles, TitlesPronounsAndInfinitivesStayApart)
{
    const std::pair<WritingLanguage, std::string> cases[] = {
        { spanish, "Lo leí en un artículo de El País." },
        { spanish, "Se lo di a el." },
        { spanish, "Hablamos de el y de su hermana." },
        { spanish, "Vamos al cine y después del trabajo." },
        { portuguese, "Tenho de o fazer hoje." },
        { portuguese, "Saímos antes de o filme acabar." },
        { portuguese, "Apesar de a casa ser pequena, gostamos dela." },
        { portuguese, "Vou a a praia." }, // "à" is an accent, not a fusion: left to spelling
        { franch, "Il a décidé de le faire demain." },
        { franch, "Je commence à les comprendre." },
        { franch, "Essaie de le lui dire." },
        { franch, "Elle vient de Le Havre." },
        { franch, "Il faut de les vérifier." },
        { deutsch, "Ich gehe a el Markt." },
    };
    for (const auto& [language, input] : cases)
        EXPECT_EQ(rules::fixFusedArticles(input, language), input) << input;
}

std::string predicateAgreed(std::string_view text, WritingLanguage language)
{
    return rules::fixPredicateAgreement(
        text, language, [&](std::string_view word) { return speller().isCorrect(language, word); });
}

// An adjective after "to be" takes the gender and number of the subject, past a phrase on the
// noun and degree words.
TEST(PredicateAgreement, AnAdjectiveAfterToBeAgreesWithItsSubject)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { spanish, "La cocina es muy pequeño.", "La cocina es muy pequeña." },
        { spanish, "Creo que el tema es demasiado complicada.", "Creo que el tema es demasiado complicado." },
        { spanish, "Las mesas del comedor están sucios.", "Las mesas del comedor están sucias." },
        { spanish, "Los perros que vimos eran grande.", "Los perros que vimos eran grandes." },
        { spanish, "La puerta estaba abierto.", "La puerta estaba abierta." },
        { portuguese, "A minha casa é muito antigo.", "A minha casa é muito antiga." },
        { portuguese, "O jardim ficou bonita.", "O jardim ficou bonito." },
        { portuguese, "As janelas da cozinha estão sujo.", "As janelas da cozinha estão sujas." },
        { portuguese, "A loja estava fechado.", "A loja estava fechada." },
        { franch, "La soupe est trop chaud.", "La soupe est trop chaude." },
        { franch, "Les chemises sont vraiment petit.", "Les chemises sont vraiment petites." },
        { franch, "Le gâteau de ma mère est délicieuse.", "Le gâteau de ma mère est délicieuse." },
        { franch, "Les enfants sont fatigué.", "Les enfants sont fatigués." },
        { spanish, "Los pasteles estaban rico.", "Los pasteles estaban ricos." },
        { franch, "La maison est beau.", "La maison est belle." },
        { franch, "La fenêtre du salon est fermés.", "La fenêtre du salon est fermée." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(predicateAgreed(input, language), expected) << input;
}

// Right sentences: adverbs, nouns and determiners after the verb, a subject of another number than
// the verb, names, nouns whose gender the tables do not know, invariable adjectives.
TEST(PredicateAgreement, LeavesRightSentencesAlone)
{
    const std::pair<WritingLanguage, std::string> cases[] = {
        { spanish, "El banco está muy cerca de aquí." },
        { spanish, "La mitad de los alumnos están cansados." },
        { spanish, "El problema es esta casa." },
        { spanish, "La reunión es mañana por la tarde." },
        { spanish, "Mi hermano es médico y mi hermana es abogada." },
        { spanish, "Los niños están jugando en el parque." },
        { spanish, "La Casa Blanca es famosa." },
        { spanish, "El agua está fría." },
        { portuguese, "O mercado está perto da estação." },
        { portuguese, "Os meninos estão a brincar." },
        { portuguese, "O livro é da minha irmã." },
        { portuguese, "A casa é grande e o jardim é bonito." },
        { franch, "Le vin est frais." },
        { franch, "Ma sœur est médecin." },
        { franch, "La fille est jeune et le garçon est triste." },
        { franch, "La réunion est demain." },
        { franch, "Les billets sont gris." },
        { franch, "La voiture est là." },
    };
    for (const auto& [language, input] : cases)
        EXPECT_EQ(predicateAgreed(input, language), input) << input;
}

// Spanish feminine nouns with a stressed "a" take "el"; everyday feminine nouns that look masculine.
TEST(ArticleGender, NounsOfOneGenderThatTheirEndingHides)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { spanish, "La agua del río.", "El agua del río." },
        { spanish, "Tengo una hambre terrible.", "Tengo un hambre terrible." },
        { spanish, "El agua está fría.", "El agua está fría." },
        { portuguese, "O ponte é antiga.", "A ponte é antiga." },
        { portuguese, "Tenho um bicicleta.", "Tenho uma bicicleta." },
        { spanish, "Compré un bicicleta.", "Compré una bicicleta." },
        { franch, "Il a un nouvelle voiture.", "Il a une nouvelle voiture." },
        { franch, "C'est un petite ville.", "C'est une petite ville." },
        { franch, "Un grand maison.", "Un grand maison." }, // the adjective is no sign
        { franch, "Un livre photo.", "Un livre photo." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, language), expected) << input;
}

// A singular noun subject the tables know, followed at once by a plural verb, takes the singular;
// a German object that opens the sentence and nouns the tables do not know are left alone.
TEST(NounAgreement, ASingularNounSubjectTakesASingularVerb)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { deutsch, "Mein Bruder wohnen in Köln.", "Mein Bruder wohnt in Köln." },
        { deutsch, "Die Firma haben einen neuen Chef.", "Die Firma hat einen neuen Chef." },
        { deutsch, "Das Kind spielen im Garten.", "Das Kind spielt im Garten." },
        { franch, "Ma mère sont en retard.", "Ma mère est en retard." },
        { franch, "Le train ont du retard.", "Le train a du retard." },
        { spanish, "Mi hermana tienen dos hijos.", "Mi hermana tiene dos hijos." },
        { portuguese, "O meu pai estão no escritório.", "O meu pai está no escritório." },
        { portuguese, "A escola têm muitos alunos.", "A escola tem muitos alunos." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(nounAgreed(input, language), expected) << input;

    const std::pair<WritingLanguage, std::string> right[] = {
        { deutsch, "Das Buch haben wir gestern gelesen." },
        { deutsch, "Das Auto kaufen meine Eltern." },
        { deutsch, "Die Lehrer haben frei." },
        { deutsch, "Die Kinder spielen im Garten." },
        { franch, "Mon voisin et moi sommes amis." },
        { franch, "La plupart sont venus." },
        { spanish, "Mi hermano y yo somos altos." },
        { spanish, "El libro que compraron es bueno." },
        { portuguese, "A maioria estão de acordo." },
        { franch, "La cuisine et le salon sont grands." },
        { spanish, "Mi padre y mi madre tienen un coche." },
        { deutsch, "Ich will ausruhen und eine Pause machen." },
    };
    for (const auto& [language, input] : right)
        EXPECT_EQ(nounAgreed(input, language), input) << input;
}

// German articles before a noun of known gender wherever the case leaves one choice.
TEST(ArticleGender, GermanArticlesInsideASentence)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Hast du der Geld gefunden?", "Hast du das Geld gefunden?" },
        { "Wir haben die Auto gewaschen.", "Wir haben das Auto gewaschen." },
        { "Ich sehe die Auto.", "Ich sehe das Auto." }, // "die" is never right before it
        { "Er sucht einen neue Wohnung.", "Er sucht eine neue Wohnung." },
        { "Ich habe keinen Idee.", "Ich habe keine Idee." },
        { "Sie hat ein großer Zimmer.", "Sie hat ein großes Zimmer." },
        { "Wir kaufen kein teurer Auto.", "Wir kaufen kein teures Auto." },
        // Right as written, or a dative the rule cannot tell:
        { "Ich fahre mit der Auto.", "Ich fahre mit der Auto." },
        { "Ich gebe der Kind das Buch.", "Ich gebe der Kind das Buch." },
        { "Sie meinen eine Frau aus Bonn.", "Sie meinen eine Frau aus Bonn." },
        { "Die Fenster der Zimmer sind offen.", "Die Fenster der Zimmer sind offen." },
        { "Er hat einen großen Hund.", "Er hat einen großen Hund." },
        { "Das ist ein schönes Haus.", "Das ist ein schönes Haus." },
        { "Das Haus, der Garten und die Garage.", "Das Haus, der Garten und die Garage." },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, deutsch), expected) << input;
}

// "ein", "kein", "mein", "dein" before a feminine noun, with an adjective in "-e" between or
// none; other genders and strong adjective endings are right.
TEST(ArticleGender, GermanIndefiniteArticlesAgreeWithFeminineNouns)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Das ist ein schöne Geschichte.", "Das ist eine schöne Geschichte." },
        { "Ich habe kein Zeit.", "Ich habe keine Zeit." },
        { "Mein Schwester wohnt hier.", "Meine Schwester wohnt hier." },
        { "Er liest ein alte Zeitung.", "Er liest eine alte Zeitung." },
        { "Ein guter Freund und ein schönes Haus.", "Ein guter Freund und ein schönes Haus." },
        { "Er lädt ein, Frau Meier kommt.", "Er lädt ein, Frau Meier kommt." },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, deutsch), expected) << input;
}

// An adjective in "-a" between "un"/"um" and a feminine noun agrees with the noun, so the article
// is the slip; a masculine noun in "-a" and a noun that is not feminine leave it alone.
TEST(ArticleGender, AFeminineAdjectiveBeforeAFeminineNounAsksForItsArticle)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { spanish, "Vivo en un pequeña casa.", "Vivo en una pequeña casa." },
        { spanish, "Fue un larga semana.", "Fue una larga semana." },
        { portuguese, "Comprei um nova mesa.", "Comprei uma nova mesa." },
        { spanish, "Tengo un día libre.", "Tengo un día libre." },
        { spanish, "Es un problema nuevo.", "Es un problema nuevo." },
        { portuguese, "Um poeta escreveu uma carta.", "Um poeta escreveu uma carta." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, language), expected) << input;
}

// Nouns that are also verb forms change gender only after an indefinite article, which no verb
// follows; after "la" or "a" the word may be a verb with its object pronoun.
TEST(ArticleGender, NounsThatAreAlsoVerbsFollowOnlyIndefiniteArticles)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { spanish, "Tengo un duda y una trabajo nuevo.", "Tengo una duda y un trabajo nuevo." },
        { portuguese, "Fiz um compra e uma passeio.", "Fiz uma compra e um passeio." },
        { franch, "J'ai passé un commande et une appel.", "J'ai passé une commande et un appel." },
        { spanish, "Ella la visita cada día.", "Ella la visita cada día." },
        { portuguese, "Ele a ajuda sempre.", "Ele a ajuda sempre." },
        { franch, "Il la demande en mariage.", "Il la demande en mariage." },
    };
    for (const auto& [language, input, expected] : cases)
        EXPECT_EQ(rules::fixArticleGender(input, language), expected) << input;
}

// The grammar feature applies them together, elision before agreement.
TEST(GrammarRules, ElisionAndNounAgreementReachTheGrammarFeature)
{
    const std::tuple<WritingLanguage, std::string, std::string> cases[] = {
        { franch, "je crois que ils est partis", "Je crois qu'ils sont partis." },
        { spanish, "los perros ladra", "Los perros ladran." },
        { deutsch, "wir haben kein Zeit", "Wir haben keine Zeit." },
    };
    for (const auto& [language, input, expected] : cases) {
        const auto alternatives = rules::grammarAlternatives(input, language, speller());
        ASSERT_FALSE(alternatives.empty()) << input;
        EXPECT_EQ(alternatives.front(), expected) << input;
    }
}

} // namespace
} // namespace lumetta

namespace lumetta {
namespace {

// A rank list on disk, every word accepted, as the spell checker loads one.
FrequencyLexicon lexiconOf(std::string_view lines, WritingLanguage language)
{
    const auto file = std::filesystem::temp_directory_path()
        / ("lumetta-lexicon-" + std::to_string(::getpid()) + "-" + std::string(languageCode(language)));
    std::ofstream(file) << lines;
    auto lexicon = FrequencyLexicon::load(file, language, [](const std::string&) { return true; });
    std::filesystem::remove(file);
    return lexicon;
}

// A word typed with one slip (here two letters swapped) beats a much commoner word that changes a
// consonant no slip explains.
TEST(SpellingRanking, FrequencyDoesNotLiftASkeletonChangeOverASlip)
{
    const auto lexicon = lexiconOf("sieb 54\nseit 4\n", deutsch);
    const auto nearest = lexicon.nearest("siet", 3);
    ASSERT_FALSE(nearest.empty());
    EXPECT_EQ(nearest.front().word, "seit");
}

// A consonant typed two places late is nearer than a word with one letter less.
TEST(SpellingRanking, AMovedConsonantIsOneSlip)
{
    EXPECT_LT(typingCost("patlo", "plato", spanish), 1.0);
    const auto lexicon = lexiconOf("pato 3\nplato 7\n", spanish);
    const auto nearest = lexicon.nearest("patlo", 3);
    ASSERT_FALSE(nearest.empty());
    EXPECT_EQ(nearest.front().word, "plato");
    EXPECT_GT(
        typingCost("jardain", "jardina", franch), typingCost("jardain", "jardin", franch)); // not vowels
}

// German writes only nouns with a capital inside a sentence: a capitalised slip there is a noun,
// not the commoner word the list writes lower-case ("Hasu" is "Haus", not "hast"). At a
// sentence's start the capital says nothing.
TEST(SpellingRanking, AGermanCapitalInsideASentenceAsksForANoun)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Wir wohnen in einem alten Hasu.", "Wir wohnen in einem alten Haus." },
        { "Er hat sich das Bien gebrochen.", "Er hat sich das Bein gebrochen." },
        { "Auf dem Dahc sitzt eine Katze.", "Auf dem Dach sitzt eine Katze." },
        { "Bien ich zu spät?", "Bin ich zu spät?" },
    };
    for (const auto& [typed, meant] : cases)
        EXPECT_EQ(rules::fixSpelling(typed, deutsch, speller()), meant) << typed;
}

// A slip in the last part of a German compound: the first part and the nearest word for the
// rest, when the dictionary knows the whole; nothing when no part is that near.
TEST(SpellingRanking, GermanCompoundsAreRepairedInTheirLastPart)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Sonnenscrim", "Sonnenschirm" },
        { "Autoschlüsl", "Autoschlüssel" },
        { "Geburtstagsgeschnek", "Geburtstagsgeschenk" },
    };
    for (const auto& [typed, meant] : cases) {
        const auto found = speller().corrections(deutsch, typed);
        ASSERT_FALSE(found.empty()) << typed;
        EXPECT_EQ(found.front(), meant) << typed;
    }
    EXPECT_TRUE(speller().corrections(deutsch, "Sonnenqxzvb").empty());
}

// An ellipsis between spaces stands for words left out and keeps its spaces; one that trails off
// is closed up to its word.
TEST(GrammarRules, AFreeStandingEllipsisKeepsItsSpaces)
{
    const std::pair<std::string, std::string> cases[] = {
        { "Pick a size from 1 k, 2 k ... 9 k here.", "Pick a size from 1 k, 2 k ... 9 k here." },
        { "Monday \u2026 Friday are busy.", "Monday \u2026 Friday are busy." },
        { "Well ...", "Well..." },
        { "Hm , I wonder .", "Hm, I wonder." },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(rules::fixGrammar(input, WritingLanguage::english), expected) << input;
}

} // namespace
} // namespace lumetta
