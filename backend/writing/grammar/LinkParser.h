#pragma once

// English sentences scored by the link-grammar parser: how many words stay unlinked (the null
// count; 0 for a sentence the grammar accepts whole) and the cost of the best linkage. Used to
// choose among correction candidates: fewer nulls, then lower cost.
//
// Threads: the dictionary is loaded once and shared read-only; every call makes its own
// Sentence and Parse_Options, which is how the library's own multi-threaded test uses it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Dictionary_s;

namespace lumetta {

struct ParseScore {
    int nulls = 0;
    double cost = 0.0;
    std::vector<bool> unlinked; // per word of the sentence as the parser split it
    std::vector<std::string> words; // the parser's words ("[x]" marks are removed)
};

class LinkParser {
public:
    // Null when the English dictionary is not installed.
    static std::unique_ptr<LinkParser> open();
    ~LinkParser();
    LinkParser(const LinkParser&) = delete;
    LinkParser& operator=(const LinkParser&) = delete;

    // Null for an empty sentence, one too long to parse within a request's budget, or one the
    // parser gave up on.
    std::optional<ParseScore> score(std::string_view sentence) const;

    // Sentences with more words than this are not parsed.
    static constexpr int maximumWords = 18;
    static constexpr std::size_t maximumBytes = 400;

private:
    LinkParser() = default;
    Dictionary_s* dictionary_ = nullptr;
};

} // namespace lumetta
