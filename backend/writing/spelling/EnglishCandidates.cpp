#include "backend/writing/spelling/EnglishCandidates.h"

#include "backend/writing/languages/EnglishWords.h"
#include "backend/writing/languages/LanguageRules.h"
#include "backend/writing/spelling/SpellChecker.h"
#include "backend/writing/text/ProtectedWords.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <set>

namespace lumetta::english {
namespace {

struct Verb {
    std::string_view base, past, participle;
};

constexpr std::array irregularVerbs {
    Verb { "go", "went", "gone" },
    Verb { "eat", "ate", "eaten" },
    Verb { "see", "saw", "seen" },
    Verb { "write", "wrote", "written" },
    Verb { "come", "came", "come" },
    Verb { "take", "took", "taken" },
    Verb { "give", "gave", "given" },
    Verb { "do", "did", "done" },
    Verb { "speak", "spoke", "spoken" },
    Verb { "break", "broke", "broken" },
    Verb { "choose", "chose", "chosen" },
    Verb { "drive", "drove", "driven" },
    Verb { "forget", "forgot", "forgotten" },
    Verb { "begin", "began", "begun" },
    Verb { "drink", "drank", "drunk" },
    Verb { "swim", "swam", "swum" },
    Verb { "run", "ran", "run" },
    Verb { "know", "knew", "known" },
    Verb { "throw", "threw", "thrown" },
    Verb { "fly", "flew", "flown" },
    Verb { "grow", "grew", "grown" },
    Verb { "fall", "fell", "fallen" },
    Verb { "ride", "rode", "ridden" },
    Verb { "sing", "sang", "sung" },
    Verb { "steal", "stole", "stolen" },
    Verb { "wear", "wore", "worn" },
    Verb { "buy", "bought", "bought" },
    Verb { "bring", "brought", "brought" },
    Verb { "think", "thought", "thought" },
    Verb { "make", "made", "made" },
    Verb { "find", "found", "found" },
    Verb { "tell", "told", "told" },
    Verb { "say", "said", "said" },
    Verb { "leave", "left", "left" },
};

// Forms that agree with different subjects.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> agreement { {
    { "have", "has" },
    { "was", "were" },
    { "do", "does" },
    { "don't", "doesn't" },
    { "is", "are" },
    { "am", "are" },
    { "am", "is" },
    { "isn't", "aren't" },
    { "wasn't", "weren't" },
    { "go", "goes" },
    { "haven't", "hasn't" },
    { "is", "am" },
} };

// The words after which "write" typed for "right" is a slip.
constexpr std::array<std::string_view, 11> rightSlots { "is", "are", "was", "were", "be", "am", "all", "turn",
    "that's", "it's", "you're" };
constexpr std::array<std::string_view, 9> modals { "can", "could", "will", "would", "shall", "should", "may",
    "might", "must" };

// Nouns with no plural in ordinary use.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> uncountablePlurals { {
    { "advices", "advice" },
    { "furnitures", "furniture" },
    { "informations", "information" },
    { "equipments", "equipment" },
    { "luggages", "luggage" },
    { "knowledges", "knowledge" },
    { "homeworks", "homework" },
} };

// Words written with a vowel that sound with a consonant, and the reverse.
constexpr std::array<std::string_view, 14> consonantSoundPrefixes { "uni", "use", "usu", "uti", "one", "once",
    "eu", "ewe", "ure", "uro", "ubiq", "utop", "uk", "us" };
constexpr std::array<std::string_view, 6> vowelSoundPrefixes { "honest", "hour", "honor", "honour", "heir",
    "herb" };

constexpr std::array<std::string_view, 17> determiners { "the", "a", "an", "my", "your", "his", "her", "its",
    "our", "their", "this", "that", "these", "those", "some", "any", "no" };
constexpr std::array<std::string_view, 37> functionWords { "to", "too", "of", "in", "on", "at", "by", "for",
    "with", "and", "or", "but", "so", "as", "is", "was", "us", "this", "it", "thanks", "news", "when",
    "where", "what", "why", "how", "who", "which", "while", "if", "because", "although", "though", "since",
    "until", "unless", "then" };
