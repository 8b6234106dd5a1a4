#include "backend/writing/grammar/EnglishPatterns.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace lumetta::english {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Verb forms by subject: what each wrong form becomes.
constexpr std::array thirdSingular { Pair { "have", "has" }, Pair { "do", "does" },
    Pair { "don't", "doesn't" }, Pair { "are", "is" }, Pair { "am", "is" }, Pair { "were", "was" },
    Pair { "go", "goes" }, Pair { "haven't", "hasn't" }, Pair { "aren't", "isn't" },
    Pair { "weren't", "wasn't" } };
constexpr std::array firstSingular { Pair { "is", "am" }, Pair { "are", "am" }, Pair { "has", "have" },
    Pair { "does", "do" }, Pair { "doesn't", "don't" }, Pair { "goes", "go" }, Pair { "hasn't", "haven't" },
    Pair { "were", "was" } };
constexpr std::array plural { Pair { "is", "are" }, Pair { "am", "are" }, Pair { "has", "have" },
    Pair { "does", "do" }, Pair { "doesn't", "don't" }, Pair { "was", "were" }, Pair { "goes", "go" },
    Pair { "hasn't", "haven't" }, Pair { "isn't", "aren't" }, Pair { "wasn't", "weren't" } };

// The same for a question's opening auxiliary before its subject ("Do he", "Does they").
constexpr std::array thirdSingularQuestion { Pair { "do", "does" }, Pair { "have", "has" },
    Pair { "are", "is" }, Pair { "were", "was" }, Pair { "don't", "doesn't" }, Pair { "aren't", "isn't" },
    Pair { "weren't", "wasn't" }, Pair { "haven't", "hasn't" } };
constexpr std::array firstSingularQuestion { Pair { "does", "do" }, Pair { "has", "have" },
    Pair { "doesn't", "don't" }, Pair { "hasn't", "haven't" } };
constexpr std::array pluralQuestion { Pair { "does", "do" }, Pair { "has", "have" }, Pair { "is", "are" },
    Pair { "was", "were" }, Pair { "doesn't", "don't" }, Pair { "isn't", "aren't" },
    Pair { "wasn't", "weren't" }, Pair { "hasn't", "haven't" } };

// Irregular verbs whose simple past and past participle differ.
struct Forms {
    std::string_view past, participle;
};
constexpr std::array irregular { Forms { "went", "gone" }, Forms { "ate", "eaten" }, Forms { "saw", "seen" },
    Forms { "wrote", "written" }, Forms { "took", "taken" }, Forms { "gave", "given" },
    Forms { "did", "done" }, Forms { "spoke", "spoken" }, Forms { "broke", "broken" },
    Forms { "chose", "chosen" }, Forms { "drove", "driven" }, Forms { "forgot", "forgotten" },
    Forms { "began", "begun" }, Forms { "drank", "drunk" }, Forms { "swam", "swum" }, Forms { "ran", "run" },
    Forms { "knew", "known" }, Forms { "threw", "thrown" }, Forms { "flew", "flown" },
    Forms { "grew", "grown" }, Forms { "fell", "fallen" }, Forms { "rode", "ridden" },
    Forms { "sang", "sung" }, Forms { "stole", "stolen" }, Forms { "wore", "worn" }, Forms { "came", "come" },
    Forms { "hid", "hidden" }, Forms { "shook", "shaken" }, Forms { "woke", "woken" } };

constexpr std::array pastToBase { Pair { "went", "go" }, Pair { "ate", "eat" }, Pair { "saw", "see" },
    Pair { "wrote", "write" }, Pair { "took", "take" }, Pair { "gave", "give" }, Pair { "spoke", "speak" },
    Pair { "broke", "break" }, Pair { "chose", "choose" }, Pair { "drove", "drive" },
    Pair { "forgot", "forget" }, Pair { "began", "begin" }, Pair { "drank", "drink" },
    Pair { "knew", "know" }, Pair { "threw", "throw" }, Pair { "flew", "fly" }, Pair { "grew", "grow" },
    Pair { "came", "come" }, Pair { "ran", "run" } };

constexpr std::array<std::string_view, 13> auxiliaries { "do", "does", "did", "can", "could", "will", "would",
    "shall", "should", "may", "might", "must", "let" };
constexpr std::array<std::string_view, 9> subjunctiveOpeners { "if", "wish", "wished", "though", "suppose",
    "unless", "as", "were", "whether" };
