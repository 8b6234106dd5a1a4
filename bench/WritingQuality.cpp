// Writing quality of the rule-based spelling and grammar features on a set with known
// corrections: bench/writing/devset.tsv (the rules were tuned on it) by default, or another set
// in the same format such as bench/writing/heldout.tsv (written after tuning). Prints, per language and
// feature, over the sentences with an error: top-1 exact match, any-of-three exact match; over all sentences:
// precision / recall / F0.5 over word edits of the first suggestion (edits as differences between token
// sequences, counted the way error-correction scorers do), and the rate of already-correct sentences left
// unchanged.
//
//   build/bin/bench_writing_quality [bench/writing/heldout.tsv] [--show-misses]

#include "backend/LinkParser.h"
#include "backend/SpellChecker.h"
#include "backend/TextTools.h"
#include "backend/WritingAssistant.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace lumetta;

struct Item {
    WritingLanguage language;
    WritingFeature feature;
    std::string input;
    std::string expected;
};

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(field);
    return fields;
}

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
    const std::size_t n = source.size(), m = target.size();
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j]
                = source[i] == target[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::set<Edit> out;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && source[i] == target[j]) {
            ++i;
            ++j;
            continue;
        }
        const std::size_t begin = i;
        std::string replacement;
        while ((i < n || j < m) && !(i < n && j < m && source[i] == target[j])) {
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

} // namespace

int main(int argc, char** argv)
{
    std::string path = LUMETTA_DEVSET_PATH;
    bool showMisses = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--show-misses")
            showMisses = true;
        else
            path = arg;
    }
    const auto items = readDevSet(path);
    if (items.empty()) {
        std::fprintf(stderr, "no items in %s\n", path.c_str());
        return 1;
    }
    SpellChecker speller;
    const auto parser = LinkParser::open();
    WritingAssistant assistant(speller, nullptr, parser.get());
    // Loading happens once per process; keep it out of the per-item time.
    for (const auto language : allWritingLanguages)
        assistant.suggest(WritingFeature::grammar, language, "Warm up teh dictionaries");

    std::map<std::pair<WritingLanguage, WritingFeature>, Score> scores;
    for (const auto& item : items) {
        const auto start = std::chrono::steady_clock::now();
        const auto suggestions = assistant.suggest(item.feature, item.language, item.input);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        Score& score = scores[{ item.language, item.feature }];
        score.milliseconds += std::chrono::duration<double, std::milli>(elapsed).count();
        ++score.items;
        const std::string first = suggestions.empty() ? item.input : suggestions.front().response;
        const bool unchangedWanted = item.expected == item.input;
        const bool top1 = first == item.expected;
        const bool anyOfThree = unchangedWanted
            ? suggestions.empty()
            : std::ranges::any_of(suggestions, [&](const auto& s) { return s.response == item.expected; });
        if (!unchangedWanted) {
            ++score.errorItems;
            score.top1 += top1;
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
            score.correctUnchanged += suggestions.empty();
        }
        if (showMisses && !top1)
            std::printf("miss %s %s: \"%s\" -> \"%s\" (wanted \"%s\")\n",
                languageLabel(item.language).c_str(), std::string(featureIdentifier(item.feature)).c_str(),
                item.input.c_str(), first.c_str(), item.expected.c_str());
    }

    std::printf("%s\n", path.c_str());
    std::printf("%-6s %-9s %5s %6s %6s %6s %6s %6s %10s %8s\n", "lang", "feature", "items", "top1", "any3",
        "P", "R", "F0.5", "unchanged", "ms/item");
    for (const auto& [key, s] : scores) {
        const double p = s.proposed ? double(s.truePositives) / s.proposed : 1.0;
        const double r = s.gold ? double(s.truePositives) / s.gold : 1.0;
        const double f = (p + r) > 0 ? 1.25 * p * r / (0.25 * p + r) : 0.0;
        const std::string unchanged = s.correctItems
            ? std::to_string(s.correctUnchanged) + "/" + std::to_string(s.correctItems)
            : "-";
        std::printf("%-6s %-9s %5d %6.3f %6.3f %6.3f %6.3f %6.3f %10s %8.2f\n",
            languageLabel(key.first).c_str(), std::string(featureIdentifier(key.second)).c_str(), s.items,
            double(s.top1) / std::max(s.errorItems, 1), double(s.anyOfThree) / std::max(s.errorItems, 1), p,
            r, f, unchanged.c_str(), s.milliseconds / s.items);
    }
    return 0;
}
