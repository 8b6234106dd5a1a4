#include "backend/writing/grammar/EnglishGrammar.h"

#include "backend/writing/grammar/EnglishPatterns.h"
#include "backend/writing/grammar/LinkParser.h"
#include "backend/writing/spelling/EnglishCandidates.h"
#include "backend/writing/spelling/SpellChecker.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <set>

namespace lumetta::english {
namespace {

// An edit needs positive evidence: the edited sentence links more words, and the edits chosen
// for a sentence together link all of it. A lower cost alone is no evidence for agreement or a
// verb form (the parser's costs are coarse: "the staff haves", "they worked hards"), so a
// sentence the parser links already keeps its verbs. Only a real-word pair ("then"/"than",
// "grate"/"great") may change a sentence that links either way, when the other word links it
// clearly more cheaply, in a sentence read whole.
constexpr double costMargin = 0.3;
constexpr int maximumRounds = 3;

using Range = std::pair<std::size_t, std::size_t>; // [begin, end) in tokens

// CPU time of the calling thread: parsing is all computation, so this does not grow when other
// requests share the cores, and the same text gets the same answer.
class CpuBudget {
public:
    explicit CpuBudget(std::chrono::microseconds budget)
        : deadline_(now() + budget)
    {
    }
    bool spent() const { return now() > deadline_; }

private:
    static std::chrono::nanoseconds now()
    {
        timespec time {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    }
    std::chrono::nanoseconds deadline_;
};

// What the parser reads as one sentence. A sentence it can take is read whole. A longer one is
// read a clause at a time (a clause ends at "," ";" ":"), and a clause is a fragment: it may lack
// its subject ("drove to the coast") or start with "and", and the parser then prefers odd forms
// ("driven", "and stills arrived", "and than my colleague"). So in a fragment:
//   - the clause's leading "and"/"but"/"so"/"or"/"yet" and its closing mark are not parsed;
//   - its first word is never edited (its context is in another clause), unless the clause opens
//     the sentence, and its being unlinked is no reason to edit the word after it;
//   - an edit that leaves fewer words unlinked must touch an unlinked word or its neighbour;
//   - and any edit must also parse better in a second window: both must agree. That is the clause
//     read with the clause before it (or after it, for the first), when the two fit; else the
//     clause with its conjunction; else, for the first clause only, the clause with its mark.
// Anything else is left as typed.
struct Window {
    Range parsed;
    bool whole = true;
    Range clause {}; // fragments: the clause with its conjunction and mark
    std::optional<Range> context; // the other clause of the second window
    bool opensSentence = true;
};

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

bool isConjunction(const Token& token)
{
    const std::string word = text::lowercase(token.text);
    return token.kind == Kind::word
        && (word == "and" || word == "but" || word == "so" || word == "or" || word == "yet");
}

// The clause without a leading conjunction and without its closing mark.
Range parsedPart(const std::vector<Token>& tokens, Range clause)
{
    auto [begin, end] = clause;
    while (begin < end && tokens[begin].kind == Kind::space)
        ++begin;
    if (begin < end && isConjunction(tokens[begin]) && wordsIn(tokens, begin, end) > 1)
        for (++begin; begin < end && tokens[begin].kind == Kind::space;)
            ++begin;
    while (end > begin && (isClauseMark(tokens[end - 1]) || tokens[end - 1].kind == Kind::space))
        --end;
    return { begin, end };
}

void appendWindows(
    const std::vector<Token>& tokens, std::size_t begin, std::size_t end, std::vector<Window>& out)
{
    const auto limit = static_cast<std::size_t>(LinkParser::maximumWords);
    if (wordsIn(tokens, begin, end) <= limit) {
        out.push_back({ .parsed = { begin, end } });
        return;
    }
    std::vector<Range> clauses;
    for (std::size_t i = begin, clauseBegin = begin; i < end; ++i) {
        if (isClauseMark(tokens[i]) || i + 1 == end) {
            if (wordsIn(tokens, clauseBegin, i + 1) > 0)
                clauses.push_back({ clauseBegin, i + 1 });
            else if (!clauses.empty())
                clauses.back().second = i + 1;
            clauseBegin = i + 1;
        }
    }
    const auto fits = [&](Range a, Range b) {
        return wordsIn(tokens, a.first, a.second) + wordsIn(tokens, b.first, b.second) <= limit;
    };
    for (std::size_t c = 0; c < clauses.size(); ++c) {
        Window window { .parsed = parsedPart(tokens, clauses[c]), .whole = false, .clause = clauses[c] };
        window.opensSentence = c == 0;
        if (c > 0 && fits(clauses[c - 1], clauses[c]))
            window.context = clauses[c - 1];
        else if (c + 1 < clauses.size() && fits(clauses[c], clauses[c + 1]))
            window.context = clauses[c + 1];
        out.push_back(window);
    }
}

// Sentences as windows the parser can take.
std::vector<Window> windows(const std::vector<Token>& tokens)
{
    std::vector<Window> out;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const bool lineBreak
            = tokens[i].kind == Kind::space && tokens[i].text.find('\n') != std::string::npos;
        if (isTerminator(tokens[i]) || lineBreak) {
            appendWindows(tokens, begin, i + 1, out);
            begin = i + 1;
        }
    }
    if (begin < tokens.size())
        appendWindows(tokens, begin, tokens.size(), out);
    return out;
}

std::string joined(const std::vector<Token>& tokens, std::size_t begin, std::size_t end)
{
    std::string out;
    for (std::size_t i = begin; i < end; ++i)
        out += tokens[i].text;
    return out;
}

// Token positions after `at` move by `delta` when an edit there adds or removes tokens.
void shift(Range& range, std::size_t at, std::ptrdiff_t delta)
{
    for (std::size_t* end : { &range.first, &range.second })
        if (*end > at)
            *end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*end) + delta);
}

