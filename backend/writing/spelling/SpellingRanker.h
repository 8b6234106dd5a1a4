#pragma once

// How people misspell: a weighted edit distance in which keyboard neighbours, doubled letters,
// left-out vowels, swapped letters, accents and sound-alike letters cost less than other edits,
// and a word list with frequencies that finds the known words within two edits of a typed word
// (a symmetric-delete index) and ranks them by distance and frequency.
//
// Built once, then read-only: safe to share between threads without locks.

#include "backend/writing/WritingFeature.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumetta {

// The cost of typing `candidate` as `typed` (case ignored): 0 for equal words, about 1 per
// ordinary edit, less for the likely slips on the language's keyboard.
double typingCost(std::string_view typed, std::string_view candidate, WritingLanguage language);

struct RankedWord {
    std::string word;
    double score; // lower is better
};

class FrequencyLexicon {
public:
    // Reads "word count" lines. `accept` says whether the spell checker knows a word (the list
    // also holds names and fragments); words it refuses are left out, and a word is kept
    // lower-case when the checker accepts it so (else as the list writes it: "English").
    // An unreadable file gives an empty lexicon.
    static FrequencyLexicon load(const std::filesystem::path& file, WritingLanguage language,
        const std::function<bool(const std::string&)>& accept);

    bool empty() const { return words_.empty(); }
    std::size_t size() const { return words_.size(); }
    // How often the word occurs (any case), 0 when unknown.
    std::uint32_t count(std::string_view word) const;
    // Known words within two edits of `typed`, best first (at most `limit`).
    std::vector<RankedWord> nearest(std::string_view typed, std::size_t limit) const;
    // The ranking score of a candidate found elsewhere (the spell checker's own suggestions).
    double score(std::string_view typed, std::string_view candidate) const;
    // Whether the list writes the word lower-case (a German word that is no noun: "kein", not
    // "Knie"); false for words it does not hold.
    bool listedLowerCase(std::string_view word) const;
    // Two common words that spell `typed` when joined ("alot" → "a lot"), or empty.
    std::string commonSplit(std::string_view typed) const;

private:
    struct Entry {
        std::string word; // as written ("the", "English")
        std::uint32_t count;
        bool listedLowerCase = false;
    };
    struct IndexItem {
        std::uint64_t key;
        std::uint32_t word;
        auto operator<=>(const IndexItem& other) const { return key <=> other.key; }
        bool operator==(const IndexItem& other) const { return key == other.key; }
    };

    WritingLanguage language_ = WritingLanguage::english;
    std::vector<Entry> words_;
    std::unordered_map<std::string, std::uint32_t> byLowerCase_;
    std::vector<IndexItem> index_; // sorted by key: hashes of each word and its deletions
};

} // namespace lumetta
