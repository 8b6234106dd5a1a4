/*
 * Corrects the number of a verb after a noun subject, for the languages languageTable maps to a
 * NounTable; English is returned unchanged. NounAgreementPass tokenizes once and runs two checks
 * on the same tokens at each word that detail::opensClause accepts with the table's openers.
 * fixFrom turns a singular verb after a plural noun phrase into its plural. fixSingularFrom turns
 * a plural verb after a singular noun phrase of known gender into its singular. New forms come
 * from thirdPluralOf and thirdSingularOf or from regular endings, are written only when isWord
 * accepts a guessed one, and keep the old token's case.
 */
#include "backend/writing/grammar/NounAgreement.h"

#include "backend/writing/grammar/AgreementRules.h"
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

// One language's word lists. An empty span switches its step off, so German skips quantifiers,
// possessives, clitics and time nouns, and only Portuguese looks past a possessive in fixFrom.
struct NounTable {
    std::span<const std::string_view> determiners; // plural only ("los", "mes", "meine")
    std::span<const std::string_view> singularDeterminers; // singular only, or with a noun that tells
    std::span<const std::string_view> quantifiers; // before a determiner: "todos los", "tous les"
    std::span<const std::string_view> possessives; // after an article: "os meus pais"
    std::span<const std::string_view> openers; // a clause starts after these
    std::span<const std::string_view> clitics; // may stand between subject and verb
    std::span<const std::string_view> notVerbs; // function words that would look like verbs
    std::span<const std::string_view> timeNouns; // "Los lunes trabaja": the noun is no subject
};

// Numbers from two up count as plural determiners, like the plural articles and possessives.
constexpr std::array spanishDeterminers { "los"sv, "las"sv, "unos"sv, "unas"sv, "mis"sv, "tus"sv, "sus"sv,
    "nuestros"sv, "nuestras"sv, "vuestros"sv, "vuestras"sv, "estos"sv, "estas"sv, "esos"sv, "esas"sv,
    "aquellos"sv, "aquellas"sv, "muchos"sv, "muchas"sv, "varios"sv, "varias"sv, "algunos"sv, "algunas"sv,
    "ambos"sv, "ambas"sv, "dos"sv, "tres"sv, "cuatro"sv, "cinco"sv };
constexpr std::array spanishSingular { "el"sv, "la"sv, "un"sv, "una"sv, "mi"sv, "tu"sv, "su"sv, "este"sv,
    "esta"sv, "ese"sv, "esa"sv, "nuestro"sv, "nuestra"sv };
constexpr std::array spanishQuantifiers { "todos"sv, "todas"sv };
constexpr std::array spanishOpeners { "y"sv, "e"sv, "pero"sv, "que"sv, "porque"sv, "cuando"sv, "si"sv };
constexpr std::array spanishClitics { "se"sv, "le"sv, "les"sv, "lo"sv, "la"sv, "me"sv, "te"sv, "nos"sv,
    "no"sv };
// Function words spelled like verb forms. pluralVerb and singularVerb refuse them, so "para" never
// becomes "paran".
constexpr std::array spanishNotVerbs { "para"sv, "sobre"sv, "entre"sv, "contra"sv, "ante"sv, "bajo"sv,
    "tras"sv, "siempre"sv, "nunca"sv, "mientras"sv, "como"sv, "donde"sv, "cuando"sv, "que"sv, "de"sv, "se"sv,
    "le"sv, "la"sv, "me"sv, "te"sv, "ya"sv, "esta"sv, "este"sv, "ese"sv, "esa"sv, "una"sv, "toda"sv, "cada"sv,
    "otra"sv, "otro"sv, "nada"sv, "muy"sv, "hoy"sv, "ahora"sv, "aquí"sv, "allí"sv, "casi"sv, "solo"sv,
    "sola"sv, "también"sv, "tampoco"sv, "durante"sv, "excepto"sv, "incluso"sv };
// Plural nouns that open a time phrase. isPluralNoun rejects them, so the verb after them stays as
// typed.
constexpr std::array spanishTimeNouns { "lunes"sv, "martes"sv, "miércoles"sv, "jueves"sv, "viernes"sv,
    "sábados"sv, "domingos"sv, "días"sv, "noches"sv, "mañanas"sv, "tardes"sv, "semanas"sv, "meses"sv,
    "años"sv, "horas"sv, "veces"sv, "fines"sv };

