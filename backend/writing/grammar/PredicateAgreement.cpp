/*
 * Makes an adjective after a copula agree in gender and number with a subject that starts with a
 * determiner, for French, Spanish and Portuguese. At each word where detail::opensClause reports a
 * clause start, a listed determiner sets the number. The noun after it, past a Portuguese
 * possessive, gives the gender when isFeminineNoun knows it. A copula of that same number must
 * follow, either directly or after a short preposition or "que" phrase. The adjective after the
 * copula, past up to two degree words, is replaced by a form the dictionary callback confirms.
 * PredicatePass owns one text's tokens, rewrites adjective tokens in place while scanning, then
 * joins them back.
 */
#include "backend/writing/grammar/PredicateAgreement.h"

#include "backend/writing/grammar/ArticleGender.h"
#include "backend/writing/grammar/LanguageTable.h"
#include "backend/writing/text/RuleTokens.h"

#include <array>
#include <optional>
#include <span>

namespace lumetta::rules {

using namespace detail;
using namespace std::string_view_literals;

namespace {

// Word lists for one language. Each span views a constexpr array with static storage, and an empty
// span, as for Spanish and French possessives, matches nothing, so no word is skipped there.
struct PredicateTable {
    std::span<const std::string_view> singularDeterminers;
    std::span<const std::string_view> pluralDeterminers;
    std::span<const std::string_view> possessives; // after an article: "a minha filha"
    std::span<const std::string_view> openers; // a clause starts after these
    std::span<const std::string_view> prepositions; // open a phrase between noun and verb
    std::span<const std::string_view> singularCopulas;
    std::span<const std::string_view> pluralCopulas;
    std::span<const std::string_view> degreeWords; // "muy", "très"
    std::span<const std::string_view> notAdjectives; // determiners, pronouns, adverbs
};

constexpr std::array spanishSingular { "el"sv, "la"sv, "un"sv, "una"sv, "este"sv, "esta"sv, "ese"sv, "esa"sv,
    "aquel"sv, "aquella"sv, "mi"sv, "tu"sv, "su"sv, "nuestro"sv, "nuestra"sv };
constexpr std::array spanishPlural { "los"sv, "las"sv, "unos"sv, "unas"sv, "estos"sv, "estas"sv, "esos"sv,
    "esas"sv, "mis"sv, "tus"sv, "sus"sv, "nuestros"sv, "nuestras"sv };
constexpr std::array spanishOpeners { "y"sv, "pero"sv, "que"sv, "porque"sv, "cuando"sv, "si"sv };
constexpr std::array spanishPrepositions { "de"sv, "del"sv, "con"sv, "en"sv };
constexpr std::array spanishSingularCopulas { "es"sv, "está"sv, "era"sv, "estaba"sv, "fue"sv, "estuvo"sv,
    "será"sv, "estará"sv, "sería"sv, "parece"sv };
constexpr std::array spanishPluralCopulas { "son"sv, "están"sv, "eran"sv, "estaban"sv, "fueron"sv,
    "estuvieron"sv, "serán"sv, "estarán"sv, "serían"sv, "parecen"sv };
constexpr std::array spanishDegree { "muy"sv, "bastante"sv, "demasiado"sv, "tan"sv, "más"sv, "menos"sv,
    "poco"sv, "algo"sv, "realmente"sv, "súper"sv };
// Words that may carry an adjective-like ending but are never rewritten; agreeing rejects them
// before any form is built.
constexpr std::array spanishNotAdjectives { "este"sv, "esta"sv, "esto"sv, "estos"sv, "estas"sv, "ese"sv,
    "esa"sv, "eso"sv, "esos"sv, "esas"sv, "todo"sv, "toda"sv, "todos"sv, "todas"sv, "otro"sv, "otra"sv,
    "otros"sv, "otras"sv, "mucho"sv, "mucha"sv, "muchos"sv, "muchas"sv, "poco"sv, "poca"sv, "pocos"sv,
    "pocas"sv, "tanto"sv, "tanta"sv, "mismo"sv, "misma"sv, "nuestro"sv, "nuestra"sv, "vuestro"sv, "vuestra"sv,
    "suyo"sv, "suya"sv, "mío"sv, "mía"sv, "tuyo"sv, "tuya"sv, "cada"sv, "nada"sv, "cerca"sv, "fuera"sv,
    "encima"sv, "pronto"sv, "solo"sv, "medio"sv, "media"sv, "alguno"sv, "alguna"sv, "ninguno"sv, "ninguna"sv,
    "uno"sv, "una"sv, "unos"sv, "unas"sv, "varios"sv, "varias"sv, "ahora"sv, "hora"sv, "para"sv, "como"sv,
    "arriba"sv, "abajo"sv, "afuera"sv, "adentro"sv, "demasiado"sv, "bastante"sv };

constexpr std::array portugueseSingular { "o"sv, "a"sv, "um"sv, "uma"sv, "este"sv, "esta"sv, "esse"sv,
    "essa"sv, "aquele"sv, "aquela"sv };
constexpr std::array portuguesePlural { "os"sv, "as"sv, "uns"sv, "umas"sv, "estes"sv, "estas"sv, "esses"sv,
    "essas"sv, "aqueles"sv, "aquelas"sv };
constexpr std::array portuguesePossessives { "meu"sv, "minha"sv, "teu"sv, "tua"sv, "seu"sv, "sua"sv,
    "nosso"sv, "nossa"sv, "meus"sv, "minhas"sv, "teus"sv, "tuas"sv, "seus"sv, "suas"sv, "nossos"sv,
    "nossas"sv };
constexpr std::array portugueseOpeners { "e"sv, "mas"sv, "que"sv, "porque"sv, "quando"sv, "se"sv };
constexpr std::array portuguesePrepositions { "de"sv, "do"sv, "da"sv, "dos"sv, "das"sv, "com"sv, "em"sv,
    "no"sv, "na"sv };
constexpr std::array portugueseSingularCopulas { "é"sv, "está"sv, "era"sv, "estava"sv, "foi"sv, "esteve"sv,
    "será"sv, "estará"sv, "fica"sv, "ficou"sv, "ficava"sv, "parece"sv };
constexpr std::array portuguesePluralCopulas { "são"sv, "estão"sv, "eram"sv, "estavam"sv, "foram"sv,
    "estiveram"sv, "serão"sv, "estarão"sv, "ficam"sv, "ficaram"sv, "ficavam"sv, "parecem"sv };
constexpr std::array portugueseDegree { "muito"sv, "bem"sv, "bastante"sv, "demasiado"sv, "tão"sv, "mais"sv,
    "menos"sv, "pouco"sv, "super"sv, "realmente"sv };
constexpr std::array portugueseNotAdjectives { "este"sv, "esta"sv, "isto"sv, "estes"sv, "estas"sv, "esse"sv,
    "essa"sv, "isso"sv, "esses"sv, "essas"sv, "todo"sv, "toda"sv, "todos"sv, "todas"sv, "outro"sv, "outra"sv,
    "outros"sv, "outras"sv, "muito"sv, "muita"sv, "muitos"sv, "muitas"sv, "pouco"sv, "pouca"sv, "poucos"sv,
    "poucas"sv, "tanto"sv, "tanta"sv, "mesmo"sv, "mesma"sv, "nosso"sv, "nossa"sv, "vosso"sv, "vossa"sv,
    "cada"sv, "nada"sv, "cerca"sv, "fora"sv, "perto"sv, "cedo"sv, "logo"sv, "algum"sv, "alguma"sv, "nenhum"sv,
    "nenhuma"sv, "uma"sv, "umas"sv, "vários"sv, "várias"sv, "agora"sv, "hora"sv, "para"sv, "como"sv,
    "demasiado"sv, "bastante"sv, "meio"sv, "meia"sv };

constexpr std::array frenchSingular { "le"sv, "la"sv, "un"sv, "une"sv, "ce"sv, "cet"sv, "cette"sv, "mon"sv,
    "ma"sv, "ton"sv, "ta"sv, "son"sv, "sa"sv, "notre"sv, "votre"sv, "leur"sv };
constexpr std::array frenchPlural { "les"sv, "des"sv, "ces"sv, "mes"sv, "tes"sv, "ses"sv, "nos"sv, "vos"sv,
    "leurs"sv };
constexpr std::array frenchOpeners { "et"sv, "mais"sv, "que"sv, "quand"sv, "si"sv, "car"sv };
constexpr std::array frenchPrepositions { "de"sv, "du"sv, "des"sv, "dans"sv, "en"sv, "sur"sv, "à"sv, "au"sv,
    "avec"sv };
constexpr std::array frenchSingularCopulas { "est"sv, "était"sv, "sera"sv, "serait"sv, "semble"sv, "reste"sv,
    "devient"sv, "paraît"sv };
constexpr std::array frenchPluralCopulas { "sont"sv, "étaient"sv, "seront"sv, "seraient"sv, "semblent"sv,
    "restent"sv, "deviennent"sv };
constexpr std::array frenchDegree { "très"sv, "trop"sv, "assez"sv, "si"sv, "plus"sv, "moins"sv, "vraiment"sv,
    "tellement"sv, "bien"sv, "peu"sv };
constexpr std::array frenchNotAdjectives { "tout"sv, "toute"sv, "tous"sv, "toutes"sv, "même"sv, "mêmes"sv,
    "loin"sv, "près"sv, "ici"sv, "là"sv, "demain"sv, "prêt"sv, "chez"sv, "pour"sv, "sans"sv, "avec"sv,
    "dans"sv, "sur"sv, "sous"sv, "entre"sv, "contre"sv, "vers"sv, "parmi"sv, "plein"sv, "super"sv, "marron"sv,
    "orange"sv, "pas"sv, "plus"sv, "encore"sv, "déjà"sv, "aussi"sv, "enfin"sv };
// Masculine forms whose feminine is not the masculine and an "e" (longest ending first).
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> frenchFeminines { {
    { "beau", "belle" },
    { "nouveau", "nouvelle" },
    { "vieux", "vieille" },
    { "blanc", "blanche" },
    { "long", "longue" },
    { "gentil", "gentille" },
    { "frais", "fraîche" },
    { "doux", "douce" },
    { "eux", "euse" },
    { "if", "ive" },
    { "el", "elle" },
    { "ien", "ienne" },
    { "on", "onne" },
    { "er", "ère" },
} };

// Initialised by position, so each array lands in the PredicateTable field of the same order;
// swapping the two copula lists would compile unnoticed.
constexpr PredicateTable spanishTable { spanishSingular, spanishPlural, {}, spanishOpeners,
    spanishPrepositions, spanishSingularCopulas, spanishPluralCopulas, spanishDegree, spanishNotAdjectives };
constexpr PredicateTable portugueseTable { portugueseSingular, portuguesePlural, portuguesePossessives,
    portugueseOpeners, portuguesePrepositions, portugueseSingularCopulas, portuguesePluralCopulas,
    portugueseDegree, portugueseNotAdjectives };
constexpr PredicateTable frenchTable { frenchSingular, frenchPlural, {}, frenchOpeners, frenchPrepositions,
    frenchSingularCopulas, frenchPluralCopulas, frenchDegree, frenchNotAdjectives };

// Agreement target built in fixFrom: plural comes from the determiner alone, feminine from
// genderOf and may be unknown.
struct Subject {
    std::optional<bool> feminine; // unknown: the adjective keeps the gender typed
    bool plural = false;
};

// A word already ending in "e" is returned as is. Otherwise the first frenchFeminines entry whose
// ending matches replaces that ending: "heureux" matches "eux" and gives "heureuse", "vieux" hits
// its own earlier entry and gives "vieille". Anything else gains an "e", so "content" becomes
// "contente".
std::string frenchFeminine(const std::string& masculine)
{
    if (masculine.ends_with('e'))
        return masculine;
    for (const auto& [from, to] : frenchFeminines)
        if (masculine.ends_with(from))
            return masculine.substr(0, masculine.size() - from.size()) + std::string(to);
    return masculine + "e";
}

// A word ending in "s" or "x" stays as typed, an "eau" ending takes "x" ("beau" -> "beaux"), and
// every other word takes "s".
std::string frenchPluralOf(const std::string& word)
{
    if (word.ends_with('s') || word.ends_with('x'))
        return word;
    if (word.ends_with("eau"))
        return word + "x";
    return word + "s";
}

class PredicatePass {
public:
    // The table and isWord are held by reference, so both must outlive the pass;
    // fixPredicateAgreement only uses it as a temporary inside the call.
    PredicatePass(std::string_view text, WritingLanguage language, const PredicateTable& table,
        const std::function<bool(std::string_view)>& isWord)
        : language_(language)
        , table_(table)
        , isWord_(isWord)
        , tokens_(text::tokenize(text))
    {
    }

