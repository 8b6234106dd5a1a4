// Writing quality of the rule-based spelling and grammar features on a set with known
// corrections: bench/writing/devset.tsv (the rules were tuned on it) by default, or another set
// in the same format such as bench/writing/heldout.tsv (written after tuning). Prints, per language and
// feature, over the sentences with an error: top-1 exact match, any-of-three exact match; over all sentences:
// precision / recall / F0.5 over word edits of the first suggestion (edits as differences between token
// sequences, counted the way error-correction scorers do), and the rate of already-correct sentences left
// unchanged.
//
// It also runs the rewrite checks of bench/writing/rewrites.tsv (per feature: changed when the input
// had something to change, names, numbers and negations kept, the feature's own rule, and in
// English parsing no worse), the rate of already-right sentences whose rewrite base is the text as
// typed, and with --peers the offline checkers on the same sentences: Harper (node and harper.js;
// HARPER_JS names the package folder) for English and Grammalecte (python3-grammalecte) for
// French, with the ratios of our figures to theirs.
//
//   build/bin/bench_writing_quality [SET.tsv ...] [--show-misses] [--peers]

#include "backend/writing/WritingAssistant.h"
#include "backend/writing/WritingRules.h"
#include "backend/writing/grammar/EnglishGrammar.h"
#include "backend/writing/grammar/LinkParser.h"
#include "backend/writing/rewrites/RewriteCheck.h"
#include "backend/writing/spelling/SpellChecker.h"
#include "backend/writing/text/TextTools.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace lumetta;

// One scored case, one feature of one language; `expected` equals `input` when the sentence is
// already correct, and then the feature should leave it alone.
struct Item {
    WritingLanguage language;
    WritingFeature feature;
    std::string input;
    std::string expected;
};

// Interior empty fields are kept ("a\t\tb" gives three fields), but a trailing tab adds no empty
// field, because the final getline extracts nothing and fails.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(field);
    return fields;
}

// Each kept line has four tab-separated columns: language, feature ("both", "spelling" or
// "grammar"), input and expected. A "both" line becomes two items, one per feature, and any other
// feature word adds nothing. An unreadable file gives an empty list, which main treats as fatal.
std::vector<Item> readDevSet(const std::string& path)
{
    std::ifstream in(path);
    std::vector<Item> items;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#'))
            continue;
        const auto fields = splitTabs(line);
        if (fields.size() != 4) {
            std::fprintf(stderr, "skipping a malformed line: %s\n", line.c_str());
            continue;
        }
        const WritingLanguage language = writingLanguage(fields[0]);
        // "=" in the expected column marks an already-correct sentence, stored as expected ==
        // input.
        const std::string expected = fields[3] == "=" ? fields[2] : fields[3];
        if (fields[1] == "both" || fields[1] == "spelling")
            items.push_back({ language, WritingFeature::spelling, fields[2], expected });
        if (fields[1] == "both" || fields[1] == "grammar")
            items.push_back({ language, WritingFeature::grammar, fields[2], expected });
    }
    return items;
}

// Words and single marks; spaces only separate.
std::vector<std::string> tokens(std::string_view value)
{
    // Dropping space tokens means two texts that differ only in spacing give equal sequences, so
    // spacing changes never count as edits.
    std::vector<std::string> out;
    for (const auto& token : text::tokenize(value))
        if (token.kind != text::Token::Kind::space)
            out.push_back(token.text);
    return out;
}

// An edit: source tokens [begin, end) replaced by `replacement` (joined by spaces).
using Edit = std::tuple<std::size_t, std::size_t, std::string>;