// "to" before these is "too" ("to hot"); before anything else it stays.
constexpr std::array<std::string_view, 36> degreeWords { "hot", "cold", "much", "many", "late", "early",
    "big", "small", "tired", "busy", "long", "far", "expensive", "good", "bad", "fast", "slow", "young",
    "old", "soon", "hard", "loud", "difficult", "easy", "high", "low", "heavy", "little", "few", "short",
    "tall", "sweet", "close", "quiet", "warm", "happy" };

// Adverbs that look like adjectives or verbs: "worked hard", "ran fast", "arrived late", "did
// well". They take no -s.
constexpr std::array<std::string_view, 18> flatAdverbs { "hard", "fast", "late", "well", "early", "long",
    "straight", "high", "low", "daily", "alone", "loud", "close", "far", "near", "right", "wrong", "back" };

// Nouns for a group that take a plural verb as often as a singular one ("the staff have left").
constexpr std::array<std::string_view, 20> collectiveNouns { "staff", "team", "family", "government",
    "police", "crew", "audience", "committee", "band", "company", "jury", "class", "couple", "public",
    "management", "board", "council", "majority", "group", "club" };

// Words after which "were" is the subjunctive ("if she were here", "I wish it were over").
constexpr std::array<std::string_view, 6> subjunctiveOpeners { "if", "wish", "wished", "though", "suppose",
    "unless" };

constexpr std::array<std::string_view, 16> prepositions { "at", "in", "on", "of", "for", "with", "from", "by",
    "about", "into", "onto", "over", "under", "after", "before", "during" };

constexpr std::array<std::string_view, 9> personalPronouns { "i", "you", "he", "she", "it", "we", "they",
    "me", "us" };

// Words that never take an -s ("should nots", "ares").
constexpr std::array<std::string_view, 22> neverWithS { "are", "am", "be", "been", "being", "were", "not",
    "can", "could", "will", "would", "shall", "should", "may", "might", "must", "do", "did", "have", "had",
    "than", "then" };
// Words after which a count makes the next noun plural ("two brother").
constexpr std::array<std::string_view, 18> counts { "two", "three", "four", "five", "six", "seven", "eight",
    "nine", "ten", "many", "several", "few", "both", "these", "those", "various", "multiple", "numerous" };
// Third-person singular subjects ("she want", "it work").
constexpr std::array<std::string_view, 6> thirdPersonSubjects { "he", "she", "it", "who", "which", "that" };
// Words a comparison opens, after which "than" is right ("more robust than").
constexpr std::array<std::string_view, 5> comparisonWords { "more", "less", "rather", "other", "fewer" };

template <class Range> bool contains(const Range& range, std::string_view value)
{
    return std::ranges::find(range, value) != std::ranges::end(range);
}

std::string lower(std::string_view word)
{
    std::string out = text::lowercase(word);
    for (std::size_t at; (at = out.find("\u2019")) != std::string::npos;)
        out.replace(at, 3, "'");
    return out;
}

bool startsWithVowelSound(std::string_view word)
{
    const std::string w = lower(word);
    if (w.empty())
        return false;
    if (std::ranges::any_of(vowelSoundPrefixes, [&](auto p) { return w.starts_with(p); }))
        return true;
    if (std::ranges::any_of(consonantSoundPrefixes, [&](auto p) { return w.starts_with(p); }))
        return false;
    return std::string_view("aeiou").find(w[0]) != std::string_view::npos;
}

// Third-person and plural forms of a word the checker knows: "want" ↔ "wants", "live" ↔ "lives".
// The -s is only added where `addS` says a subject or a count asks for it, and only taken away
// where `dropS` says a verb's base form goes there.
std::vector<std::string> sForms(const std::string& word, SpellChecker& speller, bool addS, bool dropS)
{
    std::vector<std::string> out;
    const auto add = [&](std::string form) {
        if (!form.empty() && form != word && speller.isCorrect(WritingLanguage::english, form))
            out.push_back(std::move(form));
    };
    if (dropS && word.ends_with("ies"))
        add(word.substr(0, word.size() - 3) + "y");
    if (dropS && word.ends_with("es"))
        add(word.substr(0, word.size() - 2));
    if (dropS && word.ends_with('s') && !word.ends_with("ss"))
        add(word.substr(0, word.size() - 1));
    if (addS && !word.ends_with('s')) {
        if (word.ends_with('y') && word.size() > 2
            && std::string_view("aeiou").find(word[word.size() - 2]) == std::string_view::npos)
            add(word.substr(0, word.size() - 1) + "ies");
        else if (word.ends_with("sh") || word.ends_with("ch") || word.ends_with('x') || word.ends_with('o'))
            add(word + "es");
        else
            add(word + "s");
    }
    return out;
}