constexpr std::array<std::string_view, 16> clauseOpeners { "and", "but", "so", "or", "because", "when", "if",
    "that", "while", "since", "although", "though", "after", "before", "until", "where" };
constexpr std::array<std::string_view, 7> whWords { "what", "where", "when", "why", "how", "who", "which" };
constexpr std::array<std::string_view, 12> haveForms { "have", "has", "had", "haven't", "hasn't", "hadn't",
    "i've", "we've", "they've", "you've", "he's", "she's" };
constexpr std::array<std::string_view, 6> betweenHaveAndVerb { "not", "never", "already", "just", "ever",
    "also" };
constexpr std::array<std::string_view, 13> negatedVerbs { "don't", "doesn't", "didn't", "can't", "cannot",
    "won't", "haven't", "hasn't", "isn't", "aren't", "wasn't", "weren't", "never" };
constexpr std::array<std::string_view, 8> notAfterNo { "to", "one", "longer", "more", "matter", "doubt",
    "way", "problem" };

// Object pronouns and their subject forms, for "Me and him went" → "He and I went".
constexpr std::array objectToSubject { Pair { "him", "he" }, Pair { "her", "she" }, Pair { "them", "they" },
    Pair { "us", "we" } };
// Words that open a clause of their own but are no subject and verb ("If it rains, we stay").
constexpr std::array<std::string_view, 22> subordinators { "if", "when", "because", "although", "though",
    "while", "since", "after", "before", "as", "unless", "until", "once", "whether", "where", "whenever",
    "wherever", "whereas", "even", "so", "than", "that" };
constexpr std::array<std::string_view, 35> finiteVerbs { "is", "are", "was", "were", "am", "has", "have",
    "had", "do", "does", "did", "will", "would", "can", "could", "should", "must", "may", "might", "shall",
    "isn't", "wasn't", "aren't", "weren't", "don't", "doesn't", "didn't", "can't", "won't", "couldn't",
    "wouldn't", "shouldn't", "haven't", "hasn't", "hadn't" };

// Words in -s that are no present of a verb, so "do" before them asks for no base form.
constexpr std::array<std::string_view, 18> notVerbsInS { "always", "sometimes", "perhaps", "hers", "his",
    "its", "this", "thus", "yes", "towards", "besides", "afterwards", "is", "was", "as", "less", "unless",
    "ours" };
constexpr std::array<std::string_view, 6> doForms { "do", "does", "did", "don't", "doesn't", "didn't" };
constexpr std::array<std::string_view, 6> questionSubjects { "i", "he", "she", "it", "we", "they" };

constexpr std::array<std::string_view, 10> afterPrepositionPossessive { "for", "of", "with", "about", "to",
    "from", "in", "on", "at", "by" };

template <class Range> bool contains(const Range& range, std::string_view value)
{
    return std::ranges::find(range, value) != std::ranges::end(range);
}

template <class Range> std::optional<std::string_view> lookUp(const Range& table, std::string_view word)
{
    for (const auto& [from, to] : table)
        if (from == word)
            return to;
    return std::nullopt;
}

// The base form of a present in -s ("wants" -> "want", "watches" -> "watch", "tries" -> "try",
// "has" -> "have"), if the word looks like one.
std::optional<std::string> baseOfPresent(std::string_view word)
{
    if (word == "has")
        return std::string("have");
    if (word.size() < 4 || !word.ends_with('s') || word.ends_with("ss") || word.ends_with("us")
        || word.ends_with("'s") || contains(notVerbsInS, word))
        return std::nullopt;
    if (word.ends_with("ies"))
        return std::string(word.substr(0, word.size() - 3)) + "y";
    for (const std::string_view ending : { "sses", "ches", "shes", "xes", "zzes", "oes" })
        if (word.ends_with(ending))
            return std::string(word.substr(0, word.size() - 2));
    return std::string(word.substr(0, word.size() - 1));
}

std::string lower(std::string_view word)
{
    std::string out = text::lowercase(word);
    for (std::size_t at; (at = out.find("\u2019")) != std::string::npos;)
        out.replace(at, 3, "'");
    return out;
}

enum class Person { none, first, third, plural };

struct Sentence {
    const std::vector<Token>& tokens;
    std::vector<std::size_t> words; // word token indexes
    std::vector<std::string> lowered;