// The edits that turn `source` into `target`: the gaps between the longest common subsequence,
// each run of adjacent changes one edit.
std::set<Edit> edits(const std::vector<std::string>& source, const std::vector<std::string>& target)
{
    // lcs[i][j] is the length of the longest common subsequence of source[i..] and target[j..].
    // The table is filled from the ends backwards, with a zero last row and column as the base, in
    // n*m time and memory.
    const std::size_t n = source.size(), m = target.size();
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j]
                = source[i] == target[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::set<Edit> out;
    std::size_t i = 0, j = 0;
    // Equal tokens at the cursors are matched greedily. This agrees with the table: when source[i]
    // == target[j], lcs[i][j] is lcs[i+1][j+1] + 1, which is optimal.
    while (i < n || j < m) {
        if (i < n && j < m && source[i] == target[j]) {
            ++i;
            ++j;
            continue;
        }
        // An edit starts at the first unmatched source token. A pure insertion gives begin == end,
        // and a pure deletion gives an empty replacement.
        const std::size_t begin = i;
        std::string replacement;
        while ((i < n || j < m) && !(i < n && j < m && source[i] == target[j])) {
            // Take the target token (insert) when skipping it keeps at least as long a common
            // subsequence as skipping the source token; otherwise drop the source token. Example:
            // "a b c" to "a x c" at i=1, j=1: lcs[1][2]=1 >= lcs[2][1]=1, so "x" is taken. Then
            // lcs[1][3]=0 < lcs[2][2]=1, so "b" is dropped, which gives the edit (1, 2, "x").
            if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
                replacement += (replacement.empty() ? "" : " ") + target[j];
                ++j;
            } else {
                ++i;
            }
        }
        out.insert({ begin, i, replacement });
    }
    return out;
}

// top1 and anyOfThree count only over errorItems (expected differs from input). The edit counts
// cover all items. correctUnchanged counts over correctItems, and milliseconds is the total
// suggestion time.
struct Score {
    int items = 0, errorItems = 0, top1 = 0, anyOfThree = 0;
    int truePositives = 0, proposed = 0, gold = 0;
    int correctItems = 0, correctUnchanged = 0;
    double milliseconds = 0;
};

std::string languageLabel(WritingLanguage language)
{
    return std::string(languageCode(language));
}

// Precision and recall use every item, correct ones included. A correct sentence has no gold
// edits, so any edit proposed on it lowers precision. A true positive needs the same span and the
// same replacement text exactly.
void addItem(Score& score, const Item& item, const std::string& first, bool anyOfThree, bool unchanged)
{
    ++score.items;
    const bool unchangedWanted = item.expected == item.input;
    if (!unchangedWanted) {
        ++score.errorItems;
        score.top1 += first == item.expected;
        score.anyOfThree += anyOfThree;
    }
    const auto source = tokens(item.input);
    const auto proposed = edits(source, tokens(first));
    const auto gold = edits(source, tokens(item.expected));
    score.proposed += static_cast<int>(proposed.size());
    score.gold += static_cast<int>(gold.size());
    for (const auto& edit : proposed)
        score.truePositives += gold.contains(edit);
    if (unchangedWanted) {
        ++score.correctItems;
        score.correctUnchanged += unchanged;
    }
}

double precision(const Score& s)
{
    // With nothing proposed, there is nothing wrong either, so precision reads 1.0.
    return s.proposed ? double(s.truePositives) / s.proposed : 1.0;
}

double top1(const Score& s)
{
    // The max with 1 avoids dividing by zero; a set with no erroneous sentences shows 0.
    return double(s.top1) / std::max(s.errorItems, 1);
}

void printScore(const std::string& label, const std::string& feature, const Score& s)
{
    const double p = precision(s);
    // Recall is 1.0 when there was nothing to find.
    const double r = s.gold ? double(s.truePositives) / s.gold : 1.0;
    // F0.5 weights precision over recall: (1 + 0.25)PR / (0.25P + R). Example: P 0.8 and R 0.5
    // give 0.5 / 0.7 = 0.714.
    const double f = (p + r) > 0 ? 1.25 * p * r / (0.25 * p + r) : 0.0;
    // Shown as "left alone / correct sentences", or "-" when the group has no correct sentence.
    // The last printed column is the mean milliseconds per item.
    const std::string unchanged
        = s.correctItems ? std::to_string(s.correctUnchanged) + "/" + std::to_string(s.correctItems) : "-";
    std::printf("%-6s %-9s %5d %6.3f %6.3f %6.3f %6.3f %6.3f %10s %8.2f\n", label.c_str(), feature.c_str(),
        s.items, top1(s), double(s.anyOfThree) / std::max(s.errorItems, 1), p, r, f, unchanged.c_str(),
        s.milliseconds / std::max(s.items, 1));
}

