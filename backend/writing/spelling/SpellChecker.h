#pragma once

// Spelling over the installed hunspell dictionaries, with candidates ranked the way people
// misspell (see SpellingRanker.h): by typing cost and, where a word-frequency list exists for the
// language (<wordData>/<code>-frequencies.txt), by how common the word is. One dictionary per
// language, loaded once (preload() at start, else on first use); for English, a word en_GB spells
// is right too ("colour", "cancelled"), though candidates come from en_US. Thread-safe: hunspell
// is not, so each language's instances have their own lock; the frequency lexicon is read-only
// and shared without one. A missing dictionary makes every word count as correct.

#include "backend/writing/WritingFeature.h"
#include "backend/writing/spelling/SpellingRanker.h"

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
    // The frequency lists shipped with the program: share/lumetta/backend beside its bin/ (the
    // build tree copies them to the same place). Empty when the program's path is unknown.
    static std::filesystem::path defaultWordData();
    // `dictionaryFolder` holds <name>.aff and <name>.dic (see dictionaryName()); `wordData`
    // the frequency lists.
    explicit SpellChecker(std::filesystem::path dictionaryFolder = "/usr/share/hunspell",
        std::filesystem::path wordData = defaultWordData());
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Loads every language now.
    void preload();
    bool isAvailable(WritingLanguage language);
    bool isCorrect(WritingLanguage language, std::string_view word);
    // Replacement candidates, best first (at most five); empty when the word is correct or too
    // long to be a word (over 100 bytes).
    // `nounMeant`: a German word typed with a capital inside a sentence, where only a noun takes
    // one, so the words the frequency list writes lower-case rank after the nouns.
    std::vector<std::string> suggestions(
        WritingLanguage language, std::string_view word, bool nounMeant = false);
    // The candidates worth offering as a correction of a word the dictionary does not know:
    // suggestions() unless the word looks meant as typed. That is a word without a vowel
    // ("ctxt"), an English compound of two known words or a prefix and a known word
    // ("stylesheet", "precompiled"), or a word whose best candidate is no likely slip (an unknown
    // term or name: "zlib" is not a mistyped "club").
    std::vector<std::string> corrections(
        WritingLanguage language, std::string_view word, bool nounMeant = false);
    // The word meant by a capitalised unknown word inside a sentence, which is otherwise a name:
    // a common word the dictionary writes with a capital, two letters after the first swapped
    // ("Satruday", "Febraury"); a name that close to a weekday or month is far rarer than the
    // slip. Empty when there is none.
    std::string capitalSlip(WritingLanguage language, std::string_view word);
    // Whether a capitalised word this language does not know reads as a name rather than a slip,
    // given its best candidate: the candidate is a name the English dictionary knows only with
    // its capital, more than one likely slip away and not common ("Lukas" → "Luke"), or the word
    // is such a name and the candidate is not a word of the language's list one likely slip away
    // ("Greta" → "Grete"; but "Sontag" → "Sonntag" and "Wendesday" → "Wednesday" are slips).
    bool readsAsName(WritingLanguage language, std::string_view typed, std::string_view bestCandidate);
    // How common the word is in the language's frequency list (0: unknown or no list).
    std::uint32_t frequency(WritingLanguage language, std::string_view word);

private:
    struct Dictionary {
        std::once_flag loaded;
        std::mutex lock; // guards hunspell, cache and order
        std::unique_ptr<Hunspell> hunspell; // null when the files are missing
        std::unique_ptr<Hunspell> alsoRight; // alsoRightDictionaryName()'s, when installed
        FrequencyLexicon lexicon; // written once while loading
        // A small cache of suggestions: hunspell's suggest is the slow part of a request.
        std::unordered_map<std::string, std::vector<std::string>> cache;
        std::list<std::string> order;
    };
    Dictionary& dictionary(WritingLanguage language);
    static bool spellsRight(Dictionary& entry, const std::string& word);
    bool looksLikeCompound(WritingLanguage language, const std::string& lowerCaseWord);
    std::vector<RankedWord> compoundRepairs(
        Dictionary& entry, WritingLanguage language, const std::string& word);
    std::vector<RankedWord> rankedCandidates(
        Dictionary& entry, WritingLanguage language, const std::string& word, bool nounMeant);

    std::filesystem::path folder_;
    std::filesystem::path wordData_;
    std::array<Dictionary, allWritingLanguages.size()> dictionaries_;
};

} // namespace lumetta