constexpr std::array portugueseDeterminers { "os"sv, "as"sv, "uns"sv, "umas"sv, "meus"sv, "minhas"sv,
    "teus"sv, "tuas"sv, "seus"sv, "suas"sv, "nossos"sv, "nossas"sv, "vossos"sv, "vossas"sv, "estes"sv,
    "estas"sv, "esses"sv, "essas"sv, "aqueles"sv, "aquelas"sv, "muitos"sv, "muitas"sv, "vários"sv, "várias"sv,
    "alguns"sv, "algumas"sv, "ambos"sv, "ambas"sv, "dois"sv, "duas"sv, "três"sv };
constexpr std::array portugueseSingular { "o"sv, "a"sv, "um"sv, "uma"sv, "este"sv, "esta"sv, "esse"sv,
    "essa"sv };
constexpr std::array portugueseQuantifiers { "todos"sv, "todas"sv };
// These may stand between article and noun: the plural ones in fixFrom ("os meus pais"), the
// singular ones below in fixSingularFrom ("o meu pai").
constexpr std::array portuguesePossessives { "meus"sv, "minhas"sv, "teus"sv, "tuas"sv, "seus"sv, "suas"sv,
    "nossos"sv, "nossas"sv, "vossos"sv, "vossas"sv };
constexpr std::array portugueseSingularPossessives { "meu"sv, "minha"sv, "teu"sv, "tua"sv, "seu"sv, "sua"sv,
    "nosso"sv, "nossa"sv };
constexpr std::array portugueseOpeners { "e"sv, "mas"sv, "que"sv, "porque"sv, "quando"sv, "se"sv };
constexpr std::array portugueseClitics { "se"sv, "lhe"sv, "lhes"sv, "o"sv, "a"sv, "me"sv, "te"sv, "nos"sv,
    "não"sv };
constexpr std::array portugueseNotVerbs { "para"sv, "sobre"sv, "entre"sv, "contra"sv, "perante"sv, "sempre"sv,
    "nunca"sv, "enquanto"sv, "como"sv, "onde"sv, "quando"sv, "que"sv, "de"sv, "se"sv, "me"sv, "te"sv, "já"sv,
    "esta"sv, "este"sv, "essa"sv, "esse"sv, "uma"sv, "toda"sv, "cada"sv, "outra"sv, "outro"sv, "nada"sv,
    "muito"sv, "hoje"sv, "agora"sv, "aqui"sv, "ali"sv, "quase"sv, "só"sv, "também"sv, "durante"sv, "exceto"sv,
    "até"sv, "ainda"sv, "a"sv, "e"sv, "o"sv };
constexpr std::array portugueseTimeNouns { "segundas"sv, "terças"sv, "quartas"sv, "quintas"sv, "sextas"sv,
    "sábados"sv, "domingos"sv, "dias"sv, "noites"sv, "manhãs"sv, "tardes"sv, "semanas"sv, "meses"sv, "anos"sv,
    "horas"sv, "vezes"sv, "fins"sv };

constexpr std::array frenchDeterminers { "les"sv, "des"sv, "mes"sv, "tes"sv, "ses"sv, "nos"sv, "vos"sv,
    "leurs"sv, "ces"sv, "plusieurs"sv, "quelques"sv, "deux"sv, "trois"sv, "quatre"sv, "cinq"sv };
constexpr std::array frenchSingular { "le"sv, "la"sv, "un"sv, "une"sv, "mon"sv, "ma"sv, "ton"sv, "ta"sv,
    "son"sv, "sa"sv, "notre"sv, "votre"sv, "ce"sv, "cet"sv, "cette"sv };
constexpr std::array frenchQuantifiers { "tous"sv, "toutes"sv };
constexpr std::array frenchOpeners { "et"sv, "mais"sv, "que"sv, "quand"sv, "si"sv, "car"sv };
constexpr std::array frenchClitics { "ne"sv, "se"sv, "le"sv, "la"sv, "les"sv, "lui"sv, "leur"sv, "y"sv,
    "en"sv, "me"sv, "te"sv, "nous"sv, "vous"sv };
