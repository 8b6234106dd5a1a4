/*
 * Rewrites a preposition and the article after it as the single fused word each language's Fusion
 * table lists, for spanish, portuguese and franch; any other language gets its input back
 * unchanged. fixFusedArticles tokenizes the text and scans each word, inline space, word triple.
 * It looks the pair up in the table, then asks staysApart whether the words on either side make
 * the article a pronoun or the opener of an infinitive's subject. A pair that fuses overwrites the
 * preposition's token and erases the space and article tokens in place, and the joined tokens are
 * returned.
 */
#include "backend/writing/grammar/FusedArticles.h"

#include "backend/writing/text/RuleTokens.h"

#include <array>
#include <optional>
#include <span>

namespace lumetta::rules {

using namespace detail;
using namespace std::string_view_literals;

namespace {

// One contraction. The preposition is compared after normalization, the article exactly as typed,
// and `fused` replaces both.
struct Fusion {
    std::string_view preposition;
    std::string_view article;
    std::string_view fused;
};

constexpr std::array spanishFusions { Fusion { "a", "el", "al" }, Fusion { "de", "el", "del" } };

// Portuguese fuses "em", "de" and "por" with all four articles, but "a" only with "o" and "os". A
// pair with no entry is never rewritten.
constexpr std::array portugueseFusions { Fusion { "em", "o", "no" }, Fusion { "em", "a", "na" },
    Fusion { "em", "os", "nos" }, Fusion { "em", "as", "nas" }, Fusion { "de", "o", "do" },
    Fusion { "de", "a", "da" }, Fusion { "de", "os", "dos" }, Fusion { "de", "as", "das" },
    Fusion { "a", "o", "ao" }, Fusion { "a", "os", "aos" }, Fusion { "por", "o", "pelo" },
    Fusion { "por", "a", "pela" }, Fusion { "por", "os", "pelos" }, Fusion { "por", "as", "pelas" } };

constexpr std::array frenchFusions { Fusion { "à", "le", "au" }, Fusion { "à", "les", "aux" },
    Fusion { "de", "le", "du" }, Fusion { "de", "les", "des" } };

// Spanish "el" typed for the pronoun "él" is followed by these, or by nothing.
constexpr std::array spanishAfterPronoun { "y"sv, "o"sv, "e"sv, "u"sv, "ni"sv, "que"sv, "también"sv,
    "tampoco"sv, "mismo"sv, "solo"sv, "sólo"sv, "no"sv, "ya"sv, "le"sv, "lo"sv, "la"sv, "se"sv, "me"sv,
    "te"sv, "nos"sv, "pero"sv, "ayer"sv, "hoy"sv, "mañana"sv, "nunca"sv, "siempre"sv };

// Nouns that end like an infinitive, after which the article is still an article.
constexpr std::array frenchNounsLikeInfinitives { "livre"sv, "centre"sv, "théâtre"sv, "titre"sv, "ministre"sv,
    "maire"sv, "père"sv, "frère"sv, "nombre"sv, "membre"sv, "verre"sv, "cadre"sv, "salaire"sv, "dossier"sv,
    "papier"sv, "quartier"sv, "métier"sv, "cahier"sv, "clavier"sv, "panier"sv, "calendrier"sv, "courrier"sv,
    "escalier"sv, "premier"sv, "dernier"sv, "soir"sv, "hiver"sv, "plaisir"sv, "loisir"sv, "désir"sv, "cuir"sv,
    "mer"sv, "fer"sv, "ciel"sv, "monde"sv, "parc"sv, "concert"sv, "docteur"sv, "directeur"sv, "film"sv,
    "train"sv, "marché"sv, "musée"sv, "projet"sv, "problème"sv, "temps"sv, "travail"sv, "bureau"sv };
constexpr std::array portugueseNounsLikeInfinitives { "mar"sv, "lugar"sv, "jantar"sv, "bar"sv, "lar"sv,
    "ar"sv, "par"sv, "olhar"sv, "mulher"sv, "colher"sv, "prazer"sv, "poder"sv, "dever"sv, "elevador"sv,
    "computador"sv, "professor"sv, "senhor"sv, "doutor"sv, "motor"sv, "amor"sv };
// "antes de o filme começar": the article opens the subject of an infinitive and stays apart.
constexpr std::array portugueseBeforeInfinitiveSubject { "antes"sv, "depois"sv, "apesar"sv, "além"sv, "vez"sv,
    "caso"sv, "facto"sv, "fato"sv, "fim"sv, "ponto"sv };
// French object pronouns and adverbs that come between "le" and its infinitive.
constexpr std::array frenchAfterPronoun { "lui"sv, "leur"sv, "y"sv, "en"sv, "bien"sv, "mieux"sv, "mal"sv,
    "plus"sv, "moins"sv, "tout"sv, "jamais"sv, "toujours"sv, "vraiment"sv, "encore"sv, "déjà"sv };

bool endsWithAny(std::string_view word, std::initializer_list<std::string_view> endings)
{
    return std::ranges::any_of(endings, [&](std::string_view e) { return word.ends_with(e); });
}

// The word after token `at`, given only when `at` is an inline space and the token after it a
// word. A mark, a line break or the end of the text gives none, so "a el." is read as the pronoun.
std::optional<std::string_view> nextWord(const std::vector<Token>& tokens, std::size_t at)
{
    if (at + 1 < tokens.size() && isInlineSpace(tokens[at]) && tokens[at + 1].kind == Kind::word)
        return tokens[at + 1].text;
    return std::nullopt;
}

// Whether the article is a pronoun or must stay apart, judged by the words around it.
bool staysApart(WritingLanguage language, std::string_view before, std::optional<std::string_view> after)
{
    if (!after)
        return true; // "a el." closes a clause: the pronoun
    const std::string next = normalized(*after);
    switch (language) {
    case WritingLanguage::spanish:
        // Spanish ignores the preceding word: "de el que" stays, while "de el perro" becomes "del
        // perro".
        return contains(spanishAfterPronoun, next);
    case WritingLanguage::portuguese:
        // "antes de o filme" stays because of "antes". "de o ver" stays because "ver" ends in
        // "er". "de o mar" fuses to "do mar" because "mar" is a listed noun. "de o livro" fuses
        // because "livro" has none of the endings.
        return contains(portugueseBeforeInfinitiveSubject, before)
            || (endsWithAny(next, { "ar", "er", "ir", "or", "ôr" })
                && !contains(portugueseNounsLikeInfinitives, next));
    case WritingLanguage::franch:
        // "de le faire" stays because "faire" ends in "re", and "de le lui dire" because "lui" is
        // listed. "à le livre" becomes "au livre" because "livre" is a listed noun.
        return contains(frenchAfterPronoun, next)
            || (endsWithAny(next, { "er", "ir", "re", "oir" })
                && !contains(frenchNounsLikeInfinitives, next));
    default:
        return true;
    }
}

} // namespace

std::string fixFusedArticles(std::string_view input, WritingLanguage language)
{
    std::span<const Fusion> fusions;
    if (language == WritingLanguage::spanish)
        fusions = spanishFusions;
    else if (language == WritingLanguage::portuguese)
        fusions = portugueseFusions;
    else if (language == WritingLanguage::franch)
        fusions = frenchFusions;
    else
        return std::string(input);

    auto tokens = text::tokenize(input);
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || !isInlineSpace(tokens[i + 1]) || tokens[i + 2].kind != Kind::word)
            continue;
        const std::string& articleText = tokens[i + 2].text;
        if (normalized(articleText) != articleText)
            continue; // a title or a name: "de El País", "à Le Havre"
        // Because the preposition is normalized, a sentence-initial "De el" still matches the "de"
        // entry.
        const std::string preposition = normalized(tokens[i].text);
        const auto fusion = std::ranges::find_if(fusions,
            [&](const Fusion& f) { return f.preposition == preposition && f.article == articleText; });
        if (fusion == fusions.end())
            continue;
        // The nearest earlier word, reached only across inline spaces. Punctuation, a line break
        // or the start of the text leaves it empty, so "antes" is not seen across a comma.
        std::string before;
        for (std::size_t j = i; j-- > 0;)
            if (tokens[j].kind == Kind::word) {
                before = normalized(tokens[j].text);
                break;
            } else if (!isInlineSpace(tokens[j])) {
                break;
            }
        if (staysApart(language, before, nextWord(tokens, i + 3)))
            continue;
        // A preposition that differs from its normalized form gets a capitalised fused word: "De
        // el" gives "Del".
        const bool capital = normalized(tokens[i].text) != tokens[i].text;
        tokens[i].text = capital ? text::capitalized(fusion->fused) : std::string(fusion->fused);
        // Erases the space and the article. The next round starts at the token that followed the
        // article, and since no fused word is itself a listed preposition, it is not matched
        // again.
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
            tokens.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    return text::join(tokens);
}

} // namespace lumetta::rules
