#include "backend/writing/spelling/SpellChecker.h"

#include "backend/writing/languages/EnglishWords.h"
#include "backend/writing/text/TextTools.h"

#include <algorithm>
#include <array>
#include <hunspell/hunspell.hxx>

namespace lumetta {
namespace {
constexpr std::size_t cacheLimit = 4096;
constexpr std::size_t maximumSuggestions = 5;
constexpr std::size_t maximumWordBytes = 100;
// Hunspell's own order still says something; later candidates pay a little (more where no
// frequency list ranks them).
constexpr double hunspellRankCost = 0.1;
// Without a frequency list, hunspell's order only breaks ties between candidates as near as
// each other: a bigger step let its third candidate's one slip ("marchée" → "marché") lose to a
// first candidate's neighbouring key ("matchée").
constexpr double hunspellRankCostAlone = 0.05;
// A missed space is rarer than a missed letter ("apeller" is "appeler" before "a peller").
constexpr double splitCostAlone = 1.0;
// A capital the typist did not type, on a word the frequency list does not know.
constexpr double unaskedCapitalCost = 0.5;
// A candidate this far down the ranking (lower is better) is no likely fix: ask hunspell too.
// Ranked scores are typing cost less a small bonus for frequency: above this, even the best
// candidate from the word list is no clear slip, and hunspell's are asked for too.
constexpr double weakScore = 1.0;
constexpr double weakRankScore = 0.0; // the same for the other languages' rank lists
// A typed word this far from its best candidate is more likely a term the dictionary lacks than
// a slip: two slips on neighbouring keys, or a left-out letter and a swap, stay under it.
constexpr double farCorrectionCost = 1.65;
constexpr double nearCorrectionCost = 0.8;
constexpr double shortWordSlipCost = 0.6;
// A German compound is repaired in its last part when the whole word has no candidate one slip
// away, and only for about two likely slips ("Sonnenscrim": a left-out "h" and a swap).
constexpr double compoundSlipCost = 1.3;
constexpr std::size_t minimumCompoundBytes = 8;
// A word German writes lower-case offered for one typed with a capital inside a sentence ("Knei":
// "Knie" before "kein"): as unlikely as an unasked capital.
constexpr double lowerCaseForNounCost = 0.5;
// Occurrences in the English list's 51 million words below which a candidate is too rare to
// guess: one slip away ("keybaord" → "keyboard", 92), and further.
constexpr std::uint32_t rareNearCount = 50;
constexpr std::uint32_t rareCount = 200;
// A word people use often enough that a changed letter in it is a likelier story than a term
// ("tge" → "the"); "stein" (72) and "strict" (358) are not.
constexpr std::uint32_t commonCount = 5000;

// Prefixes that make words the dictionary may lack ("precompiled", "subexpression").
constexpr std::array<std::string_view, 22> englishPrefixes { "pre", "re", "sub", "un", "non", "multi",
    "inter", "over", "under", "co", "de", "post", "super", "auto", "micro", "semi", "anti", "self", "meta",
    "hyper", "mis", "out" };
// Short words that people run together with the next by mistake ("eachother", "alot",
// "infront"): a run-together with one of them is a slip, not a compound.
constexpr std::array<std::string_view, 39> closedWords { "you", "i", "me", "it", "we", "a", "an", "the", "in",
    "on", "at", "of", "to", "by", "for", "with", "each", "every", "any", "some", "no", "all", "other", "one",
    "there", "what", "where", "how", "when", "who", "never", "ever", "more", "most", "less", "as", "so",
    "too", "not" };

// Occurrences (English counts; the rank lists count 10000 / rank) a capitalised word needs to be
// a likelier story than an unknown name: the days and months clear it, most names do not.
constexpr std::uint32_t commonCapitalCount = 200;
constexpr std::uint32_t commonCapitalRankCount = 5;

// Whether `typed` is `word` with two neighbouring letters swapped after the first.
bool isSwapOf(std::string_view typed, std::string_view word)
{
    if (typed.size() != word.size() || typed.empty() || typed[0] != word[0])
        return false;
    std::size_t first = 1;
    while (first < typed.size() && typed[first] == word[first])
        ++first;
    return first + 1 < typed.size() && typed[first] == word[first + 1] && typed[first + 1] == word[first]
        && typed.substr(first + 2) == word.substr(first + 2);
}

// Whether the consonants before the first vowel can open an English word: "stdout", "zpipe" and
// "nmake" are terms or code, not slips of a word (a swapped "hte" is near enough to count as one).
bool englishOnset(std::string_view word)
{
    const auto vowel = word.find_first_of("aeiouy");
    const std::string_view onset = word.substr(0, vowel == std::string_view::npos ? word.size() : vowel);
    if (onset.size() <= 1)
        return true;
    static constexpr std::array<std::string_view, 46> onsets { "bl", "br", "ch", "cl", "cr", "dr", "dw", "fl",
        "fr", "gh", "gl", "gn", "gr", "kl", "kn", "kr", "ph", "pl", "pr", "ps", "qu", "sc", "sh", "sk", "sl",
        "sm", "sn", "sp", "st", "sv", "sw", "th", "tr", "tw", "wh", "wr", "chr", "phr", "sch", "scr", "shr",
        "spl", "spr", "squ", "str", "thr" };
    return std::ranges::find(onsets, onset) != onsets.end();
}

// Whether the consonants after the last vowel can close an English word (a plural's "s" aside):
// "glibc" and "iconv" cannot.
bool englishCoda(std::string_view word)
{
    if (word.ends_with('s') && word.size() > 2)
        word.remove_suffix(1);
    const auto vowel = word.find_last_of("aeiouy");
    const std::string_view coda = vowel == std::string_view::npos ? word : word.substr(vowel + 1);
    if (coda.size() <= 1)
        return true;
    static constexpr std::array<std::string_view, 62> codas { "ck", "ct", "ft", "ld", "lf", "lk", "lm", "ln",
        "lp", "lt", "mb", "mn", "mp", "nd", "ng", "nk", "nt", "pt", "rb", "rc", "rd", "rf", "rg", "rk", "rl",
        "rm", "rn", "rp", "rt", "sk", "sp", "st", "th", "sh", "ch", "gh", "wn", "wl", "wd", "wk", "xt", "ll",
        "ss", "ff", "zz", "tt", "ph", "nch", "nst", "rst", "rth", "tch", "ght", "rld", "nth", "ngth", "lth",
        "mpt", "nct", "rch", "lch", "dth" };
    return std::ranges::find(codas, coda) != codas.end();
}

bool isPermutation(std::string a, std::string b)
{
    std::ranges::sort(a);
    std::ranges::sort(b);
    return a == b;
}

bool isSplitOf(const std::string& candidate, const std::string& word)
{
    std::string joined = candidate;
    std::erase_if(joined, [](char c) { return c == ' ' || c == '-'; });
    return text::lowercase(joined) == text::lowercase(word);
}
// The French dictionary writes "’"; a typist who typed "'" gets "'" back.
std::string plainApostrophes(const std::string& typed, std::string candidate)
{
    if (typed.find("\u2019") != std::string::npos)
        return candidate;
    for (std::size_t at; (at = candidate.find("\u2019")) != std::string::npos;)
        candidate.replace(at, 3, "'");
    return candidate;
}
} // namespace

std::filesystem::path SpellChecker::defaultWordData()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path().parent_path() / "share" / "lumetta" / "backend";
}

