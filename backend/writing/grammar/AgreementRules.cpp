/*
 * Corrects subject-verb agreement after a pronoun subject in German, French, Spanish and
 * Portuguese using small per-language tables of pronouns and verb paradigms. fixAgreement
 * tokenizes the text and AgreementPass visits each word; when a subject pronoun opens a clause and
 * the next word is a form of one known verb that is wrong for that pronoun's person, the form is
 * replaced by the pronoun's own, keeping its case. agreeingForm is the shared test, refusing any
 * form that some paradigm or reading allows for the person or that two verbs would correct
 * differently. thirdPluralOf, thirdSingularOf and isSecondPersonForm query the same tables for
 * other rules.
 */
#include "backend/writing/grammar/AgreementRules.h"

#include "backend/writing/grammar/LanguageTable.h"
#include "backend/writing/text/RuleTokens.h"

#include <array>
#include <optional>
#include <span>

namespace lumetta::rules {

using namespace detail;
using namespace std::string_view_literals;

namespace {

// Persons in paradigm order: I, you, he/she, we, you (plural), they.
enum Person : unsigned { first, second, third, firstPlural, secondPlural, thirdPlural };
// Turns a person into its bit in a persons mask: third is index 2, so bit(third) is 4.
constexpr unsigned bit(Person person)
{
    return 1u << person;
}
// The three singular persons as one mask, 0b000111 = 7.
constexpr unsigned singular = bit(first) | bit(second) | bit(third);
// All six person bits set, 0b111111.
constexpr unsigned anyPerson = 0x3f;

// A verb's present tense; forms is indexed by Person, so forms[third] of "sein" is "ist".
struct Paradigm {
    std::string_view infinitive; // never a wrong form: "dass er kommen kann"
    std::array<std::string_view, 6> forms;
};

// A pronoun that may open a clause as the subject of the following verb.
struct Subject {
    std::string_view word;
    Person person;
    // The persons whose verb forms may follow the word as an object ("ihr ist kalt", "ihr gehört
    // es"): those forms are left alone.
    unsigned asObject = 0;
};

// A form that is right for `persons` though no paradigm says so (another verb, a subjunctive,
// a colloquial short form).
struct Reading {
    // The written form this reading covers.
    std::string_view form;
    // Mask of the persons for which the form is accepted.
    unsigned persons;
};

// A form that is impersonal before one of `next` ("Yo es que no puedo", "Yo hace años que ...").
struct Impersonal {
    // The verb form that turns impersonal.
    std::string_view form;
    // Words, compared in normalized form, of which one must come right after the form.
    std::span<const std::string_view> next;
};

// Every language's rules in one aggregate; the tables below initialize it by position, so
// inserting a field before others shifts their initializers.
struct AgreementTable {
    std::span<const Subject> subjects;
    std::span<const Paradigm> verbs;
    std::span<const Reading> readings;
    std::span<const Impersonal> impersonals;
    std::span<const std::string_view> openers; // a clause starts after these
    std::span<const std::string_view> joiners; // "and", "or": "Juan y yo somos" has a plural subject
    std::span<const std::string_view> comparatives; // "más alto que yo es raro": no clause after "que"
    bool frenchElision = false; // "j'ai", "qu'il", "s'ils"
    // Openers of clauses whose verb may come last, after an infinitive ("dass er kommen kann");
    // elsewhere the verb after the subject is finite. Empty: an infinitive is always left alone.
    std::span<const std::string_view> verbLast = {};
    // French: an object pronoun never opens a sentence, so "Nous est" there is a subject and its
    // verb ("Nous sommes"); German "Ihr ist kalt" is right.
    bool subjectWhenOpening = false;
};

// German: the pronouns that are always subjects, and "ihr", which is also a dative ("ihr ist
// kalt", "ihr sind wir dankbar"): after it only the forms of "ich" and "du" are wrong ("sie
// ist"/"sie sind" and "es sind viele" are all right).
constexpr std::array germanSubjects { Subject { "ich", first }, Subject { "du", second },
    Subject { "er", third }, Subject { "wir", firstPlural },
    Subject { "ihr", secondPlural, bit(third) | bit(firstPlural) | bit(thirdPlural) } };
// Identical forms for several persons ("kann" for ich and er) are expected: agreeingForm records
// every person a form belongs to. The "möchte" row has no infinitive, so only its finite forms
// ever match.
constexpr std::array germanVerbs {
    Paradigm { "sein", { "bin", "bist", "ist", "sind", "seid", "sind" } },
    Paradigm { "haben", { "habe", "hast", "hat", "haben", "habt", "haben" } },
    Paradigm { "werden", { "werde", "wirst", "wird", "werden", "werdet", "werden" } },
    Paradigm { "können", { "kann", "kannst", "kann", "können", "könnt", "können" } },
    Paradigm { "müssen", { "muss", "musst", "muss", "müssen", "müsst", "müssen" } },
    Paradigm { "wollen", { "will", "willst", "will", "wollen", "wollt", "wollen" } },
    Paradigm { "sollen", { "soll", "sollst", "soll", "sollen", "sollt", "sollen" } },
    Paradigm { "dürfen", { "darf", "darfst", "darf", "dürfen", "dürft", "dürfen" } },
    Paradigm { "mögen", { "mag", "magst", "mag", "mögen", "mögt", "mögen" } },
    Paradigm { "", { "möchte", "möchtest", "möchte", "möchten", "möchtet", "möchten" } },
    Paradigm { "gehen", { "gehe", "gehst", "geht", "gehen", "geht", "gehen" } },
    Paradigm { "kommen", { "komme", "kommst", "kommt", "kommen", "kommt", "kommen" } },
    Paradigm { "machen", { "mache", "machst", "macht", "machen", "macht", "machen" } },
    Paradigm { "wohnen", { "wohne", "wohnst", "wohnt", "wohnen", "wohnt", "wohnen" } },
    Paradigm { "arbeiten", { "arbeite", "arbeitest", "arbeitet", "arbeiten", "arbeitet", "arbeiten" } },
    Paradigm { "brauchen", { "brauche", "brauchst", "braucht", "brauchen", "braucht", "brauchen" } },
    Paradigm { "wissen", { "weiß", "weißt", "weiß", "wissen", "wisst", "wissen" } },
    Paradigm { "sehen", { "sehe", "siehst", "sieht", "sehen", "seht", "sehen" } },
    Paradigm { "fahren", { "fahre", "fährst", "fährt", "fahren", "fahrt", "fahren" } },
};
// Third-person subjunctives that look like first-person forms; each is accepted after er, so "er
// habe" is left as written.
constexpr std::array germanReadings { // Reported speech: "er sagt, er habe keine Zeit".
    Reading { "habe", bit(third) }, Reading { "werde", bit(third) }, Reading { "gehe", bit(third) },
    Reading { "komme", bit(third) }, Reading { "mache", bit(third) }, Reading { "wohne", bit(third) },
    Reading { "arbeite", bit(third) }, Reading { "brauche", bit(third) }, Reading { "sehe", bit(third) },
    Reading { "fahre", bit(third) }, Reading { "wisse", bit(third) },
    // Spoken short forms: "ich könnt(e)", "ich wollt(e)".
    Reading { "könnt", anyPerson }, Reading { "müsst", anyPerson }, Reading { "wollt", anyPerson },
    Reading { "sollt", anyPerson }, Reading { "dürft", anyPerson },
    // Also the possessive: "weil er sein Auto verkauft".
    Reading { "sein", anyPerson }
};
// Words after which a subject pronoun is taken to open a new clause.
constexpr std::array germanOpeners { "und"sv, "aber"sv, "oder"sv, "denn"sv, "sondern"sv, "doch"sv, "dass"sv,
    "weil"sv, "wenn"sv, "ob"sv, "obwohl"sv, "damit"sv, "falls"sv, "sobald"sv, "nachdem"sv, "bevor"sv };
constexpr std::array germanJoiners { "und"sv, "oder"sv, "sowie"sv };
// Subordinating openers only; coordinators such as "und" keep the verb second, so an infinitive
// after "und er" is still corrected.
constexpr std::array germanVerbLast { "dass"sv, "weil"sv, "wenn"sv, "ob"sv, "obwohl"sv, "damit"sv, "falls"sv,
    "sobald"sv, "nachdem"sv, "bevor"sv };

// French: nous and vous are also objects ("cela nous est utile", "ça vous a plu"), so only the
// forms of je and tu are wrong after them; elle and elles are stressed after a preposition ("pour
// elle"), never where a clause opens. An inverted question's verb ("vous a-t-il dit") is left
// alone.
constexpr std::array frenchSubjects { Subject { "je", first }, Subject { "tu", second },
    Subject { "il", third }, Subject { "elle", third }, Subject { "on", third },
    Subject { "nous", firstPlural, bit(third) | bit(thirdPlural) },
    Subject { "vous", secondPlural, bit(third) | bit(thirdPlural) }, Subject { "ils", thirdPlural },
    Subject { "elles", thirdPlural } };
// Same layout as the German paradigms; "fais", "peux" and similar serve both first and second
// person.
constexpr std::array frenchVerbs {
    Paradigm { "être", { "suis", "es", "est", "sommes", "êtes", "sont" } },
    Paradigm { "avoir", { "ai", "as", "a", "avons", "avez", "ont" } },
    Paradigm { "aller", { "vais", "vas", "va", "allons", "allez", "vont" } },
    Paradigm { "faire", { "fais", "fais", "fait", "faisons", "faites", "font" } },
    Paradigm { "pouvoir", { "peux", "peux", "peut", "pouvons", "pouvez", "peuvent" } },
    Paradigm { "vouloir", { "veux", "veux", "veut", "voulons", "voulez", "veulent" } },
    Paradigm { "venir", { "viens", "viens", "vient", "venons", "venez", "viennent" } },
    Paradigm { "devoir", { "dois", "dois", "doit", "devons", "devez", "doivent" } },
    Paradigm { "savoir", { "sais", "sais", "sait", "savons", "savez", "savent" } },
    Paradigm { "prendre", { "prends", "prends", "prend", "prenons", "prenez", "prennent" } },
    Paradigm { "dire", { "dis", "dis", "dit", "disons", "dites", "disent" } },
    Paradigm { "parler", { "parle", "parles", "parle", "parlons", "parlez", "parlent" } },
    Paradigm { "aimer", { "aime", "aimes", "aime", "aimons", "aimez", "aiment" } },
    Paradigm { "travailler",
        { "travaille", "travailles", "travaille", "travaillons", "travaillez", "travaillent" } },
    Paradigm { "habiter", { "habite", "habites", "habite", "habitons", "habitez", "habitent" } },
};
// Keeps "tu suis" from being corrected to "tu es".
constexpr std::array frenchReadings { Reading { "suis", bit(second) } }; // suivre: "tu suis le cours"
// Includes "que" with no comparative list, so in French a "que" always opens a clause.
constexpr std::array frenchOpeners { "et"sv, "mais"sv, "ou"sv, "donc"sv, "car"sv, "que"sv, "quand"sv, "si"sv,
    "comme"sv, "puisque"sv, "lorsque"sv, "alors"sv };
constexpr std::array frenchJoiners { "et"sv, "ou"sv, "ni"sv };

// Both gender forms of the plural pronouns are listed; usted and ustedes take third-person forms.
constexpr std::array spanishSubjects { Subject { "yo", first }, Subject { "tú", second },
    Subject { "él", third }, Subject { "ella", third }, Subject { "usted", third },
    Subject { "nosotros", firstPlural }, Subject { "nosotras", firstPlural },
    Subject { "vosotros", secondPlural }, Subject { "vosotras", secondPlural },
    Subject { "ellos", thirdPlural }, Subject { "ellas", thirdPlural }, Subject { "ustedes", thirdPlural } };
constexpr std::array spanishVerbs {
    Paradigm { "ser", { "soy", "eres", "es", "somos", "sois", "son" } },
    Paradigm { "estar", { "estoy", "estás", "está", "estamos", "estáis", "están" } },
    Paradigm { "tener", { "tengo", "tienes", "tiene", "tenemos", "tenéis", "tienen" } },
    Paradigm { "ir", { "voy", "vas", "va", "vamos", "vais", "van" } },
    Paradigm { "haber", { "he", "has", "ha", "hemos", "habéis", "han" } },
    Paradigm { "poder", { "puedo", "puedes", "puede", "podemos", "podéis", "pueden" } },
    Paradigm { "hacer", { "hago", "haces", "hace", "hacemos", "hacéis", "hacen" } },
    Paradigm { "querer", { "quiero", "quieres", "quiere", "queremos", "queréis", "quieren" } },
    Paradigm { "vivir", { "vivo", "vives", "vive", "vivimos", "vivís", "viven" } },
    Paradigm { "trabajar", { "trabajo", "trabajas", "trabaja", "trabajamos", "trabajáis", "trabajan" } },
    Paradigm { "hablar", { "hablo", "hablas", "habla", "hablamos", "habláis", "hablan" } },
    Paradigm {
        "necesitar", { "necesito", "necesitas", "necesita", "necesitamos", "necesitáis", "necesitan" } },
    Paradigm { "saber", { "sé", "sabes", "sabe", "sabemos", "sabéis", "saben" } },
    Paradigm { "venir", { "vengo", "vienes", "viene", "venimos", "venís", "vienen" } },
    Paradigm { "decir", { "digo", "dices", "dice", "decimos", "decís", "dicen" } },
};
// Shared by Spanish and Portuguese: "es que" and "é que" are impersonal.
constexpr std::array queWord { "que"sv };
// Words that, after "hace", make it the impersonal "ago"/weather sense, as in "hace dos años".
constexpr std::array spanishTimes { "tiempo"sv, "mucho"sv, "poco"sv, "rato"sv, "años"sv, "meses"sv,
    "semanas"sv, "días"sv, "horas"sv, "minutos"sv, "un"sv, "una"sv, "unos"sv, "unas"sv, "dos"sv, "tres"sv,
    "varios"sv, "varias"sv, "siglos"sv, "bastante"sv, "frío"sv, "calor"sv };
constexpr std::array spanishImpersonals { Impersonal { "es", queWord }, Impersonal { "hace", spanishTimes } };
constexpr std::array spanishOpeners { "y"sv, "e"sv, "o"sv, "u"sv, "pero"sv, "porque"sv, "que"sv, "pues"sv,
    "aunque"sv, "cuando"sv, "si"sv, "mientras"sv, "sino"sv };
constexpr std::array spanishJoiners { "y"sv, "e"sv, "o"sv, "u"sv, "ni"sv };
// When one of these precedes "que" in the same clause, "que" compares and opens no clause, so "más
// alto que yo es raro" keeps "es".
constexpr std::array spanishComparatives { "más"sv, "menos"sv, "mejor"sv, "peor"sv, "mayor"sv, "menor"sv,
    "tan"sv, "tanto"sv, "tanta"sv, "tantos"sv, "tantas"sv, "mismo"sv, "misma"sv, "igual"sv };

// Accented and unaccented spellings of você/vocês are both listed; no pronoun here takes
// secondPlural, so those forms are never a subject's own.
constexpr std::array portugueseSubjects { Subject { "eu", first }, Subject { "tu", second },
    Subject { "ele", third }, Subject { "ela", third }, Subject { "você", third }, Subject { "voce", third },
    Subject { "nós", firstPlural }, Subject { "eles", thirdPlural }, Subject { "elas", thirdPlural },
    Subject { "vocês", thirdPlural }, Subject { "voces", thirdPlural } };
constexpr std::array portugueseVerbs {
    Paradigm { "ser", { "sou", "és", "é", "somos", "sois", "são" } },
    Paradigm { "estar", { "estou", "estás", "está", "estamos", "estais", "estão" } },
    Paradigm { "ter", { "tenho", "tens", "tem", "temos", "tendes", "têm" } },
    Paradigm { "ir", { "vou", "vais", "vai", "vamos", "ides", "vão" } },
    Paradigm { "poder", { "posso", "podes", "pode", "podemos", "podeis", "podem" } },
    Paradigm { "fazer", { "faço", "fazes", "faz", "fazemos", "fazeis", "fazem" } },
    Paradigm { "querer", { "quero", "queres", "quer", "queremos", "quereis", "querem" } },
    Paradigm { "viver", { "vivo", "vives", "vive", "vivemos", "viveis", "vivem" } },
    Paradigm {
        "trabalhar", { "trabalho", "trabalhas", "trabalha", "trabalhamos", "trabalhais", "trabalham" } },
    Paradigm { "falar", { "falo", "falas", "fala", "falamos", "falais", "falam" } },
    Paradigm { "precisar", { "preciso", "precisas", "precisa", "precisamos", "precisais", "precisam" } },
    Paradigm { "saber", { "sei", "sabes", "sabe", "sabemos", "sabeis", "sabem" } },
    Paradigm { "vir", { "venho", "vens", "vem", "vimos", "vindes", "vêm" } },
};
constexpr std::array portugueseTimes { "tempo"sv, "muito"sv, "pouco"sv, "anos"sv, "meses"sv, "semanas"sv,
    "dias"sv, "horas"sv, "minutos"sv, "um"sv, "uma"sv, "uns"sv, "umas"sv, "dois"sv, "duas"sv, "três"sv,
    "séculos"sv, "bastante"sv, "frio"sv, "calor"sv };
constexpr std::array portugueseImpersonals { Impersonal { "é", queWord },
    Impersonal { "faz", portugueseTimes } };
constexpr std::array portugueseOpeners { "e"sv, "mas"sv, "ou"sv, "porque"sv, "que"sv, "pois"sv, "quando"sv,
    "se"sv, "embora"sv, "enquanto"sv, "porém"sv, "então"sv };
constexpr std::array portugueseJoiners { "e"sv, "ou"sv, "nem"sv };
// Includes "do" and "da" so that "do que" comparisons are treated like "que" after a comparative.
constexpr std::array portugueseComparatives { "mais"sv, "menos"sv, "melhor"sv, "pior"sv, "maior"sv, "menor"sv,
    "tão"sv, "tanto"sv, "tanta"sv, "tantos"sv, "tantas"sv, "mesmo"sv, "mesma"sv, "igual"sv, "do"sv, "da"sv };

// German leaves comparatives empty, has no elision, and gives verbLast; subjectWhenOpening stays
// false so "Ihr ist kalt" is kept.
constexpr AgreementTable germanTable { germanSubjects, germanVerbs, germanReadings, {}, germanOpeners,
    germanJoiners, {}, false, germanVerbLast };
// French has no impersonals or comparatives, turns on elision, leaves verbLast empty (infinitives
// always accepted) and treats a sentence-opening object pronoun as a subject.
constexpr AgreementTable frenchTable { frenchSubjects, frenchVerbs, frenchReadings, {}, frenchOpeners,
    frenchJoiners, {}, true, {}, true };
constexpr AgreementTable spanishTable { spanishSubjects, spanishVerbs, {}, spanishImpersonals, spanishOpeners,
    spanishJoiners, spanishComparatives };
// Spanish and Portuguese use defaults for elision, verbLast and subjectWhenOpening.
constexpr AgreementTable portugueseTable { portugueseSubjects, portugueseVerbs, {}, portugueseImpersonals,
    portugueseOpeners, portugueseJoiners, portugueseComparatives };

// Gives a null pointer for any language without a table; every public function then leaves its
// input alone.
const AgreementTable* tableFor(WritingLanguage language)
{
    return languageTable(language, germanTable, frenchTable, spanishTable, portugueseTable);
}

// Result of agreeingForm for one written verb form.
struct Agreement {
    std::string_view form; // the subject's own form of the same verb
    unsigned persons = 0; // the persons the written form belongs to
};

// The form `person` needs instead of `written`, when `written` is wrong for it on every reading
// and belongs to one verb only.
std::optional<Agreement> agreeingForm(
    const AgreementTable& table, Person person, std::string_view written, bool infinitiveMayFollow = true)
{
    // Any paradigm allowing the form for this person, or the infinitive where one may follow,
    // means nothing is wrong; e.g. er + "kommen" passes here only when infinitiveMayFollow is
    // true.
    for (const auto& verb : table.verbs)
        if (verb.forms[person] == written || (infinitiveMayFollow && verb.infinitive == written))
            return std::nullopt;
    // Readings cover forms a paradigm misses, such as the subjunctive "er habe".
    for (const auto& reading : table.readings)
        if (reading.form == written && (reading.persons & bit(person)))
            return std::nullopt;
    // Collects every paradigm cell equal to the written form. For du + "kann": cells 0 and 2 of
    // "können" match, so form becomes "kannst" and persons 1|4 = 5.
    Agreement found;
    for (const auto& verb : table.verbs) {
        for (unsigned q = 0; q < verb.forms.size(); ++q) {
            if (verb.forms[q] != written)
                continue;
            // Two verbs sharing the written form but needing different corrections make the form
            // ambiguous, so nothing is proposed.
            if (!found.form.empty() && found.form != verb.forms[person])
                return std::nullopt;
            found.form = verb.forms[person];
            found.persons |= 1u << q;
        }
    }
    // The written form is no known verb form at all.
    if (found.form.empty())
        return std::nullopt;
    return found;
}

class AgreementPass {
public:
    // tokens_ and norms_ stay index-parallel; norms_ holds the normalized text of word tokens and
    // an empty string for every other token.
    AgreementPass(std::string_view text, const AgreementTable& table)
        : table_(table)
        , tokens_(text::tokenize(text))
        , norms_(tokens_.size())
    {
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].kind == Kind::word)
                norms_[i] = normalized(tokens_[i].text);
    }