    std::string run()
    {
        // Every clause start is tried once, left to right. A rewrite changes only an adjective
        // token's text, never the token count, so later indices stay valid.
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].kind == Kind::word && opensClause(i))
                fixFrom(i);
        return text::join(tokens_);
    }

private:
    std::optional<std::size_t> wordAfter(std::size_t i) const { return detail::wordAfter(tokens_, i); }

    std::string norm(std::size_t i) const { return normalized(tokens_[i].text); }

    bool opensClause(std::size_t i) const { return detail::opensClause(tokens_, i, table_.openers); }

    // A singular noun is looked up as typed. For a plural ending in "s" or "x", first one and then
    // two trailing bytes are cut, provided more than two remain, and the first cut that
    // isFeminineNoun answers wins: "niñas" gives "niña". "flores" reaches "flor" on the second cut
    // when "flore" is unknown. If no cut is known the result is nullopt.
    std::optional<bool> genderOf(const std::string& noun, bool plural) const
    {
        if (!plural)
            return isFeminineNoun(noun, language_);
        for (const std::size_t cut : { 1, 2 })
            if (noun.size() > cut + 2 && (noun.ends_with('s') || noun.ends_with('x')))
                if (const auto gender = isFeminineNoun(noun.substr(0, noun.size() - cut), language_))
                    return gender;
        return std::nullopt;
    }

