#include "backend/EnglishGrammar.h"

#include "backend/EnglishCandidates.h"
#include "backend/LinkParser.h"
#include "backend/SpellChecker.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace lumetta::english {
namespace {

// A parse must be this much cheaper to count as better when the null counts are equal: the
// parser's costs are coarse, and a wrong change costs the user more than no change.
constexpr double costMargin = 0.3;
constexpr int maximumRounds = 3;
// Parsing per request stops trying edits after this, so a long text answers in time (the
// sentences reached by then are corrected, the rest keep the safe fixes).
constexpr auto parseBudget = std::chrono::milliseconds(15);

std::size_t wordsIn(const std::vector<Token>& tokens, std::size_t begin, std::size_t end)
{
    return static_cast<std::size_t>(std::count_if(tokens.begin() + static_cast<std::ptrdiff_t>(begin),
        tokens.begin() + static_cast<std::ptrdiff_t>(end),
        [](const Token& t) { return t.kind == Kind::word; }));
}

bool isClauseMark(const Token& token)
{
    return token.kind == Kind::mark && (token.text == "," || token.text == ";" || token.text == ":");
}

// A sentence too long for the parser as runs of whole clauses (ending at "," ";" ":"), each as
// long as fits; a single clause that is still too long stays as it is (and is not parsed).
void appendClauses(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    std::vector<std::pair<std::size_t, std::size_t>>& out)
{
    const auto limit = static_cast<std::size_t>(LinkParser::maximumWords);
    if (wordsIn(tokens, begin, end) <= limit) {
        out.push_back({ begin, end });
        return;
    }
    std::size_t runBegin = begin, runEnd = begin;
    for (std::size_t i = begin; i < end; ++i) {
        if (!isClauseMark(tokens[i]) && i + 1 != end)
            continue;
        const std::size_t clauseEnd = i + 1;
        if (runEnd > runBegin && wordsIn(tokens, runBegin, clauseEnd) > limit) {
            out.push_back({ runBegin, runEnd });
            runBegin = runEnd;
        }
        runEnd = clauseEnd;
    }
    if (runEnd > runBegin)
        out.push_back({ runBegin, runEnd });
}

// Sentences as [begin, end) token ranges; long ones as runs of clauses the parser can take.
std::vector<std::pair<std::size_t, std::size_t>> sentences(const std::vector<Token>& tokens)
{
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool lineBreak
            = tokens[i].kind == Kind::space && tokens[i].text.find('\n') != std::string::npos;
        if (isTerminator(tokens[i]) || lineBreak) {
            appendClauses(tokens, begin, i + 1, out);
            begin = i + 1;
        }
    }
    if (begin < tokens.size())
        appendClauses(tokens, begin, tokens.size(), out);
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

struct Choice {
    std::vector<Token> tokens;
    ParseScore parse;
};

// The improving single edits of one sentence, best first.
struct Context {
    const LinkParser& parser;
    SpellChecker& speller;
    SpellingAlternatives spelling;
    std::chrono::steady_clock::time_point deadline;
};

std::vector<Choice> improvements(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    const ParseScore& current, const Context& context)
{
    const LinkParser& parser = context.parser;
    std::vector<Choice> out;
    for (const Edit& edit : candidateEdits(tokens, begin, end, current, context.speller, context.spelling)) {
        if (std::chrono::steady_clock::now() > context.deadline)
            break;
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
    const Context context { *parser, speller, std::move(spelling),
        std::chrono::steady_clock::now() + parseBudget };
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
        if (std::chrono::steady_clock::now() > context.deadline)
            break;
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