SpellChecker::SpellChecker(std::filesystem::path dictionaryFolder, std::filesystem::path wordData)
    : folder_(std::move(dictionaryFolder))
    , wordData_(std::move(wordData))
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
        if (!std::filesystem::exists(aff, error) || !std::filesystem::exists(dic, error))
            return;
        entry.hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
        if (const std::string variant(alsoRightDictionaryName(language)); !variant.empty()) {
            const auto variantAff = folder_ / (variant + ".aff");
            const auto variantDic = folder_ / (variant + ".dic");
            if (std::filesystem::exists(variantAff, error) && std::filesystem::exists(variantDic, error))
                entry.alsoRight = std::make_unique<Hunspell>(variantAff.c_str(), variantDic.c_str());
        }
        const auto list = wordData_ / (std::string(languageCode(language)) + "-frequencies.txt");
        entry.lexicon = FrequencyLexicon::load(
            list, language, [&](const std::string& word) { return entry.hunspell->spell(word); });
    });
    return entry;
}

void SpellChecker::preload()
{
    for (const WritingLanguage language : allWritingLanguages)
        (void)dictionary(language);
}

// Under the entry's lock.
bool SpellChecker::spellsRight(Dictionary& entry, const std::string& word)
{
    return entry.hunspell->spell(word) || (entry.alsoRight && entry.alsoRight->spell(word));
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
    if (language == WritingLanguage::english && english::isTechnicalTerm(text::lowercase(word)))
        return true;
    std::lock_guard guard(entry.lock);
    return spellsRight(entry, std::string(word));
}

