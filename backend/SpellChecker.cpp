/*
 * Loads one hunspell dictionary per writing language on first use and answers spelling checks and
 * suggestions through it. Every public call goes through dictionary(), where call_once loads each
 * language once even under concurrent callers. Each hunspell call and cache access then runs under
 * that language's own mutex.
 */
#include "backend/SpellChecker.h"

#include <hunspell/hunspell.hxx>

namespace lumetta {
namespace {
constexpr std::size_t cacheLimit = 4096;
constexpr std::size_t maximumSuggestions = 5;
} // namespace

SpellChecker::SpellChecker(std::filesystem::path dictionaryFolder)
    : folder_(std::move(dictionaryFolder))
{
}

SpellChecker::~SpellChecker() = default;

SpellChecker::Dictionary& SpellChecker::dictionary(WritingLanguage language)
{
    Dictionary& entry = dictionaries_[static_cast<std::size_t>(language)];
    std::call_once(entry.loaded, [&] {
        const std::string name(dictionaryName(language));
        const auto aff = folder_ / (name + ".aff");
        const auto dic = folder_ / (name + ".dic");
        std::error_code error;
        // A filesystem error counts as a missing file, and hunspell then stays null for good
        // because the once_flag is already spent.
        if (std::filesystem::exists(aff, error) && std::filesystem::exists(dic, error))
            entry.hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    });
    return entry;
}

bool SpellChecker::isAvailable(WritingLanguage language)
{
    return dictionary(language).hunspell != nullptr;
}

bool SpellChecker::isCorrect(WritingLanguage language, std::string_view word)
{
    Dictionary& entry = dictionary(language);
    if (!entry.hunspell)
        return true;
    std::lock_guard guard(entry.lock);
    return entry.hunspell->spell(std::string(word));
}

std::vector<std::string> SpellChecker::suggestions(WritingLanguage language, std::string_view word)
{
    Dictionary& entry = dictionary(language);
    if (!entry.hunspell)
        return {};
    const std::string key(word);
    std::lock_guard guard(entry.lock);
    if (auto hit = entry.cache.find(key); hit != entry.cache.end())
        return hit->second;
    std::vector<std::string> found;
    // Correct words are cached too, with an empty list, so a repeat returns before any hunspell
    // call.
    if (!entry.hunspell->spell(key)) {
        found = entry.hunspell->suggest(key);
        if (found.size() > maximumSuggestions)
            found.resize(maximumSuggestions);
    }
    // Eviction follows insertion order only: a hit does not refresh its key, so once 4096 words
    // are held the oldest insertion leaves first.
    if (entry.cache.size() >= cacheLimit) {
        entry.cache.erase(entry.order.front());
        entry.order.pop_front();
    }
    entry.cache.emplace(key, found);
    entry.order.push_back(key);
    return found;
}

} // namespace lumetta