    // Only copulas of the requested number match, so the copula itself is never changed; just the
    // adjective after it is.
    bool isCopula(std::size_t i, bool plural) const
    {
        return contains(plural ? table_.pluralCopulas : table_.singularCopulas, norm(i));
    }

    // The copula after the subject's noun, past a short phrase that belongs to the noun.
    std::optional<std::size_t> copulaAfter(std::size_t noun, bool plural) const
    {
        // A matching copula right after the noun is taken at once, as in "Los niños son".
        auto next = wordAfter(noun);
        if (!next)
            return std::nullopt;
        if (isCopula(*next, plural))
            return next;
        // Otherwise the noun may carry a phrase only when the next word is a preposition or "que";
        // any other word ends the search with nothing.
        const std::string opener = norm(*next);
        if (!contains(table_.prepositions, opener) && opener != "que")
            return std::nullopt;
        // Up to four words past the opener are scanned. A matching copula directly after the
        // opener (words == 0) is refused. A copula of the other number disagrees with the subject,
        // so the search stops without a result.
        for (int words = 0; words < 4; ++words) {
            next = wordAfter(*next);
            if (!next)
                return std::nullopt;
            if (isCopula(*next, plural))
                return words > 0 ? next : std::nullopt;
            if (isCopula(*next, !plural))
                return std::nullopt;
        }
        return std::nullopt;
    }