std::uint32_t SpellChecker::frequency(WritingLanguage language, std::string_view word)
{
    return dictionary(language).lexicon.count(word);
}

std::vector<RankedWord> SpellChecker::rankedCandidates(
    Dictionary& entry, WritingLanguage language, const std::string& word, bool nounMeant)
{
    const FrequencyLexicon& lexicon = entry.lexicon;
    std::vector<RankedWord> ranked;
    if (language == WritingLanguage::english) {
        if (const auto contraction = english::contractionWithoutApostrophe(text::lowercase(word));
            !contraction.empty())
            ranked.push_back({ std::string(contraction), -100.0 });
        if (const auto split = english::runTogetherFix(text::lowercase(word)); !split.empty())
            ranked.push_back({ std::string(split), -100.0 });
    }
    if (!lexicon.empty()) {
        auto near = lexicon.nearest(word, maximumSuggestions * 2);
        ranked.insert(ranked.end(), near.begin(), near.end());
        if (const auto split = lexicon.commonSplit(text::lowercase(word)); !split.empty())
            ranked.push_back({ split, lexicon.score(word, split) });
    }
    const auto best = std::ranges::min_element(ranked, {}, &RankedWord::score);
    const double weak = language == WritingLanguage::english ? weakScore : weakRankScore;
    if (best == ranked.end() || best->score > weak) {
        std::vector<std::string> found;
        {
            std::lock_guard guard(entry.lock);
            found = entry.hunspell->suggest(word);
        }
        for (std::size_t rank = 0; rank < found.size(); ++rank) {
            const std::string& candidate = found[rank];
            const bool split = candidate.find_first_of(" -") != std::string::npos
                && word.find_first_of(" -") == std::string::npos;
            // A split is only a fix when its pieces spell the word, and (with a frequency
            // list) when both pieces are common words.
            if (split
                && (!isSplitOf(candidate, word)
                    || (!lexicon.empty()
                        && lexicon.commonSplit(text::lowercase(word)) != text::lowercase(candidate))))
                continue;
            const auto position = static_cast<double>(rank);
            double score = lexicon.empty() ? typingCost(word, candidate, language)
                    + hunspellRankCostAlone * position + (split ? splitCostAlone : 0.0)
                                           : lexicon.score(word, candidate) + hunspellRankCost * position;
            if (!text::startsUpper(word) && text::startsUpper(candidate) && lexicon.count(candidate) == 0)
                score += unaskedCapitalCost;
            ranked.push_back({ plainApostrophes(word, candidate), score });
        }
    }
    if (language == WritingLanguage::deutsch) {
        const auto nearest = std::ranges::min_element(ranked, {}, &RankedWord::score);
        if (nearest == ranked.end() || typingCost(word, nearest->word, language) > nearCorrectionCost) {
            auto repaired = compoundRepairs(entry, language, word);
            ranked.insert(ranked.end(), repaired.begin(), repaired.end());
        }
    }
    if (nounMeant)
        for (auto& candidate : ranked)
            if (lexicon.listedLowerCase(candidate.word))
                candidate.score += lowerCaseForNounCost;
    std::ranges::stable_sort(ranked, {}, &RankedWord::score);
    std::vector<RankedWord> distinct;
    for (auto& candidate : ranked) {
        if (std::ranges::none_of(
                distinct, [&](const RankedWord& kept) { return kept.word == candidate.word; }))
            distinct.push_back(std::move(candidate));
        if (distinct.size() == maximumSuggestions)
            break;
    }
    return distinct;
}