// The other forms of a verb: base, past, participle, and the base's -s form.
// A base form becomes a participle only after "have" ("has write" → "has written"): elsewhere the
// base form is more likely a noun of its own ("a file write").
std::vector<std::string> verbForms(
    const std::string& word, SpellChecker& speller, bool afterHave, bool addS, bool dropS)
{
    std::vector<std::string> out;
    for (const auto& verb : irregularVerbs) {
        if (word == verb.base || word == verb.past || word == verb.participle) {
            for (const auto form : { verb.base, verb.past, verb.participle })
                if (form != word && (afterHave || word != verb.base || form != verb.participle))
                    out.emplace_back(form);
        }
    }
    for (auto& form : sForms(word, speller, addS, dropS))
        out.push_back(std::move(form));
    return out;
}

// Whether word k may gain an -s: after a third-person subject pronoun, after a count, or after a
// determiner and a noun that open the clause ("My sister work here"). Anywhere else an -s turns a
// right singular into a wrong plural ("to standard output", "allocate memory"); a capitalised word
// inside a sentence is a name or a month ("March"), and a word of one or two letters a unit.
bool asksForS(const std::vector<Token>& tokens, const std::vector<std::size_t>& words, std::size_t k)
{
    const std::string word = lower(tokens[words[k]].text);
    if (word.size() <= 2 || contains(neverWithS, word) || k == 0)
        return false;
    if (text::startsUpper(tokens[words[k]].text))
        return false;
    // An -ing form takes no -s ("the main parsing loop"); "bring" and "spring" are no -ing forms.
    if (word.ends_with("ing")
        && std::string_view(word).substr(0, word.size() - 3).find_first_of("aeiouy")
            != std::string_view::npos)
        return false;
    const std::string previous = lower(tokens[words[k - 1]].text);
    if (contains(thirdPersonSubjects, previous) || contains(counts, previous))
        return true;
    if (k < 2 || !contains(determiners, lower(tokens[words[k - 2]].text)))
        return false;
    // The determiner opens the sentence or follows a clause mark.
    if (k == 2)
        return true;
    for (std::size_t i = words[k - 3] + 1; i < words[k - 2]; ++i)
        if (tokens[i].kind == Kind::mark)
            return true;
    return false;
}

constexpr std::array<std::string_view, 7> doForms { "do", "does", "did", "don't", "doesn't", "didn't",
    "can't" };

// The verbs of the real-word pairs whose other word is a noun or an adjective.
constexpr std::array<std::string_view, 4> verbsOfNouns { "advise", "affect", "lose", "know" };

// Whether word k may lose its -s, or a base form goes there: after a modal, "do", "to", "let" and
// its object or a plural subject pronoun ("can
// sings", "doesn't likes", "they works", "Does she knows"), or after a plural noun that a determiner opens
// ("The dogs barks"). Elsewhere the -s is a plural noun's ("the resulting outputs").
bool asksForBase(const std::vector<Token>& tokens, const std::vector<std::size_t>& words, std::size_t k)
{
    if (k == 0 || text::startsUpper(tokens[words[k]].text))
        return false;
    const std::string previous = lower(tokens[words[k - 1]].text);
    static constexpr std::array<std::string_view, 24> baseAfter { "can", "could", "will", "would", "shall",
        "should", "may", "might", "must", "do", "does", "did", "don't", "doesn't", "didn't", "to", "i", "you",
        "we", "they", "can't", "won't", "let", "please" };
    // Also after a question's auxiliary and its subject: "Does she knows?".
    if (contains(baseAfter, previous) || (k >= 2 && contains(modals, lower(tokens[words[k - 2]].text)))
        || (k >= 2 && contains(doForms, lower(tokens[words[k - 2]].text)))
        || (k >= 2 && lower(tokens[words[k - 2]].text) == "let")) // "let me know"
        return true;
    return k >= 2 && previous.size() > 3 && previous.ends_with('s') && !previous.ends_with("ss")
        && contains(determiners, lower(tokens[words[k - 2]].text));
}