    // The form of `adjective` that agrees with the subject, or empty when it is already right or
    // no sure form exists.
    std::string agreeing(const std::string& adjective, Subject subject) const
    {
        // Words shorter than four bytes, listed non-adjectives and words the dictionary does not
        // know are left as typed.
        if (adjective.size() < 4 || contains(table_.notAdjectives, adjective) || !isWord_(adjective))
            return {};
        std::string wanted;
        if (language_ == WritingLanguage::franch) {
            wanted = frenchAgreeing(adjective, subject);
        } else {
            static constexpr std::array endings { "os"sv, "as"sv, "es"sv, "o"sv, "a"sv, "e"sv };
            const auto ending
                = std::ranges::find_if(endings, [&](std::string_view e) { return adjective.ends_with(e); });
            // An adjective with none of these endings, such as "feliz", gets no Spanish or
            // Portuguese form.
            if (ending == endings.end())
                return {};
            const std::string stem = adjective.substr(0, adjective.size() - ending->size());
            if (ending->starts_with('e')) {
                wanted = stem + (subject.plural ? "es" : "e"); // "grande", "grandes": number only
            } else {
                // With the noun's gender unknown, the adjective keeps its own gender, so an "a"
                // ending stays feminine. Example: in "Las niñas son cansados", if "niña" is
                // feminine, the "os" ending leaves the stem "cansad", and the result is "cansada"
                // + "s" = "cansadas".
                const bool feminine = subject.feminine.value_or(ending->starts_with('a'));
                wanted = stem + (feminine ? "a" : "o") + (subject.plural ? "s" : "");
                // A noun used as the predicate ("es médico") has no other forms to agree with.
                if (!isWord_(stem + (feminine ? "o" : "a")))
                    return {};
            }
        }
        // A built form that is empty, unchanged or unknown to the dictionary is dropped, so only
        // confirmed words are written back.
        if (wanted.empty() || wanted == adjective || !isWord_(wanted))
            return {};
        return wanted;
    }

