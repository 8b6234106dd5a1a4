#include "backend/writing/grammar/ArticleGender.h"

#include "backend/writing/text/RuleTokens.h"

#include <array>
#include <optional>
#include <span>

namespace lumetta::rules {

using namespace detail;
using namespace std::string_view_literals;

namespace {

// An article and the one it becomes before a noun of the other gender.
struct Swap {
    std::string_view article, other;
};

struct GenderTable {
    // Articles that are wrong before a feminine noun, with their feminine form, and the reverse.
    std::span<const Swap> toFeminine;
    std::span<const Swap> toMasculine;
    std::span<const std::string_view> feminineEndings;
    std::span<const std::string_view> masculineEndings; // endings, or whole nouns
    std::span<const std::string_view> exceptions; // nouns an ending would misjudge
    // The articles that are also object pronouns ("je la partage") or a preposition ("dia a
    // dia"), and the words after which they are.
    std::span<const std::string_view> alsoPronouns;
    std::span<const std::string_view> notAnArticleAfter;
    bool capitalNouns = false; // German: nouns are capitalised, names too
    bool afterCommaIsPronoun = false; // German: ", das" may open a relative clause
};

constexpr std::array frenchToFeminine { Swap { "le", "la" }, Swap { "un", "une" } };
constexpr std::array frenchToMasculine { Swap { "la", "le" }, Swap { "une", "un" } };
constexpr std::array frenchFeminine { "tion"sv, "sion"sv, "ette"sv };
constexpr std::array frenchMasculine { "isme"sv, "ème"sv, "age"sv };
constexpr std::array frenchExceptions { "crème"sv, "page"sv, "image"sv, "plage"sv, "cage"sv, "nage"sv,
    "rage"sv, "squelette"sv };
constexpr std::array frenchPronouns { "je"sv, "tu"sv, "il"sv, "elle"sv, "on"sv, "nous"sv, "vous"sv, "ils"sv,
    "elles"sv, "ne"sv, "me"sv, "te"sv, "se"sv, "qui"sv, "que"sv, "lui"sv, "leur"sv, "en"sv, "y"sv };

constexpr std::array spanishToFeminine { Swap { "el", "la" }, Swap { "un", "una" } };
constexpr std::array spanishToMasculine { Swap { "la", "el" }, Swap { "una", "un" } };
constexpr std::array spanishFeminine { "ción"sv, "sión"sv, "dad"sv, "tad"sv, "tud"sv, "umbre"sv };
constexpr std::array spanishMasculine { "problema"sv, "sistema"sv, "tema"sv, "programa"sv, "clima"sv,
    "idioma"sv, "poema"sv, "dilema"sv, "esquema"sv, "diploma"sv, "síntoma"sv, "enigma"sv, "teorema"sv,
    "panorama"sv, "drama"sv, "día"sv, "mapa"sv, "planeta"sv, "aje"sv };
constexpr std::array spanishPronouns { "yo"sv, "tú"sv, "él"sv, "ella"sv, "usted"sv, "nosotros"sv,
    "nosotras"sv, "vosotros"sv, "ellos"sv, "ellas"sv, "ustedes"sv, "no"sv, "se"sv, "me"sv, "te"sv, "nos"sv,
    "ya"sv, "que"sv };

constexpr std::array portugueseToFeminine { Swap { "o"sv, "a"sv }, Swap { "um"sv, "uma"sv } };
constexpr std::array portugueseToMasculine { Swap { "a"sv, "o"sv }, Swap { "uma"sv, "um"sv } };
constexpr std::array portugueseFeminine { "ção"sv, "são"sv, "dade"sv, "agem"sv };
constexpr std::array portugueseMasculine { "problema"sv, "sistema"sv, "tema"sv, "programa"sv, "clima"sv,
    "idioma"sv, "poema"sv, "dilema"sv, "esquema"sv, "diploma"sv, "dia"sv, "mapa"sv, "planeta"sv };
constexpr std::array portugueseExceptions { "personagem"sv, "selvagem"sv };
constexpr std::array portuguesePronouns { "eu"sv, "tu"sv, "ele"sv, "ela"sv, "você"sv, "nós"sv, "eles"sv,
    "elas"sv, "vocês"sv, "não"sv, "se"sv, "me"sv, "te"sv, "já"sv, "que"sv, "dia"sv, "cara"sv, "frente"sv };

constexpr std::array germanToFeminine { Swap { "das", "die" }, Swap { "ein", "eine" } };
constexpr std::array germanFeminine { "ung"sv, "heit"sv, "keit"sv, "schaft"sv, "tät"sv };

constexpr std::array frenchArticlePronouns { "le"sv, "la"sv };
constexpr std::array spanishArticlePronouns { "la"sv };
constexpr std::array portugueseArticlePronouns { "o"sv, "a"sv };

constexpr GenderTable frenchTable { frenchToFeminine, frenchToMasculine, frenchFeminine, frenchMasculine,
    frenchExceptions, frenchArticlePronouns, frenchPronouns };
constexpr GenderTable spanishTable { spanishToFeminine, spanishToMasculine, spanishFeminine, spanishMasculine,
    {}, spanishArticlePronouns, spanishPronouns };
constexpr GenderTable portugueseTable { portugueseToFeminine, portugueseToMasculine, portugueseFeminine,
    portugueseMasculine, portugueseExceptions, portugueseArticlePronouns, portuguesePronouns };
constexpr GenderTable germanTable { germanToFeminine, {}, germanFeminine, {}, {}, {}, {}, true, true };

const GenderTable* tableFor(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::deutsch:
        return &germanTable;
    case WritingLanguage::franch:
        return &frenchTable;
    case WritingLanguage::spanish:
        return &spanishTable;
    case WritingLanguage::portuguese:
        return &portugueseTable;
    case WritingLanguage::english:
        break;
    }
    return nullptr;
}

bool endsWithAny(std::string_view noun, std::span<const std::string_view> endings)
{
    // An ending must leave a stem: "age" alone is a noun of its own.
    return std::ranges::any_of(endings, [&](std::string_view ending) {
        return noun == ending || (noun.size() > ending.size() + 1 && noun.ends_with(ending));
    });
}

std::optional<std::string_view> swapped(std::span<const Swap> swaps, std::string_view article)
{
    for (const auto& swap : swaps)
        if (swap.article == article)
            return swap.other;
    return std::nullopt;
}

// The article `article` should be before `noun`, if it is not `article`.
std::optional<std::string_view> agreeing(
    const GenderTable& table, std::string_view article, std::string_view noun)
{
    if (contains(table.exceptions, noun))
        return std::nullopt;
    if (const auto feminine = swapped(table.toFeminine, article);
        feminine && endsWithAny(noun, table.feminineEndings))
        return feminine;
    if (const auto masculine = swapped(table.toMasculine, article);
        masculine && endsWithAny(noun, table.masculineEndings))
        return masculine;
    return std::nullopt;
}

} // namespace

