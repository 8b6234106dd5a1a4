#include "backend/EnglishGrammar.h"

#include "backend/EnglishWords.h"
#include "backend/LinkParser.h"
#include "backend/SpellChecker.h"
#include "backend/TextTools.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace lumetta::english {
namespace {

using text::Token;
using Kind = text::Token::Kind;

// A parse must be this much cheaper to count as better when the null counts are equal: the
// parser's costs are coarse, and a wrong change costs the user more than no change.
constexpr double costMargin = 0.3;
constexpr int maximumRounds = 3;
constexpr std::size_t maximumCandidatesPerRound = 24;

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
constexpr std::array<std::string_view, 21> functionWords { "to", "too", "of", "in", "on", "at", "by", "for",
    "with", "and", "or", "but", "so", "as", "is", "was", "us", "this", "it", "thanks", "news" };
// "to" before these is "too" ("to hot"); before anything else it stays.
constexpr std::array<std::string_view, 36> degreeWords { "hot", "cold", "much", "many", "late", "early",
    "big", "small", "tired", "busy", "long", "far", "expensive", "good", "bad", "fast", "slow", "young",
    "old", "soon", "hard", "loud", "difficult", "easy", "high", "low", "heavy", "little", "few", "short",
    "tall", "sweet", "close", "quiet", "warm", "happy" };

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

// A candidate edit: the word token at `token` becomes `replacement` (empty: removed with the
// space before it).
struct Edit {
    std::size_t token;
    std::string replacement;
};

std::vector<Token> applied(std::vector<Token> tokens, const Edit& edit)
{
    if (!edit.replacement.empty()) {
        tokens[edit.token].text = text::withCaseOf(tokens[edit.token].text, edit.replacement);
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

// Sentences as [begin, end) token ranges.
std::vector<std::pair<std::size_t, std::size_t>> sentences(const std::vector<Token>& tokens)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool lineBreak
            = tokens[i].kind == Kind::space && tokens[i].text.find('\n') != std::string::npos;
        if (isTerminator(tokens[i]) || lineBreak) {
            out.push_back({ begin, i + 1 });
            begin = i + 1;
        }
    }
    if (begin < tokens.size())
        out.push_back({ begin, tokens.size() });
    return out;
}

std::string joined(const std::vector<Token>& tokens, std::size_t begin, std::size_t end)
{
    std::string out;
    for (std::size_t i = begin; i < end; ++i)
        out += tokens[i].text;
    return out;
}

bool better(const ParseScore& candidate, const ParseScore& current)
{
    return candidate.nulls < current.nulls
        || (candidate.nulls == current.nulls && candidate.cost + costMargin < current.cost);
}

bool lessThan(const ParseScore& a, const ParseScore& b)
{
    return a.nulls != b.nulls ? a.nulls < b.nulls : a.cost < b.cost;
}

// Misspelled words as the safe fixes corrected them, with the spell checker's other candidates:
// the parser chooses among them in context ("wich" → "with", or "which").
using SpellingAlternatives = std::map<std::string, std::vector<std::string>>;

// The safe fixes: no parser needed to know they are right.
void applySafeFixes(std::vector<Token>& tokens, SpellChecker& speller, SpellingAlternatives& alternatives)
{
    bool sentenceStart = true;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.kind != Kind::word) {
            if (isTerminator(token))
                sentenceStart = true;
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
        if (!name && !text::isAllUpper(token.text) && token.text.size() > 1 && token.text.size() <= 100
            && std::ranges::none_of(token.text, [](char c) { return c >= '0' && c <= '9'; })
            && !speller.isCorrect(WritingLanguage::english, token.text)) {
            const auto candidates = speller.suggestions(WritingLanguage::english, token.text);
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
        const bool vowel = startsWithVowelSound(tokens[i + 2].text);
        if (article == "a" && vowel)
            tokens[i].text = text::withCaseOf(tokens[i].text, "an");
        else if (article == "an" && !vowel)
            tokens[i].text = text::withCaseOf(tokens[i].text, "a");
    }
}

// Third-person and plural forms of a word the checker knows: "want" ↔ "wants", "live" ↔ "lives".
std::vector<std::string> sForms(const std::string& word, SpellChecker& speller)
{
    std::vector<std::string> out;
    const auto add = [&](std::string form) {
        if (!form.empty() && form != word && speller.isCorrect(WritingLanguage::english, form))
            out.push_back(std::move(form));
    };
    if (word.ends_with("ies"))
        add(word.substr(0, word.size() - 3) + "y");
    if (word.ends_with("es"))
        add(word.substr(0, word.size() - 2));
    if (word.ends_with('s') && !word.ends_with("ss"))
        add(word.substr(0, word.size() - 1));
    if (!word.ends_with('s')) {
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
std::vector<std::string> verbForms(const std::string& word, SpellChecker& speller)
{
    std::vector<std::string> out;
    for (const auto& verb : irregularVerbs) {
        if (word == verb.base || word == verb.past || word == verb.participle) {
            for (const auto form : { verb.base, verb.past, verb.participle })
                if (form != word)
                    out.emplace_back(form);
        }
    }
    for (auto& form : sForms(word, speller))
        out.push_back(std::move(form));
    return out;
}

std::vector<Edit> candidateEdits(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    const ParseScore& parse, SpellChecker& speller, const SpellingAlternatives& spellingAlternatives)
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
    std::vector<std::size_t> words;
    for (std::size_t i = begin; i < end; ++i)
        if (tokens[i].kind == Kind::word)
            words.push_back(i);

    std::vector<Edit> edits;
    const auto add = [&](std::size_t token, std::string replacement) {
        if (lower(tokens[token].text) == replacement)
            return;
        for (const auto& e : edits)
            if (e.token == token && e.replacement == replacement)
                return;
        edits.push_back({ token, std::move(replacement) });
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::size_t token = words[k];
        const std::string word = lower(tokens[token].text);
        const std::string previous = k > 0 ? lower(tokens[words[k - 1]].text) : std::string();
        // Near a word the parser could not link: the contraction splits "doesn't" into
        // "does" and "n't", so match on pieces too.
        const auto isUnlinked = [&](std::size_t at) {
            if (at >= words.size())
                return false;
            const std::string w = lower(tokens[words[at]].text);
            return std::ranges::any_of(unlinked, [&](const std::string& u) {
                return w == u || (u.size() > 1 && w.find(u) != std::string::npos);
            });
        };
        const bool near = isUnlinked(k) || (k > 0 && isUnlinked(k - 1)) || isUnlinked(k + 1);

        const std::string next = k + 1 < words.size() ? lower(tokens[words[k + 1]].text) : std::string();
        const bool lastWord = k + 1 == words.size();
        for (const auto other : confusedWith(word)) {
            if (word == "to" && other == "too" && !lastWord && !contains(degreeWords, next))
                continue;
            add(token, std::string(other));
        }
        for (const auto& [a, b] : agreement) {
            if (word == a)
                add(token, std::string(b));
            if (word == b)
                add(token, std::string(a));
        }
        const bool afterModal = contains(modals, previous);
        const bool afterHave
            = previous == "have" || previous == "has" || previous == "had" || previous == "having";
        if (afterModal && word == "to")
            add(token, "");
        // Verb forms, never for a noun after a determiner ("the dogs") or a function word.
        const bool afterBe = contains(
            std::array<std::string_view, 8> { "is", "are", "was", "were", "be", "been", "am", "you're" },
            previous);
        if ((near || afterModal || afterHave) && !afterBe && !contains(determiners, previous)
            && !contains(determiners, word) && !contains(functionWords, word)) {
            for (auto& form : verbForms(word, speller))
                add(token, std::move(form));
        }
        // The spell checker's other candidates only where the parser finds a gap: its costs do
        // not rank one noun over another.
        if (const auto other = spellingAlternatives.find(word); near && other != spellingAlternatives.end())
            for (const auto& alternative : other->second)
                add(token, alternative);
        if (near && previous == "more" && word.ends_with("er") && k > 0)
            add(words[k - 1], "");
    }
    if (edits.size() > maximumCandidatesPerRound)
        edits.resize(maximumCandidatesPerRound);
    return edits;
}

struct Choice {
    std::vector<Token> tokens;
    ParseScore parse;
};

// The improving single edits of one sentence, best first.
struct Context {
    const LinkParser& parser;
    SpellChecker& speller;
    SpellingAlternatives spelling;
};

std::vector<Choice> improvements(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    const ParseScore& current, const Context& context)
{
    const LinkParser& parser = context.parser;
    std::vector<Choice> out;
    for (const Edit& edit : candidateEdits(tokens, begin, end, current, context.speller, context.spelling)) {
        auto changed = applied(tokens, edit);
        const std::size_t changedEnd = end + changed.size() - tokens.size();
        const auto parse = parser.score(joined(changed, begin, changedEnd));
        if (parse && better(*parse, current))
            out.push_back({ std::move(changed), *parse });
    }
    std::ranges::stable_sort(
        out, [](const Choice& a, const Choice& b) { return lessThan(a.parse, b.parse); });
    return out;
}

// Greedy: the best improving edit, again, up to a few rounds. Returns the sentence's end.
std::size_t correctSentence(std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    ParseScore current, const Context& context, int rounds,
    std::optional<std::vector<Choice>> firstRound = std::nullopt)
{
    for (int round = 0; round < rounds && (current.nulls > 0 || round == 0); ++round) {
        auto found = round == 0 && firstRound ? std::move(*firstRound)
                                              : improvements(tokens, begin, end, current, context);
        if (found.empty())
            break;
        end += found.front().tokens.size() - tokens.size();
        tokens = std::move(found.front().tokens);
        current = found.front().parse;
    }
    return end;
}

} // namespace

namespace {
// Unlinked words over the sentences of `text` that `other` does not have word for word (those
// count the same on both sides); sentences too long to parse count as none.
int nullsOfOwnSentences(std::string_view text, std::string_view other, const LinkParser& parser)
{
    const auto tokens = text::tokenize(text);
    const auto otherTokens = text::tokenize(other);
    std::multiset<std::string> shared;
    for (const auto& [begin, end] : sentences(otherTokens))
        shared.insert(text::tidySpaces(joined(otherTokens, begin, end)));
    int nulls = 0;
    for (const auto& [begin, end] : sentences(tokens)) {
        const std::string sentence = text::tidySpaces(joined(tokens, begin, end));
        if (const auto same = shared.find(sentence); same != shared.end()) {
            shared.erase(same);
            continue;
        }
        if (const auto parse = parser.score(sentence))
            nulls += parse->nulls;
    }
    return nulls;
}
} // namespace

bool parsesNoWorse(std::string_view text, std::string_view source, const LinkParser* parser)
{
    return !parser
        || nullsOfOwnSentences(text, source, *parser) <= nullsOfOwnSentences(source, text, *parser);
}

std::vector<std::string> grammarAlternatives(
    std::string_view tidied, const LinkParser* parser, SpellChecker& speller)
{
    std::vector<Token> tokens = text::tokenize(tidied);
    SpellingAlternatives spelling;
    applySafeFixes(tokens, speller, spelling);
    std::vector<std::string> out;
    if (!parser) {
        out.push_back(text::join(tokens));
        return out;
    }
    const Context context { *parser, speller, std::move(spelling) };
    // The first suggestion corrects every sentence; the others take the second and third best
    // first edit in the first sentence that has any.
    std::vector<Token> best = tokens;
    std::optional<std::vector<Choice>> firstChoices;
    std::size_t firstBegin = 0, firstEnd = 0;
    const auto ranges = sentences(tokens);
    std::ptrdiff_t shift = 0;
    for (const auto& [b, e] : ranges) {
        const std::size_t begin = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(b) + shift);
        const std::size_t end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(e) + shift);
        const auto parse = parser->score(joined(best, begin, end));
        if (!parse)
            continue;
        std::optional<std::vector<Choice>> firstRound;
        if (!firstChoices) {
            auto choices = improvements(best, begin, end, *parse, context);
            if (!choices.empty()) {
                firstChoices = choices;
                firstBegin = begin;
                firstEnd = end;
            }
            firstRound = std::move(choices);
        }
        const std::size_t newEnd
            = correctSentence(best, begin, end, *parse, context, maximumRounds, std::move(firstRound));
        shift += static_cast<std::ptrdiff_t>(newEnd) - static_cast<std::ptrdiff_t>(end);
    }
    out.push_back(text::join(best));
    if (firstChoices) {
        for (std::size_t i = 1; i < firstChoices->size() && out.size() < 3; ++i) {
            auto alternative = (*firstChoices)[i].tokens;
            const std::size_t end = firstEnd + alternative.size() - tokens.size();
            // Carried on only while words stay unlinked.
            if ((*firstChoices)[i].parse.nulls > 0)
                correctSentence(
                    alternative, firstBegin, end, (*firstChoices)[i].parse, context, maximumRounds - 1);
            out.push_back(text::join(alternative));
        }
    }
    return out;
}

} // namespace lumetta::english