    // Word k opens a clause: the sentence's first word, or after a clause mark or a conjunction.
    bool opensClause(std::size_t k) const
    {
        if (k == 0)
            return true;
        for (std::size_t i = words[k - 1] + 1; i < words[k]; ++i)
            if (tokens[i].kind == Kind::mark && tokens[i].text != "'" && tokens[i].text != "\"")
                return true;
        return contains(clauseOpeners, lowered[k - 1]);
    }
    // Nothing but spaces between words k and k + 1.
    bool adjacent(std::size_t k) const
    {
        for (std::size_t i = words[k] + 1; i < words[k + 1]; ++i)
            if (tokens[i].kind != Kind::space)
                return false;
        return true;
    }
    // The subject pronoun at word k: "I", "he", "she", "we", "they" anywhere; "it" and "you"
    // only opening a clause (elsewhere they are objects: "let it go", "told you").
    Person subject(std::size_t k) const
    {
        const std::string& w = lowered[k];
        if (w == "i")
            return Person::first;
        if (w == "he" || w == "she")
            return Person::third;
        if (w == "we" || w == "they")
            return Person::plural;
        if ((w == "it" || w == "you") && opensClause(k))
            return w == "it" ? Person::third : Person::plural;
        return Person::none;
    }
    bool subjunctiveBefore(std::size_t k) const
    {
        for (std::size_t at = k >= 3 ? k - 3 : 0; at < k; ++at)
            if (contains(subjunctiveOpeners, lowered[at]))
                return true;
        return false;
    }
};

// A word that reads as a finite verb after a subject: an auxiliary, a regular or irregular
// past, or (after he, she or it) a present in -s.
bool looksFinite(std::string_view word, bool thirdPerson)
{
    if (contains(finiteVerbs, word) || (word.size() > 3 && word.ends_with("ed")))
        return true;
    if (std::ranges::any_of(irregular, [&](const Forms& forms) { return forms.past == word; }))
        return true;
    return thirdPerson && word.size() > 2 && word.ends_with('s') && !word.ends_with("ss");
}

// Whether words [from, to) of the sentence open with a subject and its finite verb: a subject
// pronoun and a verb ("it is late"), or a determiner, a noun and an auxiliary ("the movie was
// good").
bool subjectAndVerb(const Sentence& s, std::size_t from, std::size_t to)
{
    if (to < from + 2)
        return false;
    const std::string& first = s.lowered[from];
    static constexpr std::array<std::string_view, 7> pronouns { "i", "you", "he", "she", "it", "we", "they" };
    if (contains(pronouns, first))
        return looksFinite(s.lowered[from + 1], first == "he" || first == "she" || first == "it");
    static constexpr std::array<std::string_view, 8> determiners { "the", "my", "your", "his", "her", "our",
        "their", "this" };
    return to >= from + 3 && contains(determiners, first) && contains(finiteVerbs, s.lowered[from + 2]);
}

// Two main clauses joined by a comma alone ("It is late, we should go home"): the comma's token.
// Only in a sentence with that one comma, whose first clause opens with no subordinating word and
// whose second opens with a subject pronoun and its verb; nothing quoted.
std::optional<std::size_t> commaSplice(const Sentence& s)
{
    std::optional<std::size_t> comma;
    std::size_t before = 0; // words before the comma
    const std::size_t first = s.words.front(), last = s.words.back();
    for (std::size_t i = first; i <= last; ++i) {
        const Token& token = s.tokens[i];
        if (token.kind != Kind::mark)
            continue;
        if (token.text != ",")
            return std::nullopt; // quotes, dashes, a second clause mark: no plain splice
        if (comma)
            return std::nullopt;
        comma = i;
    }
    if (!comma)
        return std::nullopt;
    while (before < s.words.size() && s.words[before] < *comma)
        ++before;
    const std::size_t n = s.words.size();
    if (before < 3 || n - before < 3 || contains(subordinators, s.lowered[0]))
        return std::nullopt;
    if (!subjectAndVerb(s, 0, before))
        return std::nullopt;
    const std::string& subject = s.lowered[before];
    static constexpr std::array<std::string_view, 7> pronouns { "i", "you", "he", "she", "it", "we", "they" };
    if (!contains(pronouns, subject)
        || !looksFinite(s.lowered[before + 1], subject == "he" || subject == "she" || subject == "it"))
        return std::nullopt;
    return comma;
}

std::optional<std::string_view> agreeing(Person person, std::string_view verb, bool question)
{
    switch (person) {
    case Person::first:
        return question ? lookUp(firstSingularQuestion, verb) : lookUp(firstSingular, verb);
    case Person::third:
        return question ? lookUp(thirdSingularQuestion, verb) : lookUp(thirdSingular, verb);
    case Person::plural:
        return question ? lookUp(pluralQuestion, verb) : lookUp(plural, verb);
    case Person::none:
        break;
    }
    return std::nullopt;
}