void shift(Window& window, std::size_t at, std::ptrdiff_t delta)
{
    shift(window.parsed, at, delta);
    shift(window.clause, at, delta);
    if (window.context)
        shift(*window.context, at, delta);
}

// The fragment's second window: its clause read with the clause beside it, or else with its
// conjunction ("and my brother was asleep"); none for a clause that has neither.
std::optional<std::string> secondWindow(const std::vector<Token>& tokens, const Window& window)
{
    const std::size_t clauseEnd = parsedPart(tokens, window.clause).second;
    if (window.context && window.context->first < window.clause.first)
        return joined(tokens, window.context->first, clauseEnd);
    if (window.context)
        return joined(tokens, window.clause.first, parsedPart(tokens, *window.context).second);
    if (const std::size_t begin = window.clause.first; wordsIn(tokens, begin, window.parsed.first) > 0)
        return joined(tokens, begin, clauseEnd);
    // The first clause reads as the start of a sentence; another has no second window.
    if (window.opensSentence)
        return joined(tokens, window.clause.first, window.clause.second);
    return std::nullopt;
}

bool better(const ParseScore& candidate, const ParseScore& current)
{
    return candidate.nulls < current.nulls;
}

// The real-word pairs whose costs tell them apart. Not the contractions and possessives
// ("you're help" reads as "you are help" to the parser) nor the pairs that are both common in
// one place ("right"/"write", "no"/"know").
bool costDecides(const Edit& edit)
{
    static constexpr std::array<std::string_view, 20> reliable { "than", "then", "too", "great", "meet",
        "break", "excited", "discuss", "lose", "loose", "quiet", "quite", "whether", "their", "there",
        "advise", "advice", "which", "accept", "passed" };
    return std::ranges::find(reliable, edit.replacement) != reliable.end();
}

// `better`, or for a real-word pair in a sentence read whole, as linked and clearly cheaper.
bool betterFor(const Edit& edit, const Window& window, const ParseScore& candidate, const ParseScore& current)
{
    if (better(candidate, current))
        return true;
    return window.whole && edit.kind == Edit::Kind::confusion && costDecides(edit) && candidate.nulls == 0
        && current.nulls == 0 && candidate.cost + costMargin < current.cost;
}

bool lessThan(const ParseScore& a, const ParseScore& b)
{
    return a.nulls != b.nulls ? a.nulls < b.nulls : a.cost < b.cost;
}

struct Choice {
    std::vector<Token> tokens;
    ParseScore parse;
    std::size_t at; // the edited token
    std::ptrdiff_t delta; // tokens added (or removed) there
    Edit::Kind kind;
};

void shift(std::vector<Window>& all, const Choice& choice)
{
    for (auto& window : all)
        shift(window, choice.at, choice.delta);
}

struct Context {
    const LinkParser& parser;
    SpellChecker& speller;
    SpellingAlternatives spelling;
    CpuBudget budget;
};

// The fragment rules that need no parse of the edited text. A fragment often lacks its subject
// or its verb, and the parser then links a noun read as a verb ("at runtimes"): no verb forms.
bool fragmentMayEdit(const Window& window, const Edit& edit)
{
    return (window.opensSentence || edit.token != window.parsed.first) && edit.kind != Edit::Kind::verbForm;
}