// Whether a comparison opens within the few words before word k: "than" is meant there.
bool comparisonBefore(const std::vector<Token>& tokens, const std::vector<std::size_t>& words, std::size_t k)
{
    for (std::size_t at = k >= 6 ? k - 6 : 0; at < k; ++at) {
        const std::string word = lower(tokens[words[at]].text);
        if (contains(comparisonWords, word) || (word.size() > 4 && word.ends_with("er")))
            return true;
    }
    return false;
}

} // namespace

std::vector<Token> applied(std::vector<Token> tokens, const Edit& edit)
{
    // "I" keeps its capital wherever it goes.
    const auto replace = [&](std::size_t at, const std::string& to) {
        tokens[at].text = to == "I" ? to : text::withCaseOf(tokens[at].text, to);
    };
    if (edit.also)
        replace(edit.also->first, edit.also->second);
    if (!edit.replacement.empty()) {
        replace(edit.token, edit.replacement);
        return tokens;
    }
    std::size_t from = edit.token;
    if (from > 0 && tokens[from - 1].kind == Kind::space)
        --from;
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(from),
        tokens.begin() + static_cast<std::ptrdiff_t>(edit.token + 1));
    return tokens;
}

bool isTerminator(const Token& token)
{
    return token.kind == Kind::mark
        && (token.text == "." || token.text == "!" || token.text == "?" || token.text == "\u2026");
}

bool isChatWord(std::string_view lowerCaseWord)
{
    // The formal rewrite's table holds the chat words and slang it turns into standard forms.
    return std::ranges::any_of(languageRules(WritingLanguage::english).formal, [&](const Phrase& phrase) {
        return phrase.from == lowerCaseWord && phrase.from.find(' ') == std::string_view::npos;
    });
}

// The safe fixes: no parser needed to know they are right.
void applySafeFixes(std::vector<Token>& tokens, SpellChecker& speller, SpellingAlternatives& alternatives)
{
    bool sentenceStart = true;
    const auto untouchable = text::protectedTokens(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.kind != Kind::word) {
            if (isTerminator(token))
                sentenceStart = true;
            continue;
        }
        if (untouchable[i]) {
            sentenceStart = false;
            continue;
        }
        const bool atStart = sentenceStart;
        sentenceStart = false;
        const std::string word = lower(token.text);
        if (const auto contraction = contractionWithoutApostrophe(word); !contraction.empty()) {
            token.text = contraction == "I'm" || contraction == "I've"
                ? std::string(contraction)
                : text::withCaseOf(token.text, contraction);
            continue;
        }
        if (const auto* plural = std::ranges::find(
                uncountablePlurals, word, &std::pair<std::string_view, std::string_view>::first);
            plural != uncountablePlurals.end()) {
            token.text = text::withCaseOf(token.text, plural->second);
            continue;
        }
        // A misspelled word (not a name: those start upper-case inside a sentence).
        const bool name = text::startsUpper(token.text) && !atStart;
        if (name && token.text.size() <= 100) {
            if (const auto fix = speller.capitalSlip(WritingLanguage::english, token.text); !fix.empty())
                token.text = fix;
            continue;
        }
        if (!name && !isChatWord(word) && !text::isAllUpper(token.text) && token.text.size() > 1
            && token.text.size() <= 100
            && std::ranges::none_of(token.text, [](char c) { return c >= '0' && c <= '9'; })
            && !speller.isCorrect(WritingLanguage::english, token.text)) {
            const auto candidates = speller.corrections(WritingLanguage::english, token.text);
            if (!candidates.empty() && candidates.front().find(' ') == std::string::npos) {
                token.text = text::withCaseOf(token.text, candidates.front());
                auto& others = alternatives[lower(candidates.front())];
                for (std::size_t c = 1; c < candidates.size() && c < 3; ++c)
                    if (candidates[c].find(' ') == std::string::npos)
                        others.push_back(lower(candidates[c]));
            }
        }
    }
    // "a"/"an" by the sound of the next word.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::word || tokens[i + 1].kind != Kind::space
            || tokens[i + 2].kind != Kind::word)
            continue;
        const std::string article = lower(tokens[i].text);
        if (article != "a" && article != "an")
            continue;
        // Acronyms ("an XML file", "a NATO base", "an XPath"), numbers and code sound as they are read: leave
        // the article as typed.
        const std::string& next = tokens[i + 2].text;
        if (text::isAllUpper(next) || untouchable[i + 2]
            || (next.size() > 1 && text::startsUpper(next.substr(1))))
            continue;
        const bool vowel = startsWithVowelSound(tokens[i + 2].text);
        if (article == "a" && vowel)
            tokens[i].text = text::withCaseOf(tokens[i].text, "an");
        else if (article == "an" && !vowel)
            tokens[i].text = text::withCaseOf(tokens[i].text, "a");
    }
}