// German writes compounds as one word, and a slip in the last part ("Regenscrim") is beyond
// both the rank list and hunspell's suggestions: a first part the dictionary knows, the last
// part's nearest list words, kept when the dictionary knows the whole ("Regenschirm").
std::vector<RankedWord> SpellChecker::compoundRepairs(
    Dictionary& entry, WritingLanguage language, const std::string& word)
{
    std::vector<RankedWord> out;
    const FrequencyLexicon& lexicon = entry.lexicon;
    if (word.size() < minimumCompoundBytes || lexicon.empty())
        return out;
    for (std::size_t at = 3; at + 4 <= word.size(); ++at) {
        if ((static_cast<unsigned char>(word[at]) & 0xC0) == 0x80)
            continue; // inside a letter
        const std::string head = word.substr(0, at);
        {
            std::lock_guard guard(entry.lock);
            if (!spellsRight(entry, head))
                continue;
        }
        for (const auto& part : lexicon.nearest(text::capitalized(word.substr(at)), 3)) {
            const std::string joined = head + text::lowercase(part.word);
            const double cost = typingCost(word, joined, language);
            if (cost > compoundSlipCost)
                continue;
            std::lock_guard guard(entry.lock);
            if (spellsRight(entry, joined))
                out.push_back({ joined, cost });
        }
    }
    return out;
}

bool SpellChecker::looksLikeCompound(WritingLanguage language, const std::string& word)
{
    // A known run-together ("eventhough") is a slip, however well its parts stand alone.
    if (language != WritingLanguage::english || !english::runTogetherFix(text::lowercase(word)).empty())
        return false;
    for (std::size_t at = 2; at + 4 <= word.size(); ++at) {
        const std::string left = word.substr(0, at), right = word.substr(at);
        if (std::ranges::find(closedWords, left) != closedWords.end()
            || std::ranges::find(closedWords, right) != closedWords.end())
            continue;
        const bool prefix = std::ranges::find(englishPrefixes, left) != englishPrefixes.end();
        if ((prefix || (left.size() >= 4 && isCorrect(language, left))) && isCorrect(language, right))
            return true;
    }
    return false;
}

std::vector<std::string> SpellChecker::corrections(
    WritingLanguage language, std::string_view word, bool nounMeant)
{
    auto found = suggestions(language, word, nounMeant);
    if (found.empty())
        return found;
    const std::string lower = text::lowercase(word);
    std::string best = text::lowercase(found.front());
    std::erase_if(best, [](char c) { return c == ' ' || c == '-' || c == '\''; });
    std::string typed = lower;
    std::erase_if(typed, [](char c) { return c == '-' || c == '\''; });
    const double cost = typingCost(typed, best, language);
    // Two letters are more often an abbreviation ("per se", "cf") than a slip; a contraction
    // typed without its apostrophe aside.
    if (typed.size() < 3 && found.front().find('\'') == std::string::npos)
        return {};
    // Three letters leave several words one changed vowel away ("tup": top, tip, tap), and a
    // lower-case name of a tool looks the same: only a neighbouring key, a swap or a left-out or
    // doubled letter is sure enough there.
    if (language == WritingLanguage::english && typed.size() == 3
        && found.front().find('\'') == std::string::npos && cost > shortWordSlipCost)
        return {};
    // Two words run together are a compound when neither is a short function word: "fastcall"
    // is a term, "eachother" and "alot" are slips, as are the known run-togethers ("eventhough").
    const bool knownRunTogether
        = language == WritingLanguage::english && !english::runTogetherFix(lower).empty();
    if (const auto space = found.front().find(' '); space != std::string::npos && !knownRunTogether) {
        const std::string left = text::lowercase(found.front().substr(0, space));
        const std::string right = text::lowercase(found.front().substr(space + 1));
        if (std::ranges::find(closedWords, left) == closedWords.end()
            && std::ranges::find(closedWords, right) == closedWords.end())
            return {};
    }
    // A known word with an -s is a plural the dictionary lacks ("globals", "internals"), not a
    // slip of the word itself.
    if (language == WritingLanguage::english && lower.size() > 3 && lower.ends_with('s')
        && !lower.ends_with("ss") && text::lowercase(found.front()) == lower.substr(0, lower.size() - 1))
        return {};
    const bool noVowel = std::ranges::none_of(lower,
        [](char c) { return std::string_view("aeiouy").find(c) != std::string_view::npos || (c & 0x80); });
    if (noVowel)
        return {};
    // A rare word is a worse guess than leaving a term alone ("params" is no slip for "paras",
    // nor "cif" for "cig"): people mostly mistype the words they use.
    const auto& lexicon = dictionary(language).lexicon;
    const std::uint32_t enough = cost <= nearCorrectionCost ? rareNearCount : rareCount;
    const bool rare = !lexicon.empty() && language == WritingLanguage::english
        && found.front().find_first_of(" '") == std::string::npos && lexicon.count(found.front()) < enough;
    if (rare)
        return {};
    const bool strangeOnset
        = language == WritingLanguage::english && (!englishOnset(lower) || !englishCoda(lower));
    // One likely slip (a doubled or left-out letter, a swap, a neighbouring key) is a typo
    // whatever the word looks like; but a word no English word could be, one letter from a
    // word that is not common, is a term ("stdin" is no "stein"): a swap or a letter left out
    // or doubled makes such shapes from common words ("hte"), a changed letter rarely does.
    if (cost <= nearCorrectionCost) {
        if (strangeOnset && typed.size() == best.size() && !isPermutation(typed, best)
            && lexicon.count(found.front()) < commonCount)
            return {};
        return found;
    }
    // A capitalised candidate for a word typed lower-case is a name the user did not ask for
    // ("params" → "Paris").
    const bool unaskedName = !text::startsUpper(word) && text::startsUpper(found.front()) && cost > 1.0;
    if (unaskedName || strangeOnset || cost > farCorrectionCost || looksLikeCompound(language, lower))
        return {};
    return found;
}