constexpr std::array frenchNotVerbs { "comme"sv, "entre"sv, "contre"sv, "même"sv, "que"sv, "de"sv, "le"sv,
    "ce"sv, "une"sv, "elle"sv, "se"sv, "me"sv, "te"sv, "ne"sv, "quelque"sv, "chaque"sv, "notre"sv, "votre"sv,
    "leur"sv, "autre"sv, "presque"sv, "lorsque"sv, "puisque"sv, "encore"sv, "ensemble"sv, "parfois"sv,
    "toujours"sv, "jamais"sv, "aussi"sv, "très"sv, "trop"sv, "bien"sv, "seule"sv };
constexpr std::array frenchTimeNouns { "lundis"sv, "mardis"sv, "mercredis"sv, "jeudis"sv, "vendredis"sv,
    "samedis"sv, "dimanches"sv, "jours"sv, "soirs"sv, "matins"sv, "fois"sv };

// German "die" and "meine" are feminine singular too, so the noun must tell its number.
constexpr std::array germanDeterminers { "die"sv, "meine"sv, "deine"sv, "seine"sv, "ihre"sv, "unsere"sv,
    "eure"sv, "diese"sv, "alle"sv, "viele"sv, "einige"sv, "manche"sv, "beide"sv, "zwei"sv, "drei"sv, "vier"sv,
    "fünf"sv };
// Their gender must match the noun's: "die Lehrerin", "das Kind", "mein Bruder".
constexpr std::array germanFeminineSingular { "die"sv, "eine"sv, "meine"sv, "deine"sv, "seine"sv, "unsere"sv,
    "eure"sv, "diese"sv };
constexpr std::array germanOtherSingular { "der"sv, "das"sv, "ein"sv, "mein"sv, "dein"sv, "sein"sv, "unser"sv,
    "euer"sv, "dieser"sv, "dieses"sv };
// The union of the feminine and other singular lists. fixSingularFrom accepts any of these, and
// isKnownSingular then checks which list the noun's article requires.
constexpr std::array germanSingular { "die"sv, "eine"sv, "meine"sv, "deine"sv, "seine"sv, "unsere"sv,
    "eure"sv, "diese"sv, "der"sv, "das"sv, "ein"sv, "mein"sv, "dein"sv, "sein"sv, "unser"sv, "euer"sv,
    "dieser"sv, "dieses"sv };
constexpr std::array germanOpeners { "und"sv, "aber"sv, "oder"sv };
// German function words, most of them ending in "t", the ending that pluralVerb's German rule
// rewrites.
constexpr std::array germanNotVerbs { "nicht"sv, "jetzt"sv, "erst"sv, "selbst"sv, "fast"sv, "bereits"sv,
    "meist"sv, "oft"sv, "gut"sv, "recht"sv, "dort"sv, "heut"sv, "seit"sv, "mit"sv, "statt"sv, "bitte"sv,
    "zuerst"sv, "zuletzt"sv, "sonst"sv, "längst"sv };
// Plurals the ending does not show; masculine and neuter nouns after "die" are plural anyway.
constexpr std::array germanPlurals { "Kinder"sv, "Leute"sv, "Eltern"sv, "Geschwister"sv, "Freunde"sv,
    "Männer"sv, "Bücher"sv, "Häuser"sv, "Länder"sv, "Bilder"sv, "Kleider"sv, "Lieder"sv, "Eier"sv, "Hunde"sv,
    "Tage"sv, "Jahre"sv, "Schuhe"sv, "Tiere"sv, "Brüder"sv, "Väter"sv, "Mütter"sv, "Töchter"sv, "Söhne"sv,
    "Gäste"sv, "Äpfel"sv, "Züge"sv, "Busse"sv, "Schüler"sv, "Lehrer"sv, "Kollegen"sv, "Nachbarn"sv };
// Matched only on nouns longer than the ending plus one letter: "Lehrerinnen" qualifies.
constexpr std::array germanPluralEndings { "innen"sv, "ungen"sv, "heiten"sv, "keiten"sv, "schaften"sv,
    "täten"sv };
// A subject pronoun right after the verb marks the noun before the verb as its object.
constexpr std::array germanSubjects { "ich"sv, "du"sv, "er"sv, "sie"sv, "es"sv, "man"sv, "wir"sv, "ihr"sv };

constexpr NounTable spanishTable { spanishDeterminers, spanishSingular, spanishQuantifiers, {},
    spanishOpeners, spanishClitics, spanishNotVerbs, spanishTimeNouns };
constexpr NounTable portugueseTable { portugueseDeterminers, portugueseSingular, portugueseQuantifiers,
    portuguesePossessives, portugueseOpeners, portugueseClitics, portugueseNotVerbs, portugueseTimeNouns };