namespace {

// The words the parse left unlinked, lower-case, without the parser's ".v"-style marks.
std::set<std::string> unlinkedWords(const ParseScore& parse)
{
    std::set<std::string> unlinked;
    for (std::size_t i = 0; i < parse.words.size(); ++i) {
        if (!parse.unlinked[i])
            continue;
        std::string word = parse.words[i];
        if (const auto dot = word.rfind('.'); dot != std::string::npos && dot > 0)
            word.resize(dot);
        unlinked.insert(lower(word));
    }
    return unlinked;
}

// The word token indexes of [begin, end).
std::vector<std::size_t> wordIndexes(const std::vector<Token>& tokens, std::size_t begin, std::size_t end)
{
    std::vector<std::size_t> words;
    for (std::size_t i = begin; i < end; ++i)
        if (tokens[i].kind == Kind::word)
            words.push_back(i);
    return words;
}

// Whether the k-th word of `words` is one the parser left unlinked: the contraction splits
// "doesn't" into "does" and "n't", so pieces match too.
bool isUnlinkedWord(const std::vector<Token>& tokens, const std::vector<std::size_t>& words,
    const std::set<std::string>& unlinked, std::size_t k)
{
    if (k >= words.size())
        return false;
    const std::string w = lower(tokens[words[k]].text);
    return std::ranges::any_of(unlinked,
        [&](const std::string& u) { return w == u || (u.size() > 1 && w.find(u) != std::string::npos); });
}

} // namespace

bool nearUnlinked(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    const ParseScore& parse, std::size_t token, std::optional<std::size_t> ignored)
{
    const auto unlinked = unlinkedWords(parse);
    const auto words = wordIndexes(tokens, begin, end);
    const auto at = std::ranges::find(words, token);
    if (at == words.end())
        return false;
    const auto k = static_cast<std::size_t>(at - words.begin());
    const auto counts = [&](std::size_t w) {
        return w < words.size() && words[w] != ignored && isUnlinkedWord(tokens, words, unlinked, w);
    };
    return counts(k) || (k > 0 && counts(k - 1)) || counts(k + 1);
}