// A peer's first correction of each input, one a line through a program reading them one a line;
// empty when the program did not run.
std::vector<std::string> peerAnswers(const std::string& command, const std::vector<std::string>& inputs)
{
    // The process id in the name keeps concurrent runs from sharing one input file.
    const std::string inputFile = "/tmp/lumetta-peer-input-" + std::to_string(::getpid());
    {
        // The stream is closed at the end of its block, so all inputs are on disk before the
        // command starts reading them.
        std::ofstream out(inputFile);
        for (const auto& input : inputs)
            out << input << "\n";
    }
    std::vector<std::string> answers;
    // The command reads the file on standard input, and its error output is discarded. Answers are
    // split at each newline.
    if (FILE* pipe = ::popen((command + " < " + inputFile + " 2>/dev/null").c_str(), "r")) {
        std::string line;
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c == '\n') {
                answers.push_back(std::move(line));
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        ::pclose(pipe);
    }
    std::remove(inputFile.c_str());
    // Answers are paired with inputs by position, so any count mismatch, including a command that
    // failed to start, yields the empty "did not run" result.
    if (answers.size() != inputs.size())
        answers.clear();
    return answers;
}

// Words of the standard language a chat word or a contraction would be replaced by in "formal".
bool formalLeftInformal(const std::string& text)
{
    // True when any word, lowercased, is a listed chat word or ends in one of the contraction
    // endings n't, 'm, 'll, 're or 've. Endings 's and 'd are not checked.
    static const std::set<std::string> chat { "u", "ur", "thx", "congrats", "gonna", "wanna", "hey", "pls",
        "asap", "yeah", "tmrw", "lol", "btw", "cuz", "gotta", "kinda" };
    for (const auto& token : text::tokenize(text)) {
        if (token.kind != text::Token::Kind::word)
            continue;
        const std::string word = text::lowercase(token.text);
        if (chat.contains(word) || word.ends_with("n't") || word.ends_with("'m") || word.ends_with("'ll")
            || word.ends_with("'re") || word.ends_with("'ve"))
            return true;
    }
    return false;
}

// Words "shorter" may drop: hedges, fillers and the words of wordy phrases.
bool droppable(const std::string& word)
{
    // One list serves every language. The "shorter" check flags any input word not in it that is
    // missing from the rewrite.
    static const std::set<std::string> words { "i", "think", "that", "maybe", "probably", "perhaps", "just",
        "really", "very", "actually", "basically", "honestly", "kind", "sort", "of", "in", "order", "due",
        "to", "the", "fact", "at", "this", "point", "time", "we", "are", "able", "is", "a", "make",
        "decision", "prior", "whether", "or", "not", "it", "important", "note", "near", "future", "quite",
        "literally", "totally", "simply", "definitely", "wanted", "say", "eigentlich", "wirklich", "sehr",
        "vraiment", "très", "realmente", "muy", "muito" };
    return words.contains(text::lowercase(word));
}

// Counts per language and feature; `passed` out of `items`.
struct RewriteScore {
    int items = 0, passed = 0;
};