// The improving single edits of one window, best first; none when the budget ran out before
// every edit was tried.
std::vector<Choice> improvements(
    const std::vector<Token>& tokens, const Window& window, const ParseScore& current, const Context& context)
{
    const auto [begin, end] = window.parsed;
    std::vector<Choice> out;
    // The second window as typed, parsed once for all edits.
    std::optional<std::optional<ParseScore>> secondBefore;
    for (const Edit& edit : candidateEdits(tokens, begin, end, current, context.speller, context.spelling)) {
        // The best of some edits may be a wrong one the others would beat: out of budget, none.
        if (context.budget.spent())
            return {};
        if (!window.whole && !fragmentMayEdit(window, edit))
            continue;
        auto changed = applied(tokens, edit);
        const auto delta
            = static_cast<std::ptrdiff_t>(changed.size()) - static_cast<std::ptrdiff_t>(tokens.size());
        const std::size_t changedEnd = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + delta);
        // An edit that makes a construction never right ("for you're help") is no correction.
        if (const auto made = nextPatternEdit(changed, begin, changedEnd, edit.token);
            made && made->token == edit.token)
            continue;
        const auto parse = context.parser.score(joined(changed, begin, changedEnd));
        if (!parse || !betterFor(edit, window, *parse, current))
            continue;
        if (!window.whole) {
            // A first word left unlinked lacks the context of another clause; that is no reason
            // to change the word after it.
            const auto ignored = window.opensSentence ? std::nullopt : std::optional(begin);
            if (parse->nulls < current.nulls
                && !nearUnlinked(tokens, begin, end, current, edit.token, ignored))
                continue;
            Window moved = window;
            shift(moved, edit.token, delta);
            const auto beforeText = secondWindow(tokens, window);
            if (!beforeText)
                continue;
            // Each parse may be the one that spends the budget; the next does not start then.
            if (!secondBefore && context.budget.spent())
                return {};
            if (!secondBefore)
                secondBefore = context.parser.score(*beforeText);
            const auto& before = *secondBefore;
            if (context.budget.spent())
                return {};
            const auto after = context.parser.score(*secondWindow(changed, moved));
            if (!before || !after || !better(*after, *before))
                continue;
        }
        out.push_back({ std::move(changed), *parse, edit.token, delta, edit.kind });
    }
    std::ranges::stable_sort(
        out, [](const Choice& a, const Choice& b) { return lessThan(a.parse, b.parse); });
    return out;
}

// Greedy: the best improving edit, again, up to a few rounds, until the window links fully.
// Every window after an edit moves with it. A window the edits do not link fully is left as it
// was (false).
bool correctWindow(std::vector<Token>& tokens, std::vector<Window>& all, std::size_t index,
    ParseScore current, const Context& context, int rounds,
    std::optional<std::vector<Choice>> firstRound = std::nullopt)
{
    auto edited = tokens;
    auto moved = all;
    bool changed = false;
    bool onlyPairs = true;
    const int startNulls = current.nulls;
    for (int round = 0; round < rounds && (current.nulls > 0 || round == 0); ++round) {
        auto found = round == 0 && firstRound ? std::move(*firstRound)
                                              : improvements(edited, moved[index], current, context);
        if (found.empty())
            break;
        auto& chosen = found.front();
        shift(moved, chosen);
        edited = std::move(chosen.tokens);
        current = chosen.parse;
        changed = true;
        onlyPairs = onlyPairs && chosen.kind == Edit::Kind::confusion;
    }
    // Real-word pairs may leave words the parser never links ("Thanks for your message"): fewer
    // unlinked words are evidence enough for them.
    if (!changed || (current.nulls > 0 && !(onlyPairs && current.nulls < startNulls)))
        return false;
    tokens = std::move(edited);
    all = std::move(moved);
    return true;
}

// The pattern edits (EnglishPatterns.h) of every window, each kept when the window parses no
// worse with it. Windows after an edit move with it.
void applyPatterns(std::vector<Token>& tokens, std::vector<Window>& all, const Context& context)
{
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::optional<ParseScore> before;
        for (std::size_t from = all[i].parsed.first;;) {
            const auto edit = nextPatternEdit(tokens, all[i].parsed.first, all[i].parsed.second, from);
            if (!edit || context.budget.spent())
                break;
            if (!before)
                before = context.parser.score(joined(tokens, all[i].parsed.first, all[i].parsed.second));
            auto changed = applied(tokens, *edit);
            const auto delta
                = static_cast<std::ptrdiff_t>(changed.size()) - static_cast<std::ptrdiff_t>(tokens.size());
            Window moved = all[i];
            shift(moved, edit->token, delta);
            const auto after = context.parser.score(joined(changed, moved.parsed.first, moved.parsed.second));
            from = edit->token + 1;
            const bool certain = edit->kind == Edit::Kind::confusion;
            if (!certain && (!before || !after || after->nulls > before->nulls))
                continue;
            for (auto& window : all)
                shift(window, edit->token, delta);
            tokens = std::move(changed);
            before = after;
            from = delta < 0 ? edit->token : edit->token + 1;
        }
    }
}