// A comparative of a known adjective is hard to check without a dictionary; these endings
// after "more" with "than" next are enough: "taller", "nicer", "bigger", "happier".
bool looksComparative(std::string_view word)
{
    return word.size() > 4 && word.ends_with("er") && word != "other" && word != "rather" && word != "never"
        && word != "over" && word != "under" && word != "after" && word != "later";
}

// A superlative in -est after "most": "biggest", "cheapest", "happiest"; words that only end so are
// left out.
bool looksSuperlative(std::string_view word)
{
    static constexpr std::array<std::string_view, 20> notSuperlatives { "honest", "modest", "earnest",
        "interest", "forest", "request", "suggest", "contest", "protest", "harvest", "arrest", "invest",
        "digest", "manifest", "conquest", "attest", "detest", "molest", "divest", "interests" };
    return word.size() > 5 && word.ends_with("est") && !contains(notSuperlatives, word);
}

// The base form of a regular past where its spelling tells it: "finished", "watched", "tried",
// "played", "stopped", "asked", "called". Nothing for a past whose base may or may not end in
// "e" ("liked", "visited").
std::optional<std::string> baseOfRegularPast(std::string_view word)
{
    if (word.size() < 6 || !word.ends_with("ed") || word.ends_with("eed"))
        return std::nullopt;
    const std::string_view stem = word.substr(0, word.size() - 2);
    const auto isVowel = [](char c) { return std::string_view("aeiou").find(c) != std::string_view::npos; };
    const char last = stem.back();
    const char before = stem[stem.size() - 2];
    if (last == 'i' && !isVowel(before))
        return std::string(stem.substr(0, stem.size() - 1)) + "y"; // "tried"
    if ((last == 'y' || last == 'w') && isVowel(before))
        return std::string(stem); // "played", "showed"
    if (isVowel(last))
        return std::nullopt;
    if (last == before) {
        // "called", "passed", "added" keep their double; "stopped", "planned" drop it.
        if (last == 'l' || last == 's' || last == 'd' || last == 'f' || last == 'z')
            return std::string(stem);
        return std::string(stem.substr(0, stem.size() - 1));
    }
    if (!isVowel(before))
        return std::string(stem); // "finished", "asked", "wanted"
    return std::nullopt;
}

constexpr std::array<std::string_view, 10> singularDeterminers { "the", "my", "your", "his", "her", "our",
    "their", "this", "a", "an" };
constexpr std::array<std::string_view, 9> pluralDeterminers { "the", "my", "your", "his", "her", "our",
    "their", "these", "those" };
constexpr std::array<std::string_view, 22> groupNouns { "staff", "team", "family", "government", "police",
    "crew", "audience", "committee", "band", "company", "jury", "class", "couple", "public", "management",
    "board", "council", "majority", "group", "club", "news", "series" };
constexpr std::array<std::string_view, 8> irregularPlurals { "children", "people", "men", "women", "feet",
    "teeth", "mice", "geese" };
constexpr std::array singularAuxiliary { Pair { "are", "is" }, Pair { "were", "was" }, Pair { "have", "has" },
    Pair { "do", "does" }, Pair { "don't", "doesn't" }, Pair { "aren't", "isn't" },
    Pair { "weren't", "wasn't" }, Pair { "haven't", "hasn't" } };
constexpr std::array pluralAuxiliary { Pair { "is", "are" }, Pair { "was", "were" }, Pair { "has", "have" },
    Pair { "does", "do" }, Pair { "doesn't", "don't" }, Pair { "isn't", "aren't" },
    Pair { "wasn't", "weren't" }, Pair { "hasn't", "haven't" } };

bool looksPlural(std::string_view noun)
{
    if (contains(irregularPlurals, noun))
        return true;
    return noun.size() > 3 && noun.ends_with('s') && !noun.ends_with("ss") && !noun.ends_with("us")
        && !noun.ends_with("is") && !noun.ends_with("'s");
}