    std::string run()
    {
        // The size is re-read each iteration because fixAt may erase tokens after i; both vectors
        // shrink together, so indices stay aligned.
        for (std::size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].kind == Kind::word)
                fixAt(i);
        return text::join(tokens_);
    }

private:
    // The word token before `i` (across one inline space), if any.
    std::optional<std::size_t> wordBefore(std::size_t i) const
    {
        // Only a single inline space may separate the two words; any mark or line break between
        // them gives no word.
        if (i >= 2 && isInlineSpace(tokens_[i - 1]) && tokens_[i - 2].kind == Kind::word)
            return i - 2;
        return std::nullopt;
    }
    std::optional<std::size_t> wordAfter(std::size_t i) const { return detail::wordAfter(tokens_, i); }

    // A clause opens at the start of text or a line, after one of the listed marks, or after an
    // opener word, skipping one inline space before the pronoun.
    bool opensClause(std::size_t i) const
    {
        std::size_t k = i;
        if (k > 0 && isInlineSpace(tokens_[k - 1]))
            --k;
        if (k == 0 || isLineBreak(tokens_[k - 1]))
            return true;
        const Token& before = tokens_[k - 1];
        if (before.kind == Kind::mark) {
            static constexpr std::array marks { "."sv, "!"sv, "?"sv, "\u2026"sv, ","sv, ";"sv, ":"sv,
                "\u00BF"sv, "\u00A1"sv, "("sv, "\""sv, "\u00AB"sv, "\u201C"sv, "\u2014"sv };
            return contains(marks, before.text);
        }
        const std::string& word = norms_[k - 1];
        if (!contains(table_.openers, word))
            return false;
        // "que" opens a clause unless it closes a comparison: in "más alto que yo" comparesBefore
        // finds "más" and the pronoun is not taken as a subject.
        return word != "que" || !comparesBefore(k - 1);
    }

    // Whether the clause the subject at `i` opens may hold an infinitive before its verb: always,
    // unless the language says which clauses put the verb last and this is none of them.
    bool infinitiveMayFollow(std::size_t i) const
    {
        // For languages without verbLast, infinitives after any subject are accepted as correct.
        if (table_.verbLast.empty())
            return true;
        const auto before = wordBefore(i);
        // German "dass er kommen kann": "dass" is in verbLast, so "kommen" stays; at the start of
        // "Er kommen" there is no word before, so it becomes "Er kommt".
        return before && contains(table_.verbLast, norms_[*before]);
    }

    // An inverted question's verb: "a-t-il", "est-ce".
    bool invertedAfter(std::size_t verb) const
    {
        // Detects a hyphen token directly after the verb, as in "a-t-il", which marks an inverted
        // question whose verb agrees with the later pronoun.
        return verb + 1 < tokens_.size() && isMark(tokens_[verb + 1], "-");
    }

    // A comparative earlier in the clause that ends at `que`.
    bool comparesBefore(std::size_t que) const
    {
        // Scans back through the clause, stopping at a line break, terminator, comma or semicolon,
        // which end the clause before any comparative is found.
        for (std::size_t k = que; k-- > 0;) {
            const Token& token = tokens_[k];
            if (isLineBreak(token) || isTerminator(token) || isMark(token, ",") || isMark(token, ";"))
                return false;
            if (token.kind == Kind::word && contains(table_.comparatives, norms_[k]))
                return true;
        }
        return false;
    }

    // "Yo es que no puedo": "es" is listed with "que", and "que" follows, so the verb is left
    // alone.
    bool isImpersonal(std::string_view written, std::size_t verb) const
    {
        const auto next = wordAfter(verb);
        for (const auto& impersonal : table_.impersonals)
            if (impersonal.form == written && next && contains(impersonal.next, norms_[*next]))
                return true;
        return false;
    }

    // True when only non-word tokens lie between the previous terminator or line break, or the
    // text start, and position i.
    bool opensSentence(std::size_t i) const
    {
        for (std::size_t k = i; k-- > 0;) {
            if (tokens_[k].kind == Kind::word)
                return false;
            if (isTerminator(tokens_[k]) || isLineBreak(tokens_[k]))
                return true;
        }
        return true;
    }

    // Linear lookup in the language's pronoun list by normalized word.
    const Subject* subject(std::string_view word) const
    {
        for (const auto& s : table_.subjects)
            if (s.word == word)
                return &s;
        return nullptr;
    }

    void fixAt(std::size_t i)
    {
        const std::string& word = norms_[i];
        // In French an apostrophe inside the word means the pronoun is elided into it ("j'as",
        // "qu'ils"), which fixElided handles instead.
        if (table_.frenchElision && word.find('\'') != std::string::npos) {
            fixElided(i);
            return;
        }
        const Subject* s = subject(word);
        const auto verb = wordAfter(i);
        // Needs a known pronoun, a word right after it, and a clause opening at the pronoun;
        // otherwise the pronoun is likely an object or stressed form.
        if (!s || !verb || !opensClause(i))
            return;
        const auto agreement = agreeingForm(table_, s->person, norms_[*verb], infinitiveMayFollow(i));
        // An impersonal use or an inverted question keeps its verb even when agreeingForm proposes
        // a change.
        if (!agreement || isImpersonal(norms_[*verb], *verb) || invertedAfter(*verb))
            return;
        // The written form fits an object reading of the pronoun ("cela nous est utile"), so it is
        // kept, except in French at a sentence start, where "Nous est" is corrected to "Nous
        // sommes".
        if ((agreement->persons & s->asObject) && !(table_.subjectWhenOpening && opensSentence(i)))
            return;
        // A singular pronoun after "and" may end a plural subject: "Juan y yo somos".
        const auto before = wordBefore(i);
        // "Juan y yo somos": yo is singular, "somos" belongs only to the plural, and "y" comes
        // right before, so the plural verb is kept.
        if ((bit(s->person) & singular) && !(agreement->persons & singular) && before
            && contains(table_.joiners, norms_[*before]))
            return;
        // French je before a vowel-initial form must elide, so the pronoun and verb tokens merge
        // into one.
        if (table_.frenchElision && s->person == first && startsWithVowel(agreement->form)) {
            // "je as" -> "j'ai"
            tokens_[i].text = text::withCaseOf(tokens_[i].text, "j'" + std::string(agreement->form));
            // Removes the space and the verb token from both vectors in step, keeping tokens_ and
            // norms_ parallel.
            tokens_.erase(tokens_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                tokens_.begin() + static_cast<std::ptrdiff_t>(*verb) + 1);
            norms_.erase(norms_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                norms_.begin() + static_cast<std::ptrdiff_t>(*verb) + 1);
            return;
        }
        // The corrected form takes the written verb's case pattern, and its norm is updated so
        // later checks see the new form.
        tokens_[*verb].text = text::withCaseOf(tokens_[*verb].text, agreement->form);
        norms_[*verb] = std::string(agreement->form);
    }

    // "j'as", "j'est", "qu'ils est", "s'il sont": the pronoun shares a word with what comes before.
    void fixElided(std::size_t i)
    {
        const std::string& word = norms_[i];
        const std::string& original = tokens_[i].text;
        // cut is one past the apostrophe in the normalized word, so head keeps the apostrophe:
        // "qu'ils" gives head "qu'" and tail "ils".
        const auto cut = word.find('\'') + 1;
        // The position in the written text is found separately because it may use a curly
        // apostrophe that takes more bytes.
        const auto originalCut = afterApostrophe(original);
        const std::string head = word.substr(0, cut);
        const std::string tail = word.substr(cut);
        // With j' the tail is itself the verb, so agreement is checked against first person
        // directly.
        if (head == "j'") {
            const auto agreement = agreeingForm(table_, first, tail);
            if (!agreement || !opensClause(i))
                return;
            const std::string verbText = original.substr(originalCut);
            // The correct form begins with a consonant while the written one began with a vowel:
            // elision no longer applies, so "j'est" is rewritten as "je suis" inside the one
            // token.
            if (!startsWithVowel(agreement->form) && startsWithVowel(tail)) {
                // "j'est" -> "je suis"
                tokens_[i].text = text::withCaseOf(original.substr(0, 1), "je") + " "
                    + text::withCaseOf(verbText, agreement->form);
            } else {
                // Otherwise the elided prefix is kept as written and only the verb part changes:
                // "j'as" becomes "j'ai".
                tokens_[i].text
                    = original.substr(0, originalCut) + text::withCaseOf(verbText, agreement->form);
            }
            return;
        }
        // Elided openers after which the tail pronoun is the subject of the next word; the opener
        // stands in for the clause check used by fixAt.
        static constexpr std::array openers { "qu'"sv, "s'"sv, "lorsqu'"sv, "puisqu'"sv };
        const Subject* s = subject(tail);
        const auto verb = wordAfter(i);
        // "s'" is accepted only before il or ils, as in "s'il sont" becoming "s'il est".
        if (!contains(openers, head) || !s || !verb
            || (head == "s'" && s->person != third && s->person != thirdPlural))
            return;
        const auto agreement = agreeingForm(table_, s->person, norms_[*verb]);
        if (!agreement)
            return;
        tokens_[*verb].text = text::withCaseOf(tokens_[*verb].text, agreement->form);
        norms_[*verb] = std::string(agreement->form);
    }

    // A curly apostrophe (U+2019) takes three bytes in UTF-8, hence +3; whichever apostrophe comes
    // first wins, and with neither the cut is 0.
    static std::size_t afterApostrophe(std::string_view word)
    {
        const auto plain = word.find('\'');
        const auto curly = word.find("\u2019");
        if (curly < plain)
            return curly + 3;
        return plain == std::string_view::npos ? 0 : plain + 1;
    }

    static bool startsWithVowel(std::string_view word)
    {
        // Includes "h" so "je habite" elides, and the accented vowels as multi-byte prefixes.
        static constexpr std::array vowels { "a"sv, "e"sv, "i"sv, "o"sv, "u"sv, "h"sv, "é"sv, "ê"sv, "è"sv };
        return std::ranges::any_of(vowels, [&](std::string_view v) { return word.starts_with(v); });
    }

    const AgreementTable& table_;
    std::vector<Token> tokens_;
    std::vector<std::string> norms_;
};

} // namespace