// Unlinked words over the sentences of `text` that `other` does not have word for word (those
// count the same on both sides); sentences too long to parse count as none.
int nullsOfOwnSentences(std::string_view text, std::string_view other, const LinkParser& parser)
{
    const auto tokens = text::tokenize(text);
    const auto otherTokens = text::tokenize(other);
    std::multiset<std::string> shared;
    for (const auto& window : windows(otherTokens))
        shared.insert(text::tidySpaces(joined(otherTokens, window.parsed.first, window.parsed.second)));
    int nulls = 0;
    for (const auto& window : windows(tokens)) {
        const std::string sentence
            = text::tidySpaces(joined(tokens, window.parsed.first, window.parsed.second));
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

std::vector<std::string> grammarAlternatives(std::string_view tidied, const LinkParser* parser,
    SpellChecker& speller, std::chrono::microseconds parseBudget)
{
    std::vector<Token> tokens = text::tokenize(tidied);
    SpellingAlternatives spelling;
    applySafeFixes(tokens, speller, spelling);
    std::vector<std::string> out;
    if (!parser) {
        out.push_back(text::join(tokens));
        return out;
    }
    const Context context { *parser, speller, std::move(spelling), CpuBudget(parseBudget) };
    // Windows are read shortest first (parse time grows steeply with length, so one long clause
    // does not keep the short ones from being read), and one with unlinked words (most errors
    // leave one) is corrected at once. The budget left then goes to the others, in order, for
    // edits that only lower the cost.
    auto all = windows(tokens);
    applyPatterns(tokens, all, context);
    std::vector<std::size_t> byLength(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        byLength[i] = i;
    const auto length
        = [&](std::size_t i) { return wordsIn(tokens, all[i].parsed.first, all[i].parsed.second); };
    std::ranges::stable_sort(byLength, {}, length);

    // The first suggestion corrects every window; the others take the second and third best
    // first edit in the first window corrected.
    std::vector<Token> best = tokens;
    std::optional<std::vector<Choice>> firstChoices;
    std::vector<Window> firstWindows;
    std::size_t firstIndex = 0;
    const auto correct = [&](std::size_t i, const ParseScore& parse) {
        std::optional<std::vector<Choice>> firstRound;
        if (!firstChoices) {
            auto choices = improvements(best, all[i], parse, context);
            if (!choices.empty()) {
                firstChoices = choices;
                firstWindows = all;
                firstIndex = i;
            }
            firstRound = std::move(choices);
        }
        correctWindow(best, all, i, parse, context, maximumRounds, std::move(firstRound));
    };
    std::vector<std::pair<std::size_t, ParseScore>> linked;
    for (const std::size_t i : byLength) {
        if (context.budget.spent())
            break;
        auto parse = parser->score(joined(best, all[i].parsed.first, all[i].parsed.second));
        if (parse && parse->nulls > 0)
            correct(i, *parse);
        else if (parse && all[i].whole)
            linked.emplace_back(i, std::move(*parse));
    }
    // Sentences that link as typed may still hold a real-word slip ("taller then me").
    std::ranges::sort(linked, {}, &std::pair<std::size_t, ParseScore>::first);
    for (const auto& [i, parse] : linked) {
        if (context.budget.spent())
            break;
        correct(i, parse);
    }
    out.push_back(text::join(best));
    if (firstChoices) {
        for (std::size_t i = 1; i < firstChoices->size() && out.size() < 3; ++i) {
            const Choice& choice = (*firstChoices)[i];
            auto alternative = choice.tokens;
            // Carried on while words stay unlinked; offered only when it links the window fully.
            if (choice.parse.nulls > 0) {
                auto moved = firstWindows;
                shift(moved, choice);
                if (!correctWindow(alternative, moved, firstIndex, choice.parse, context, maximumRounds - 1))
                    continue;
            }
            out.push_back(text::join(alternative));
        }
    }
    return out;
}

} // namespace lumetta::english