std::optional<Edit> editAt(const Sentence& s, std::size_t k)
{
    const std::size_t n = s.words.size();
    const std::string& w = s.lowered[k];
    const auto edit = [&](std::size_t at, std::string_view to) {
        return std::optional(Edit { s.words[at], std::string(to), Edit::Kind::agreement });
    };

    // A subject pronoun and the verb right after it.
    if (k > 0 && s.adjacent(k - 1)) {
        const Person person = s.subject(k - 1);
        const bool afterAuxiliary = k >= 2 && contains(auxiliaries, s.lowered[k - 2]);
        if (person != Person::none && !afterAuxiliary) {
            const bool subjunctive = (w == "were" || w == "weren't") && s.subjunctiveBefore(k - 1);
            if (const auto to = agreeing(person, w, false); to && !subjunctive)
                return edit(k, *to);
            // "I seen it": a bare participle is the simple past.
            for (const auto& forms : irregular)
                if (w == forms.participle && forms.participle != "come" && forms.participle != "run")
                    return edit(k, forms.past);
        }
    }
    // A clause opening with a determiner and a noun, then an auxiliary: "the box were empty",
    // "my shoes is wet". Nouns for a group take either ("the staff have left").
    if (k >= 2 && s.opensClause(k - 2) && s.adjacent(k - 2) && s.adjacent(k - 1)
        && !contains(groupNouns, s.lowered[k - 1]) && !s.subjunctiveBefore(k - 1)) {
        const std::string& determiner = s.lowered[k - 2];
        const bool plural = looksPlural(s.lowered[k - 1]);
        const bool fits
            = plural ? contains(pluralDeterminers, determiner) : contains(singularDeterminers, determiner);
        if (fits)
            if (const auto to = plural ? lookUp(pluralAuxiliary, w) : lookUp(singularAuxiliary, w))
                return edit(k, *to);
    }
    // A question's auxiliary and its subject: "Do he know", "Does they".
    if (k + 1 < n && s.adjacent(k) && (s.opensClause(k) || (k > 0 && contains(whWords, s.lowered[k - 1])))) {
        const std::string& next = s.lowered[k + 1];
        const Person person = next == "i"                     ? Person::first
            : next == "he" || next == "she" || next == "it"   ? Person::third
            : next == "we" || next == "they" || next == "you" ? Person::plural
                                                              : Person::none;
        if (const auto to = agreeing(person, w, true); to && !(w == "were" && person == Person::third))
            return edit(k, *to);
    }
    // "do" takes the base form after it, in a question after its subject ("Does she likes" →
    // "like") and after a negation ("He doesn't knows" → "know").
    if (contains(doForms, w) && k + 1 < n && s.adjacent(k)) {
        const bool question = k + 2 < n && s.adjacent(k + 1) && contains(questionSubjects, s.lowered[k + 1])
            && (s.opensClause(k) || (k > 0 && contains(whWords, s.lowered[k - 1])));
        const bool negated
            = w.ends_with("n't") && k > 0 && s.adjacent(k - 1) && s.subject(k - 1) != Person::none;
        const std::size_t verb = question ? k + 2 : k + 1;
        if (question || negated)
            if (const auto base = baseOfPresent(s.lowered[verb]))
                return edit(verb, *base);
        // "Did she finished" → "finish", "didn't went" → "go"; "you" too, as a past cannot be
        // the noun of "you guys".
        const bool youQuestion = k + 2 < n && s.adjacent(k + 1) && s.lowered[k + 1] == "you"
            && (s.opensClause(k) || (k > 0 && contains(whWords, s.lowered[k - 1])));
        const std::size_t past = question || youQuestion ? k + 2 : k + 1;
        if (w.starts_with("did") && (question || negated || youQuestion)) {
            if (const auto base = lookUp(pastToBase, s.lowered[past]))
                return edit(past, *base);
            if (const auto base = baseOfRegularPast(s.lowered[past]))
                return edit(past, *base);
        }
    }
    // "have" with a simple past: "has wrote" → "has written".
    if (contains(haveForms, w)) {
        std::size_t at = k + 1;
        while (at < n && contains(betweenHaveAndVerb, s.lowered[at]))
            ++at;
        if (at < n)
            for (const auto& forms : irregular)
                if (s.lowered[at] == forms.past && (w != "he's" && w != "she's"))
                    return edit(at, forms.participle);
    }
    // "this" with a plural: "This are mine", "This books are old".
    if (w == "this" && k + 1 < n) {
        const std::string& next = s.lowered[k + 1];
        if (next == "are" || next == "were")
            return edit(k, "these");
        if (k + 2 < n && next.ends_with('s') && !next.ends_with("ss") && !next.ends_with("'s")
            && (s.lowered[k + 2] == "are" || s.lowered[k + 2] == "were"))
            return edit(k, "these");
    }
    if (w == "that" && k == 0 && n > 1 && (s.lowered[1] == "are" || s.lowered[1] == "were"))
        return edit(k, "those");
    // A double negative: "doesn't have no time" → "any time".
    if (contains(negatedVerbs, w)) {
        for (std::size_t at = k + 1; at < n && at <= k + 4; ++at) {
            if (s.opensClause(at))
                break;
            const std::string& word = s.lowered[at];
            const bool noun = at + 1 < n && s.adjacent(at) && !contains(notAfterNo, s.lowered[at + 1]);
            if (word == "no" && noun)
                return edit(at, "any");
            if (word == "nothing")
                return edit(at, "anything");
            if (word == "nobody")
                return edit(at, "anybody");
            if (word == "nowhere")
                return edit(at, "anywhere");
        }
    }
    // "then" right after a comparison, with more to come: "more then I expected" → "than".
    // At a clause's end it is the time ("we will know more then").
    if (w == "then" && k > 0 && k + 1 < n && s.adjacent(k - 1) && s.adjacent(k)) {
        const std::string& before = s.lowered[k - 1];
        if (before == "more" || before == "less" || before == "fewer" || before == "rather"
            || looksComparative(before))
            return edit(k, "than");
    }
    // A doubled superlative: "the most cheapest" → "the cheapest".
    if (w == "most" && k + 1 < n && s.adjacent(k) && k > 0 && s.lowered[k - 1] == "the"
        && looksSuperlative(s.lowered[k + 1]))
        return std::optional(Edit { s.words[k], "", Edit::Kind::removal });
    // A doubled comparative: "more taller than" → "taller than".
    if (w == "more" && k + 2 < n && s.adjacent(k) && looksComparative(s.lowered[k + 1])
        && s.lowered[k + 2] == "than")
        return std::optional(Edit { s.words[k], "", Edit::Kind::removal });
    // A contraction after a preposition is the possessive: "for you're help", "of it's own".
    if (k > 0 && s.adjacent(k - 1) && contains(afterPrepositionPossessive, s.lowered[k - 1])) {
        // Never right as typed: kept whatever the parser makes of it (Edit::Kind::confusion).
        const auto possessive = [&](std::string_view to) {
            return std::optional(Edit { s.words[k], std::string(to), Edit::Kind::confusion });
        };
        if (w == "you're")
            return possessive("your");
        if (w == "they're")
            return possessive("their");
        if (w == "it's" && k + 1 < n && s.adjacent(k))
            return possessive("its");
    }
    // "Me and him went" → "He and I went": an object pronoun pair as the subject of a verb.
    if (k + 3 < n && s.opensClause(k) && s.adjacent(k) && s.adjacent(k + 1) && s.adjacent(k + 2)
        && s.lowered[k + 1] == "and" && looksFinite(s.lowered[k + 3], false)) {
        // The other person first, then "I": "Me and him" and "Him and me" → "He and I".
        const std::size_t other = w == "me" ? k + 2 : k;
        const std::size_t me = w == "me" ? k : k + 2;
        if (s.lowered[me] == "me")
            if (const auto subject = lookUp(objectToSubject, s.lowered[other]))
                return std::optional(Edit { s.words[k], std::string(*subject), Edit::Kind::agreement,
                    std::pair(s.words[k + 2], std::string("I")) });
    }
    // "I am agree" → "I agree".
    if ((w == "am" || w == "is" || w == "are") && k + 1 < n && s.lowered[k + 1] == "agree" && k > 0
        && s.subject(k - 1) != Person::none)
        return std::optional(Edit { s.words[k], "", Edit::Kind::removal });
    return std::nullopt;
}

} // namespace

std::optional<Edit> nextPatternEdit(
    const std::vector<Token>& tokens, std::size_t begin, std::size_t end, std::size_t from)
{
    Sentence sentence { tokens, {}, {} };
    for (std::size_t i = begin; i < end; ++i) {
        if (tokens[i].kind == Kind::word) {
            sentence.words.push_back(i);
            sentence.lowered.push_back(lower(tokens[i].text));
        }
    }
    for (std::size_t k = 0; k < sentence.words.size(); ++k) {
        if (auto found = editAt(sentence, k); found && found->token >= from)
            return found;
    }
    if (sentence.words.empty())
        return std::nullopt;
    if (const auto comma = commaSplice(sentence); comma && *comma >= from)
        return Edit { *comma, ";", Edit::Kind::agreement };
    return std::nullopt;
}

} // namespace lumetta::english