void runRewriteChecks(const std::string& path, const WritingAssistant& assistant, const LinkParser* parser,
    SpellChecker& speller, bool showMisses)
{
    // rewrites.tsv lines have four columns: language, feature name, input and what must hold.
    // Lines with another field count or an unknown feature name are skipped without a message.
    std::ifstream in(path);
    std::map<std::pair<WritingLanguage, WritingFeature>, RewriteScore> scores;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#'))
            continue;
        const auto fields = splitTabs(line);
        const auto feature = fields.size() == 4 ? findWritingFeature(fields[1]) : std::nullopt;
        if (!feature)
            continue;
        const WritingLanguage language = writingLanguage(fields[0]);
        const std::string& input = fields[2];
        const std::string& holds = fields[3];
        const auto suggestions = assistant.suggest(*feature, language, input);
        std::string problem;
        // Giving no suggestion passes only when the line says "nothing" or "negative".
        if (suggestions.empty()) {
            if (holds != "nothing" && holds != "negative")
                problem = "unchanged";
        } else {
            const std::string& first = suggestions.front().response;
            // The rewrite is judged against the input as corrected for rewriting, not against the
            // raw input. The checks run in order and only the first failure is kept, except inside
            // the "shorter" loop.
            const std::string base = rules::correctedForRewriting(input, language, speller, parser);
            if (auto why = rewriteProblem(first, base, *feature, language))
                problem = *why;
            else if (language == WritingLanguage::english && !english::parsesNoWorse(first, base, parser))
                problem = "parses worse";
            else if (*feature == WritingFeature::formal && language == WritingLanguage::english
                && formalLeftInformal(first))
                problem = "leaves a chat word or contraction";
            else if (*feature == WritingFeature::friendly && holds == "negative"
                && first.find('!') != std::string::npos)
                problem = "cheers bad news";
            else if (*feature == WritingFeature::shorter)
                for (const auto& token : text::tokenize(input))
                    if (token.kind == text::Token::Kind::word && !droppable(token.text)
                        && text::lowercase(first).find(text::lowercase(token.text)) == std::string::npos)
                        problem = "drops \"" + token.text + "\"";
        }
        // The map is ordered by (language, feature), so the table prints in enum order. An entry
        // exists only after an increment, so the division below never sees zero items.
        RewriteScore& score = scores[{ language, *feature }];
        ++score.items;
        score.passed += problem.empty();
        if (showMisses && !problem.empty())
            std::printf("rewrite miss %s %s: \"%s\" -> \"%s\": %s\n", languageLabel(language).c_str(),
                fields[1].c_str(), input.c_str(),
                suggestions.empty() ? "" : suggestions.front().response.c_str(), problem.c_str());
    }
    std::printf("\n%s\n%-6s %-9s %5s %8s\n", path.c_str(), "lang", "rewrite", "items", "passed");
    for (const auto& [key, s] : scores)
        std::printf("%-6s %-9s %5d %8.3f\n", languageLabel(key.first).c_str(),
            std::string(featureIdentifier(key.second)).c_str(), s.items, double(s.passed) / s.items);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> paths;
    bool showMisses = false, peers = false;
    // Anything other than the two flags is taken as a set path. With no path, the built-in default
    // set is scored.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--show-misses")
            showMisses = true;
        else if (arg == "--peers")
            peers = true;
        else
            paths.push_back(arg);
    }
    if (paths.empty())
        paths.push_back(LUMETTA_DEVSET_PATH);
    // One spell checker and one parser are shared by the assistant and by the rewrite-base
    // computations below.
    SpellChecker speller;
    const auto parser = LinkParser::open();
    WritingAssistant assistant(speller, nullptr, parser.get());
    // Loading happens once per process; keep it out of the per-item time.
    for (const auto language : allWritingLanguages)
        assistant.suggest(WritingFeature::grammar, language, "Warm up teh dictionaries");

    // Peer scripts are looked up in the sets folder's "peers" subfolder.
    const std::string peerFolder = std::string(LUMETTA_WRITING_SETS) + "/peers/";
    for (const auto& path : paths) {
        const auto items = readDevSet(path);
        // A set with no items (missing file or only malformed lines) ends the whole run with
        // status 1, so later sets and the rewrite checks are skipped.
        if (items.empty()) {
            std::fprintf(stderr, "no items in %s\n", path.c_str());
            return 1;
        }
        // Peer scores use the same keys as ours, so each peer row can look up our figures for the
        // ratio line.
        std::map<std::pair<WritingLanguage, WritingFeature>, Score> scores, peerScores;
        std::map<WritingLanguage, std::pair<int, int>> baseUnharmed; // right sentences: unharmed, all
        for (const auto& item : items) {
            // Only the suggestion call is timed.
            const auto start = std::chrono::steady_clock::now();
            const auto suggestions = assistant.suggest(item.feature, item.language, item.input);
            const auto elapsed = std::chrono::steady_clock::now() - start;
            Score& score = scores[{ item.language, item.feature }];
            score.milliseconds += std::chrono::duration<double, std::milli>(elapsed).count();
            // No suggestion means the text stays as typed. A correct sentence left alone then
            // matches exactly and proposes no edits.
            const std::string first = suggestions.empty() ? item.input : suggestions.front().response;
            // For a correct sentence, "any of three" holds only when nothing was suggested.
            // Otherwise it holds when any returned suggestion equals the expected text.
            const bool anyOfThree = item.expected == item.input
                ? suggestions.empty()
                : std::ranges::any_of(
                    suggestions, [&](const auto& s) { return s.response == item.expected; });
            // "Unchanged" means no suggestion at all; a suggestion identical to the input still
            // counts as a change.
            addItem(score, item, first, anyOfThree, suggestions.empty());
            if (showMisses && first != item.expected)
                std::printf("miss %s %s: \"%s\" -> \"%s\" (wanted \"%s\")\n",
                    languageLabel(item.language).c_str(),
                    std::string(featureIdentifier(item.feature)).c_str(), item.input.c_str(), first.c_str(),
                    item.expected.c_str());
            // The rewrites start from the corrected text: for a right sentence, the text as typed.
            if (item.expected == item.input && item.feature == WritingFeature::grammar) {
                // Only grammar items are used, so a correct sentence listed as "both" is counted
                // once per language.
                const std::string base
                    = rules::correctedForRewriting(item.input, item.language, speller, parser.get());
                const std::string typed
                    = rules::fixGrammar(item.input, item.language, { .closeLastSentence = false });
                // operator[] creates a zero pair for a language on first use; the bindings are
                // references into that map entry.
                auto& [unharmed, all] = baseUnharmed[item.language];
                unharmed += base == typed;
                ++all;
                if (showMisses && base != typed)
                    std::printf("base harmed %s: \"%s\" -> \"%s\"\n", languageLabel(item.language).c_str(),
                        item.input.c_str(), base.c_str());
            }
        }
        if (peers) {
            // Each peer is a shell command fed that language's inputs, one per line.
            const std::pair<WritingLanguage, std::string> checkers[] = {
                { WritingLanguage::english, "node " + peerFolder + "harper.mjs" },
                { WritingLanguage::franch, "/usr/bin/python3 " + peerFolder + "french_peer.py" },
            };
            for (const auto& [language, command] : checkers) {
                // `own` runs parallel to `inputs`, so answer i belongs to item i. A "both" line
                // appears twice, and the peer is scored under each feature.
                std::vector<const Item*> own;
                std::vector<std::string> inputs;
                for (const auto& item : items)
                    if (item.language == language) {
                        own.push_back(&item);
                        inputs.push_back(item.input);
                    }
                // A language with no items in this set never starts its peer.
                if (inputs.empty())
                    continue;
                const auto answers = peerAnswers(command, inputs);
                // The run goes on without that peer's rows.
                if (answers.empty()) {
                    std::fprintf(stderr, "peer did not run: %s\n", command.c_str());
                    continue;
                }
                for (std::size_t i = 0; i < own.size(); ++i) {
                    const std::string& answer = answers[i] == own[i]->input ? own[i]->input : answers[i];
                    // A peer gives one answer, so "any of three" is simply its exact match.
                    // "Unchanged" is judged by the answer equalling the input.
                    addItem(peerScores[{ language, own[i]->feature }], *own[i], answer,
                        answer == own[i]->expected, answer == own[i]->input);
                    if (showMisses && answer != own[i]->expected)
                        std::printf("peer miss %s: \"%s\" -> \"%s\"\n", languageLabel(language).c_str(),
                            own[i]->input.c_str(), answer.c_str());
                }
            }
        }

        std::printf("%s\n", path.c_str());
        std::printf("%-6s %-9s %5s %6s %6s %6s %6s %6s %10s %8s\n", "lang", "feature", "items", "top1",
            "any3", "P", "R", "F0.5", "unchanged", "ms/item");
        for (const auto& [key, s] : scores)
            printScore(languageLabel(key.first), std::string(featureIdentifier(key.second)), s);
        for (const auto& [key, s] : peerScores) {
            const std::string name = key.first == WritingLanguage::english ? "harper" : "gramml";
            printScore(name, std::string(featureIdentifier(key.second)), s);
            // operator[] adds a zero score if we have no figures for this key; our rows are
            // already printed, so the table is unaffected.
            const Score& ours = scores[key];
            // Ratios are ours over the peer's and read 0 when the peer's figure is 0; for example,
            // top-1 of 0.6 against 0.4 prints 1.50. The left-alone counts are shown side by side
            // rather than as a ratio.
            std::printf("%-6s %-9s ratio ours/peer: top1 %.2f, P %.2f, unchanged %d vs %d\n", "", "",
                top1(s) > 0 ? top1(ours) / top1(s) : 0.0,
                precision(s) > 0 ? precision(ours) / precision(s) : 0.0, ours.correctUnchanged,
                s.correctUnchanged);
        }
        for (const auto& [language, counts] : baseUnharmed)
            std::printf("%-6s rewrite base unharmed (right sentences): %d/%d\n",
                languageLabel(language).c_str(), counts.first, counts.second);
    }
    // The rewrite checks run once, from the fixed file, whatever sets were given.
    runRewriteChecks(
        std::string(LUMETTA_WRITING_SETS) + "/rewrites.tsv", assistant, parser.get(), speller, showMisses);
    return 0;
}