constexpr NounTable frenchTable { frenchDeterminers, frenchSingular, frenchQuantifiers, {}, frenchOpeners,
    frenchClitics, frenchNotVerbs, frenchTimeNouns };
constexpr NounTable germanTable { germanDeterminers, germanSingular, {}, {}, germanOpeners, {},
    germanNotVerbs, {} };

const NounTable* tableFor(WritingLanguage language)
{
    return languageTable(language, germanTable, frenchTable, spanishTable, portugueseTable);
}

// Edits verb tokens of its own tokenized copy in place. table_ and isWord_ are references, valid
// because fixNounAgreement builds and runs the pass in one expression.
class NounAgreementPass {
public:
    NounAgreementPass(std::string_view text, WritingLanguage language, const NounTable& table,
        const std::function<bool(std::string_view)>& isWord)
        : language_(language)
        , table_(table)
        , isWord_(isWord)
        , tokens_(text::tokenize(text))
    {
    }

    std::string run()
    {
        // In German, "die", "meine" and similar are both plural and singular determiners, so both
        // checks may act at the same opener, fixFrom first.
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].kind == Kind::word && opensClause(i)) {
                fixFrom(i);
                fixSingularFrom(i);
            }
        return text::join(tokens_);
    }

private:
    std::optional<std::size_t> wordAfter(std::size_t i) const { return detail::wordAfter(tokens_, i); }

    // The verb after a subject noun, past at most two clitics ("se", "lo"); none when the word
    // there has a capital (a name or a German noun, no verb).
    std::optional<std::size_t> verbAfter(std::size_t noun) const
    {
        auto verb = wordAfter(noun);
        // Up to two clitics are skipped. In "Las niñas no se lava" the verb found is "lava", which
        // fixFrom may make "lavan".
        for (int skipped = 0; verb && skipped < 2 && contains(table_.clitics, norm(*verb)); ++skipped)
            verb = wordAfter(*verb);
        if (!verb || text::startsUpper(tokens_[*verb].text))
            return std::nullopt;
        return verb;
    }

    std::string norm(std::size_t i) const { return normalized(tokens_[i].text); }

    bool opensClause(std::size_t i) const { return detail::opensClause(tokens_, i, table_.openers); }

    bool isPluralNoun(const std::string& written) const
    {
        // German nouns are capitalised, so a lower-case or all-capital word is never a plural
        // here. A plural is a listed form, a masculine or neuter noun with an ending its plural
        // shares, or a noun with a plural-only ending.
        if (language_ == WritingLanguage::deutsch) {
            if (!text::startsUpper(written) || text::isAllUpper(written))
                return false;
            // A masculine or neuter noun after "die" is plural only where its plural looks like
            // it ("die Lehrer"); "Die Haus ist" has the wrong article instead.
            static constexpr std::array likeSingular { "er"sv, "el"sv, "en"sv, "chen"sv, "lein"sv };
            const bool pluralLikeSingular = isGermanMasculineOrNeuter(written)
                && std::ranges::any_of(
                    likeSingular, [&](std::string_view e) { return written.ends_with(e); });
            return contains(germanPlurals, written) || pluralLikeSingular
                || std::ranges::any_of(germanPluralEndings, [&](std::string_view e) {
                       return written.size() > e.size() + 1 && written.ends_with(e);
                   });
        }
        if (text::startsUpper(written))
            return false; // a name: "Los Ángeles"
        const std::string noun = normalized(written);
        // Elsewhere a plural ends in "s", or "x" for French ("chevaux"). It must have at least
        // three letters, not be a time noun, and be known to the speller: "perros" passes, "lunes"
        // does not.
        const bool pluralEnding
            = noun.ends_with('s') || (language_ == WritingLanguage::franch && noun.ends_with('x'));
        return noun.size() >= 3 && pluralEnding && !contains(table_.timeNouns, noun) && isWord_(noun);
    }

    // The plural of a singular verb form, or empty.
    std::string pluralVerb(const std::string& verb) const
    {
        // One-letter words, listed function words and words the speller does not know get no
        // plural.
        if (verb.size() < 2 || contains(table_.notVerbs, verb) || !isWord_(verb))
            return {};
        // An irregular form from thirdPluralOf is returned as is, without the speller check.
        if (const auto form = thirdPluralOf(verb, language_); !form.empty())
            return std::string(form);
        std::string regular;
        // Regular plurals: Spanish "come" to "comen", Portuguese "come" to "comem", French "mange"
        // to "mangent". German drops the "t" of "arbeitet" and adds "n" ("arbeiten"), and turns
        // "spielt" into "spielen". "-st" forms and short words are left alone.
        switch (language_) {
        case WritingLanguage::spanish:
            if (verb.ends_with('a') || verb.ends_with('e'))
                regular = verb + "n";
            break;
        case WritingLanguage::portuguese:
            if (verb.ends_with('a') || verb.ends_with('e'))
                regular = verb + "m";
            break;
        case WritingLanguage::franch:
            if (verb.ends_with('e'))
                regular = verb + "nt";
            break;
        case WritingLanguage::deutsch:
            if (verb.ends_with("et") && verb.size() > 4)
                regular = verb.substr(0, verb.size() - 1) + "n";
            else if (verb.ends_with('t') && !verb.ends_with("st") && verb.size() > 3)
                regular = verb.substr(0, verb.size() - 1) + "en";
            break;
        case WritingLanguage::english:
            break;
        }
        // A regular guess is kept only if the speller knows it.
        return !regular.empty() && isWord_(regular) ? regular : std::string();
    }

    void fixFrom(std::size_t i)
    {
        std::size_t at = i;
        if (contains(table_.quantifiers, norm(at))) {
            const auto next = wordAfter(at);
            if (!next)
                return;
            at = *next;
        }
        if (!contains(table_.determiners, norm(at)))
            return;
        auto noun = wordAfter(at);
        if (noun && contains(table_.possessives, norm(*noun)))
            noun = wordAfter(*noun);
        if (!noun || !isPluralNoun(tokens_[*noun].text))
            return;
        const auto verb = verbAfter(*noun);
        if (!verb)
            return;
        if (language_ == WritingLanguage::deutsch) {
            const auto after = wordAfter(*verb);
            if (after && contains(germanSubjects, norm(*after)))
                return; // "Die Kinder sieht er nicht": the noun is the object
        }
        // An elided object or "ne" stays on the verb: "n'aime" -> "n'aiment".
        const std::string written = norm(*verb);
        // `head` is the normalized verb up to and including its first straight apostrophe ("n'" in
        // "n'aime"). Only the rest is pluralized.
        const auto apostrophe = written.find('\'');
        const std::string head
            = apostrophe == std::string::npos ? std::string() : written.substr(0, apostrophe + 1);
        const std::string plural = pluralVerb(written.substr(head.size()));
        if (plural.empty())
            return;
        const std::string& original = tokens_[*verb].text;
        // The typed text is cut after its own apostrophe, straight or curly, so the prefix stays
        // exactly as typed. Only the verb part takes the new form, in its old case.
        const std::size_t cut = head.empty() ? 0 : afterApostrophe(original);
        tokens_[*verb].text = original.substr(0, cut) + text::withCaseOf(original.substr(cut), plural);
    }

    // Whether a singular determiner and the noun after it are a singular noun phrase the tables
    // know: its gender known, and in German the determiner's gender the noun's.
    bool isKnownSingular(const std::string& determiner, const std::string& written) const
    {
        if (language_ == WritingLanguage::deutsch) {
            if (!text::startsUpper(written) || text::isAllUpper(written))
                return false;
            const auto article = germanArticle(written);
            if (!article)
                return false;
            // The noun's article from germanArticle picks the list the determiner must be in: the
            // feminine one when the article is "die", the other one otherwise. "mein" before a
            // noun whose article is "die" is not accepted.
            return *article == "die" ? contains(germanFeminineSingular, determiner)
                                     : contains(germanOtherSingular, determiner);
        }
        // In the other languages the noun must be lower-case, and isFeminineNoun must know its
        // gender.
        return !text::startsUpper(written) && isFeminineNoun(normalized(written), language_).has_value();
    }

    // "X et le remplissage sont", "und eine Warnung ausgeben": after a coordinator the noun may
    // be the last of several subjects, or of an infinitive's objects. A German clause after a
    // comma may be a subordinate or infinitive one, whose verb comes last.
    bool mayEndACompoundSubject(std::size_t i) const
    {
        static constexpr std::array coordinators { "et"sv, "ou"sv, "mais"sv, "y"sv, "e"sv, "o"sv, "u"sv,
            "ni"sv, "pero"sv, "mas"sv, "und"sv, "oder"sv, "aber"sv, "sowie"sv };
        // Steps back over one inline space to the token before the determiner. The start of the
        // text or a line break there means nothing precedes it.
        std::size_t k = i;
        if (k > 0 && isInlineSpace(tokens_[k - 1]))
            --k;
        if (k == 0 || isLineBreak(tokens_[k - 1]))
            return false;
        const Token& before = tokens_[k - 1];
        // In German anything but a sentence terminator counts, so fixSingularFrom acts only at the
        // text start, after a line break or after a terminator.
        if (language_ == WritingLanguage::deutsch)
            return !isTerminator(before);
        // Elsewhere only a coordinating word right before the determiner counts, so "X et le
        // remplissage sont" keeps "sont".
        return before.kind == Kind::word && contains(coordinators, normalized(before.text));
    }

    // The singular of a plural verb form, or empty.
    std::string singularVerb(const std::string& verb) const
    {
        if (verb.size() < 2 || contains(table_.notVerbs, verb) || !isWord_(verb))
            return {};
        // Apart from the German rule below, a verb with no irregular singular stays unchanged.
        if (const auto form = thirdSingularOf(verb, language_); !form.empty())
            return std::string(form);
        // German regular verbs: "arbeiten" -> "arbeitet", "spielen" -> "spielt".
        if (language_ != WritingLanguage::deutsch || !verb.ends_with("en") || verb.size() < 5)
            return {};
        const std::string stem = verb.substr(0, verb.size() - 2);
        // The stem's last letter decides: t or d takes "et", so "reden" gives "redet".
        const std::string regular = stem + (stem.ends_with('t') || stem.ends_with('d') ? "et" : "t");
        return isWord_(regular) ? regular : std::string();
    }

    // "Meine Schwester arbeiten" -> "arbeitet", "Mon voisin ont" -> "a": a singular noun subject
    // the tables know, followed at once by the plural of a verb.
    void fixSingularFrom(std::size_t i)
    {
        const std::string determiner = norm(i);
        if (!contains(table_.singularDeterminers, determiner) || mayEndACompoundSubject(i))
            return;
        auto noun = wordAfter(i);
        // In "o meu pai" the noun checked is "pai", past the singular possessive.
        if (noun && language_ == WritingLanguage::portuguese
            && contains(portugueseSingularPossessives, norm(*noun)))
            noun = wordAfter(*noun);
        if (!noun || !isKnownSingular(determiner, tokens_[*noun].text))
            return;
        const auto verb = verbAfter(*noun);
        if (!verb)
            return;
        if (language_ == WritingLanguage::deutsch) {
            // "Das Buch haben wir gelesen", "Das Auto kaufen meine Eltern": an object first.
            const auto after = wordAfter(*verb);
            if (after
                && (contains(germanSubjects, norm(*after)) || contains(germanDeterminers, norm(*after))
                    || contains(germanSingular, norm(*after)) || text::startsUpper(tokens_[*after].text)))
                return;
        }
        // Only the verb's token changes, and it keeps its case. A verb with no known singular
        // stays as typed.
        const std::string singular = singularVerb(norm(*verb));
        if (!singular.empty())
            tokens_[*verb].text = text::withCaseOf(tokens_[*verb].text, singular);
    }

    // The offset just past the first apostrophe. A straight one adds 1 and a curly U+2019 adds 3,
    // its UTF-8 length; whichever comes first wins, and 0 means there is none.
    static std::size_t afterApostrophe(std::string_view word)
    {
        const auto plain = word.find('\'');
        const auto curly = word.find("\u2019");
        if (curly < plain)
            return curly + 3;
        return plain == std::string_view::npos ? 0 : plain + 1;
    }

    WritingLanguage language_;
    const NounTable& table_;
    const std::function<bool(std::string_view)>& isWord_;
    std::vector<Token> tokens_;
};

} // namespace

std::string fixNounAgreement(
    std::string_view text, WritingLanguage language, const std::function<bool(std::string_view)>& isWord)
{
    // A language without a table, English among them, gets its text back unchanged.
    const NounTable* table = tableFor(language);
    if (!table)
        return std::string(text);
    return NounAgreementPass(text, language, *table, isWord).run();
}

} // namespace lumetta::rules