// Gives the third-plural form only when the written form is a third-singular form: "ist" matches
// cell 2 of "sein", so it returns "sind"; "kann" also covers third and returns "können". Otherwise
// an empty view.
std::string_view thirdPluralOf(std::string_view word, WritingLanguage language)
{
    const AgreementTable* table = tableFor(language);
    if (!table)
        return {};
    // Infinitives are not accepted here, so a written form equal to an infinitive is still
    // examined.
    const auto agreement = agreeingForm(*table, thirdPlural, word, false);
    if (!agreement || !(agreement->persons & bit(third)))
        return {};
    return agreement->form;
}

// The mirror case: "sind" matches cells 3 and 5 of "sein", whose mask contains thirdPlural, so
// "ist" is returned.
std::string_view thirdSingularOf(std::string_view word, WritingLanguage language)
{
    const AgreementTable* table = tableFor(language);
    if (!table)
        return {};
    const auto agreement = agreeingForm(*table, third, word, false);
    if (!agreement || !(agreement->persons & bit(thirdPlural)))
        return {};
    return agreement->form;
}

// Exact comparison against each paradigm's second-person singular and plural cells; readings are
// not consulted.
bool isSecondPersonForm(std::string_view word, WritingLanguage language)
{
    const AgreementTable* table = tableFor(language);
    if (!table)
        return false;
    return std::ranges::any_of(table->verbs,
        [&](const Paradigm& verb) { return verb.forms[second] == word || verb.forms[secondPlural] == word; });
}

// Returns the input unchanged for a language without a table.
std::string fixAgreement(std::string_view text, WritingLanguage language)
{
    const AgreementTable* table = tableFor(language);
    if (!table)
        return std::string(text);
    return AgreementPass(text, *table).run();
}

} // namespace lumetta::rules