    std::string frenchAgreeing(const std::string& adjective, Subject subject) const
    {
        if (adjective.ends_with("eur") || isFeminineNoun(adjective, language_).has_value())
            return {}; // a noun as the predicate: "Ma sœur est médecin"
        // The masculine singular: the word itself, or, for a plural after a letter that takes a
        // plain "s", the word without it ("frais", "gris" are singular).
        std::string masculine = adjective;
        // A trailing "s" is removed only from words longer than four bytes whose stem ends in a
        // listed letter or in the two-byte sequence compared, and whose stem the dictionary knows.
        // So "grands" gives "grand", while "frais" keeps its "s" because "i" is not listed and
        // "gris" is too short.
        if (adjective.ends_with('s') && adjective.size() > 4) {
            const std::string bare = adjective.substr(0, adjective.size() - 1);
            static constexpr std::string_view pluralAfter = "etdrlnc";
            const std::string_view lastTwo = std::string_view(bare).substr(bare.size() - 2);
            if ((pluralAfter.find(bare.back()) != std::string_view::npos || lastTwo == "\xC3\xA9")
                && isWord_(bare))
                masculine = bare;
        }
        // Only the feminine of a masculine typed, never the reverse: "jeune" is not "jeun" + "e".
        std::string form = masculine;
        // A masculine or unknown subject keeps the masculine. A feminine one takes
        // frenchFeminine's form, which must be a known word whenever it differs. Example: in "Les
        // filles sont content", if "fille" is feminine, the result is "contente" and then
        // "contentes".
        if (subject.feminine.value_or(false)) {
            form = frenchFeminine(masculine);
            if (form != masculine && !isWord_(form))
                return {};
        }
        return subject.plural ? frenchPluralOf(form) : form;
    }

    void fixFrom(std::size_t i)
    {
        const std::string determiner = norm(i);
        // Only a listed determiner starts a subject, and which list it is in alone decides the
        // number.
        const bool singular = contains(table_.singularDeterminers, determiner);
        if (!singular && !contains(table_.pluralDeterminers, determiner))
            return;
        auto noun = wordAfter(i);
        // A Portuguese possessive can stand between article and noun ("a minha filha"), so exactly
        // one such word is stepped over.
        if (noun && contains(table_.possessives, norm(*noun)))
            noun = wordAfter(*noun);
        // A missing noun or one typed with a capital ends the attempt.
        if (!noun || text::startsUpper(tokens_[*noun].text))
            return;
        // A noun of unknown gender still tells the number: "Les enfants sont fatigué".
        const auto feminine = genderOf(norm(*noun), !singular);
        const auto copula = copulaAfter(*noun, !singular);
        if (!copula)
            return;
        auto adjective = wordAfter(*copula);
        // At most two degree words are stepped over, so in "son muy muy cansados" the adjective
        // reached is "cansados".
        for (int skipped = 0; adjective && skipped < 2 && contains(table_.degreeWords, norm(*adjective));
             ++skipped)
            adjective = wordAfter(*adjective);
        if (!adjective || text::startsUpper(tokens_[*adjective].text))
            return;
        // An empty result means no change. Otherwise only the adjective token's text is replaced,
        // with withCaseOf given both the typed text and the new form.
        const std::string wanted = agreeing(norm(*adjective), { feminine, !singular });
        if (!wanted.empty())
            tokens_[*adjective].text = text::withCaseOf(tokens_[*adjective].text, wanted);
    }

    WritingLanguage language_;
    const PredicateTable& table_;
    const std::function<bool(std::string_view)>& isWord_;
    std::vector<Token> tokens_;
};

// German and English get no table, and fixPredicateAgreement then returns the text unchanged.
const PredicateTable* tableFor(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::franch:
        return &frenchTable;
    case WritingLanguage::spanish:
        return &spanishTable;
    case WritingLanguage::portuguese:
        return &portugueseTable;
    case WritingLanguage::deutsch:
    case WritingLanguage::english:
        break;
    }
    return nullptr;
}

} // namespace

std::string fixPredicateAgreement(
    std::string_view text, WritingLanguage language, const std::function<bool(std::string_view)>& isWord)
{
    const PredicateTable* table = tableFor(language);
    if (!table)
        return std::string(text);
    return PredicatePass(text, language, *table, isWord).run();
}

} // namespace lumetta::rules