std::string fixArticleGender(std::string_view text, WritingLanguage language)
{
    const GenderTable* table = tableFor(language);
    if (!table)
        return std::string(text);
    auto tokens = text::tokenize(text);
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || !isInlineSpace(tokens[i + 1]) || tokens[i + 2].kind != Kind::word)
            continue;
        const Token& nounToken = tokens[i + 2];
        // A capital is a name ("La Paz", "El Salvador"), except on German nouns.
        if (text::startsUpper(nounToken.text) != table->capitalNouns)
            continue;
        const std::string article = normalized(tokens[i].text);
        // An article that may be a pronoun or a preposition: not after a word that makes it one,
        // nor after a capitalised word, which may be a name ("Marie la partage").
        if (contains(table->alsoPronouns, article) && i >= 2 && isInlineSpace(tokens[i - 1])
            && tokens[i - 2].kind == Kind::word
            && (contains(table->notAnArticleAfter, normalized(tokens[i - 2].text))
                || text::startsUpper(tokens[i - 2].text)))
            continue;
        if (table->afterCommaIsPronoun && article == "das" && i >= 1) {
            std::size_t k = i;
            if (isInlineSpace(tokens[k - 1]))
                --k;
            if (k >= 1 && isMark(tokens[k - 1], ","))
                continue;
        }
        if (const auto to = agreeing(*table, article, normalized(nounToken.text)))
            tokens[i].text = text::withCaseOf(tokens[i].text, *to);
    }
    return text::join(tokens);
}

} // namespace lumetta::rules
