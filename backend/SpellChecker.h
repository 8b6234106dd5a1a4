#pragma once

// Spelling over the installed hunspell dictionaries: one dictionary per language, loaded on
// first use. Thread-safe: each language's dictionary is guarded by its own lock, so the server's
// threads share the instances. A missing dictionary makes every word count as correct.

#include "backend/WritingFeature.h"

#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Hunspell;

namespace lumetta {

class SpellChecker {
public:
    // `dictionaryFolder` holds <name>.aff and <name>.dic (see dictionaryName()).
    explicit SpellChecker(std::filesystem::path dictionaryFolder = "/usr/share/hunspell");
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool isAvailable(WritingLanguage language);
    bool isCorrect(WritingLanguage language, std::string_view word);
    // Replacement candidates, best first (at most five); empty when the word is correct.
    std::vector<std::string> suggestions(WritingLanguage language, std::string_view word);

private:
    struct Dictionary {
        std::once_flag loaded;
        std::mutex lock;
        std::unique_ptr<Hunspell> hunspell; // null when the files are missing
        // A small cache of suggestions: hunspell's suggest is the slow part of a request.
        std::unordered_map<std::string, std::vector<std::string>> cache;
        std::list<std::string> order;
    };
    Dictionary& dictionary(WritingLanguage language);

    std::filesystem::path folder_;
    std::array<Dictionary, allWritingLanguages.size()> dictionaries_;
};

} // namespace lumetta