std::string SpellChecker::capitalSlip(WritingLanguage language, std::string_view word)
{
    if (!text::startsUpper(word) || isCorrect(language, word))
        return {};
    // Only the frequency list's words can be common enough, so hunspell's slow suggest is not
    // asked for every unknown name.
    const auto found = dictionary(language).lexicon.nearest(word, 1);
    if (found.empty() || !text::startsUpper(found.front().word) || !isSwapOf(word, found.front().word))
        return {};
    const std::uint32_t enough
        = language == WritingLanguage::english ? commonCapitalCount : commonCapitalRankCount;
    return frequency(language, found.front().word) < enough ? std::string() : found.front().word;
}

bool SpellChecker::readsAsName(
    WritingLanguage language, std::string_view typed, std::string_view bestCandidate)
{
    if (!text::startsUpper(typed) || bestCandidate.empty())
        return false;
    // English's dictionary holds the given names and places of many languages, each only with its
    // capital; a word it also knows in lower case is a common word at a sentence's start.
    const auto englishName = [this](std::string_view word) {
        return isCorrect(WritingLanguage::english, word)
            && !isCorrect(WritingLanguage::english, text::lowercase(word));
    };
    const std::uint32_t seen
        = std::max(frequency(language, bestCandidate), frequency(language, text::lowercase(bestCandidate)));
    const bool oneSlip
        = typingCost(text::lowercase(typed), text::lowercase(bestCandidate), language) <= nearCorrectionCost;
    // Traded for a name more than one slip away: only for a name common enough to be the likelier
    // story. One slip from a word is a slip whatever else that word names ("Rathuas" → "Rathaus").
    if (text::startsUpper(bestCandidate) && englishName(bestCandidate))
        return !oneSlip
            && seen < (language == WritingLanguage::english ? commonCapitalCount : commonCapitalRankCount);
    // A name typed: only a word of the language's list one likely slip away ("Sontag" → "Sonntag").
    if (englishName(typed))
        return seen == 0 || !oneSlip;
    return false;
}

std::vector<std::string> SpellChecker::suggestions(
    WritingLanguage language, std::string_view word, bool nounMeant)
{
    Dictionary& entry = dictionary(language);
    // Longer runs of letters are no words, and would make every candidate search slow.
    if (!entry.hunspell || word.size() > maximumWordBytes)
        return {};
    if (language == WritingLanguage::english && english::isTechnicalTerm(text::lowercase(word)))
        return {};
    const std::string typed(word);
    const std::string key = nounMeant ? "\x01" + typed : typed;
    {
        std::lock_guard guard(entry.lock);
        if (auto hit = entry.cache.find(key); hit != entry.cache.end())
            return hit->second;
        if (spellsRight(entry, typed))
            return {};
    }
    std::vector<std::string> found;
    for (auto& candidate : rankedCandidates(entry, language, typed, nounMeant))
        found.push_back(std::move(candidate.word));
    std::lock_guard guard(entry.lock);
    if (entry.cache.size() >= cacheLimit) {
        entry.cache.erase(entry.order.front());
        entry.order.pop_front();
    }
    if (entry.cache.emplace(key, found).second)
        entry.order.push_back(key);
    return found;
}

} // namespace lumetta