std::vector<Edit> candidateEdits(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    const ParseScore& parse, SpellChecker& speller, const SpellingAlternatives& spellingAlternatives)
{
    const auto unlinked = unlinkedWords(parse);
    const auto words = wordIndexes(tokens, begin, end);
    const auto untouchable = text::protectedTokens(tokens);

    std::vector<Edit> edits;
    const auto add
        = [&](std::size_t token, std::string replacement, Edit::Kind kind = Edit::Kind::confusion) {
              if (lower(tokens[token].text) == replacement)
                  return;
              for (const auto& e : edits)
                  if (e.token == token && e.replacement == replacement)
                      return;
              edits.push_back({ token, std::move(replacement), kind });
          };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::size_t token = words[k];
        if (untouchable[token])
            continue;
        const std::string word = lower(tokens[token].text);
        const std::string previous = k > 0 ? lower(tokens[words[k - 1]].text) : std::string();
        const auto isUnlinked = [&](std::size_t at) { return isUnlinkedWord(tokens, words, unlinked, at); };
        const bool near = isUnlinked(k) || (k > 0 && isUnlinked(k - 1)) || isUnlinked(k + 1);

        const std::string next = k + 1 < words.size() ? lower(tokens[words[k + 1]].text) : std::string();
        const bool lastWord = k + 1 == words.size();
        for (const auto other : confusedWith(word)) {
            if (word == "to" && other == "too" && !lastWord && !contains(degreeWords, next))
                continue;
            // "could of" is "could have"; "of" anywhere else is right.
            if (word == "of" && !contains(modals, previous))
                continue;
            // "write" is a noun or a verb in its own right ("a file write", "write access");
            // "right" is meant where an adjective or adverb goes ("you are write", "all write").
            if (word == "write" && !contains(rightSlots, previous))
                continue;
            // "more robust in this respect than any": the comparison asks for "than".
            if (word == "than" && comparisonBefore(tokens, words, k))
                continue;
            // A noun or adjective becomes a verb only where a base form goes ("will effect" ->
            // "affect", "don't loose" -> "lose"): "gave advice", "a loose screw" are right.
            if (contains(verbsOfNouns, other) && !asksForBase(tokens, words, k))
                continue;
            add(token, std::string(other));
        }
        // Known right constructions: the subjunctive "were", a collective noun's plural verb.
        const bool subjunctive = word == "were"
            && std::ranges::any_of(std::views::iota(k >= 3 ? k - 3 : 0, k),
                [&](std::size_t at) { return contains(subjunctiveOpeners, lower(tokens[words[at]].text)); });
        // A subject the dictionary does not know ("nargs is 0"), or a number ("0 is a special
        // case"), may be a name or a term of either number: its verb is left as typed.
        const bool afterCollective = contains(collectiveNouns, previous)
            || (k > 0 && !previous.empty() && !speller.isCorrect(WritingLanguage::english, previous))
            || std::ranges::any_of(previous, [](char c) { return c >= '0' && c <= '9'; });
        // Singular subjects joined by "or" take a singular verb ("no compression or
        // decompression is performed").
        static constexpr std::array<std::string_view, 8> singularForms { "is", "was", "has", "does",
            "doesn't", "isn't", "wasn't", "hasn't" };
        const bool afterOr = contains(singularForms, word)
            && std::ranges::any_of(std::views::iota(k >= 4 ? k - 4 : 0, k), [&](std::size_t at) {
                   const std::string before = lower(tokens[words[at]].text);
                   return before == "or" || before == "nor";
               });
        for (const auto& [a, b] : agreement) {
            if (subjunctive || afterCollective || afterOr)
                break;
            // "am" belongs to "I" alone.
            if (word == a && (b != "am" || previous == "i"))
                add(token, std::string(b), Edit::Kind::agreement);
            if (word == b && (a != "am" || previous == "i"))
                add(token, std::string(a), Edit::Kind::agreement);
        }
        const bool afterModal = contains(modals, previous);
        const bool afterHave
            = previous == "have" || previous == "has" || previous == "had" || previous == "having";
        if (afterModal && word == "to")
            add(token, "", Edit::Kind::removal);
        // Verb forms, never for a noun after a determiner ("the dogs") or a function word.
        const bool afterBe = contains(
            std::array<std::string_view, 8> { "is", "are", "was", "were", "be", "been", "am", "you're" },
            previous);
        // Nor for a noun after a preposition ("at startup" is no "at startups").
        const bool afterPreposition = contains(prepositions, previous);
        if ((near || afterModal || afterHave) && !afterBe && !afterPreposition
            && !contains(determiners, previous) && !contains(determiners, word)
            && !contains(functionWords, word) && !contains(personalPronouns, word)
            && !contains(flatAdverbs, word) && !afterCollective) {
            const bool haveBefore = afterHave
                || (k >= 2
                    && contains(std::array<std::string_view, 3> { "have", "has", "had" },
                        lower(tokens[words[k - 2]].text)));
            for (auto& form : verbForms(
                     word, speller, haveBefore, asksForS(tokens, words, k), asksForBase(tokens, words, k)))
                add(token, std::move(form), Edit::Kind::verbForm);
        }
        // The spell checker's other candidates only where the parser finds a gap: its costs do
        // not rank one noun over another.
        if (const auto other = spellingAlternatives.find(word); near && other != spellingAlternatives.end())
            for (const auto& alternative : other->second)
                add(token, alternative, Edit::Kind::spelling);
        if (near && previous == "more" && word.ends_with("er") && k > 0)
            add(words[k - 1], "", Edit::Kind::removal);
    }
    if (edits.size() > maximumCandidatesPerRound)
        edits.resize(maximumCandidatesPerRound);
    return edits;
}

} // namespace lumetta::english
