#include "backend/writing/spelling/SpellingRanker.h"

#include "backend/writing/text/TextTools.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace lumetta {
namespace {

constexpr double doubledLetterCost = 0.4;
constexpr double transpositionCost = 0.6;
constexpr double neighbourCost = 0.6;
constexpr double soundAlikeCost = 0.7;
constexpr double accentCost = 0.3;
// A left-out vowel (or "h") is a commoner slip than an added one: "colleage" is "colleague"
// before it is "college".
constexpr double missingVowelCost = 0.6;
constexpr double extraVowelCost = 0.9;
constexpr double extraHCost = 0.8;
constexpr double firstLetterPenalty = 0.4; // people seldom get the first letter wrong
// Per factor of ten in frequency. Small for English, whose list holds real counts: frequency
// breaks ties between candidates as near as each other, and never lifts a far common word
// ("with") over a near one ("which" for "wich"). The other lists hold ranks of their 10,000
// commonest words, a flatter scale: at 0.6 a word ranked in the hundreds outweighed a whole slip
// ("Tich" -> "Ich", "cansdo" -> "cuando"); 0.4 and 0.5 scored best of 0.1 to 0.6 on the dev
// sets, and 0.5 still gives a dropped final letter of a common word ("ciudá" -> "ciudad").
constexpr double englishFrequencyWeight = 0.15;
// In the rank lists the few dozen commonest words (rank 33 and above: "ich", "meio") count
// alike: a slip seldom makes a content word out of a function word, and their huge counts let
// them beat the near word ("xeio" -> "meio" before "cheio"; pt dev top-1 0.727 -> 0.773).
constexpr std::uint32_t rankCountCap = 300;
constexpr double rankFrequencyWeight = 0.5;
// A consonant typed two places early or late ("payla" for "playa"): a swap across one letter.
constexpr double movedLetterCost = 0.7;
// A candidate whose consonants differ from the typed word's by more than one slip ("liese" ->
// "liebe") ranks after one that keeps them ("leise") by this much, so a rank list's frequency,
// whose range is wider than a slip, cannot lift it over the word typed with one slip.
constexpr double skeletonChangeCost = 0.3;
// A left-out vowel is a likelier slip than a stray consonant: when some candidate keeps every
// consonant typed, in order ("foldr" -> "folder"), one that drops a consonant typed ("fold") pays
// this, so a commoner word one struck key away does not win on frequency alone.
constexpr double droppedConsonantEnglish = 0.15;
constexpr double droppedConsonantRanked = 0.3;
// A capitalised word offered for a word typed lower-case ("jaket" → "Jake") is seldom meant.
constexpr double unaskedCapitalCost = 0.5;
// The eye skipping from a letter to the same letter two places on, leaving out the two between
// ("probly" for "probably", "Wochende" for "Wochenende"): one slip, not two left-out letters.
constexpr double skippedRepeatCost = 0.8;
constexpr double maximumCost = 2.1; // about two ordinary edits
constexpr std::uint32_t commonCount = 2000; // both halves of a split at least this frequent
constexpr double splitPenalty = 1.2; // a missed space is rarer than a missed letter

std::u32string decoded(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(text::toLower(text::nextCodePoint(text, i)));
    return out;
}

std::string encoded(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t cp : text)
        text::appendCodePoint(out, cp);
    return out;
}

char32_t withoutAccent(char32_t cp)
{
    static constexpr std::u32string_view accented = U"àáâãäåçèéêëìíîïñòóôõöùúûüýÿ";
    static constexpr std::u32string_view plain = U"aaaaaaceeeeiiiinooooouuuuyy";
    const auto at = accented.find(cp);
    return at == std::u32string_view::npos ? cp : plain[at];
}

bool isVowel(char32_t cp)
{
    return std::u32string_view(U"aeiouy").find(withoutAccent(cp)) != std::u32string_view::npos;
}

std::array<std::u32string_view, 3> keyboardRows(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::deutsch:
        return { U"qwertzuiopü", U"asdfghjklöä", U"yxcvbnm" };
    case WritingLanguage::franch:
        return { U"azertyuiop", U"qsdfghjklm", U"wxcvbn" };
    case WritingLanguage::spanish:
        return { U"qwertyuiop", U"asdfghjklñ", U"zxcvbnm" };
    case WritingLanguage::portuguese:
        return { U"qwertyuiop", U"asdfghjklç", U"zxcvbnm" };
    case WritingLanguage::english:
        break;
    }
    return { U"qwertyuiop", U"asdfghjkl", U"zxcvbnm" };
}

bool areNeighbours(char32_t a, char32_t b, WritingLanguage language)
{
    const auto rows = keyboardRows(language);
    int rowA = -1, colA = 0, rowB = -1, colB = 0;
    for (int row = 0; row < 3; ++row) {
        if (const auto at = rows[row].find(a); at != std::u32string_view::npos)
            rowA = row, colA = static_cast<int>(at);
        if (const auto at = rows[row].find(b); at != std::u32string_view::npos)
            rowB = row, colB = static_cast<int>(at);
    }
    if (rowA < 0 || rowB < 0)
        return false;
    // Lower rows sit half a key to the right of the row above.
    if (rowA == rowB)
        return std::abs(colA - colB) == 1;
    if (std::abs(rowA - rowB) != 1)
        return false;
    const int upper = rowA < rowB ? colA : colB, lower = rowA < rowB ? colB : colA;
    return lower == upper || lower == upper - 1;
}

bool soundAlike(char32_t a, char32_t b)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 9> pairs { { { U'c', U'k' }, { U'c', U's' },
        { U'd', U't' }, { U's', U'z' }, { U'i', U'y' }, { U'b', U'v' }, { U'g', U'j' }, { U'f', U'v' },
        { U'x', U's' } } };
    return std::ranges::any_of(pairs,
        [&](const auto& p) { return (p.first == a && p.second == b) || (p.first == b && p.second == a); });
}

double substitutionCost(char32_t typed, char32_t wanted, WritingLanguage language)
{
    if (typed == wanted)
        return 0.0;
    if (withoutAccent(typed) == withoutAccent(wanted))
        return accentCost;
    if (areNeighbours(typed, wanted, language))
        return neighbourCost;
    if (soundAlike(withoutAccent(typed), withoutAccent(wanted)))
        return soundAlikeCost;
    if (isVowel(typed) && isVowel(wanted))
        return soundAlikeCost;
    return 1.0;
}

// A letter beside the same letter, accents aside: "marchée" is "marché" with the "e" struck twice.
bool doubledAt(std::u32string_view word, std::size_t at)
{
    const auto same
        = [&](std::size_t other) { return withoutAccent(word[other]) == withoutAccent(word[at]); };
    return (at > 0 && same(at - 1)) || (at + 1 < word.size() && same(at + 1));
}

// `typed` has a letter the word does not.
double extraLetterCost(std::u32string_view typed, std::size_t at, WritingLanguage language)
{
    if (doubledAt(typed, at))
        return doubledLetterCost;
    if (isVowel(typed[at]))
        return extraVowelCost;
    if (typed[at] == U'h')
        return extraHCost;
    const bool besideNeighbour = (at > 0 && areNeighbours(typed[at - 1], typed[at], language))
        || (at + 1 < typed.size() && areNeighbours(typed[at + 1], typed[at], language));
    return besideNeighbour ? 0.7 : 1.0;
}

// `typed` lacks the word's letter.
double missingLetterCost(std::u32string_view wanted, std::size_t at)
{
    if (doubledAt(wanted, at))
        return doubledLetterCost;
    if (isVowel(wanted[at]) || wanted[at] == U'h')
        return missingVowelCost;
    return 1.0;
}

double weightedDistance(std::u32string_view typed, std::u32string_view wanted, WritingLanguage language)
{
    const std::size_t n = typed.size(), m = wanted.size();
    std::vector<double> table((n + 1) * (m + 1));
    const auto at = [&](std::size_t i, std::size_t j) -> double& { return table[i * (m + 1) + j]; };
    const auto first = [](std::size_t position) { return position == 0 ? firstLetterPenalty : 0.0; };
    for (std::size_t i = 1; i <= n; ++i)
        at(i, 0) = at(i - 1, 0) + extraLetterCost(typed, i - 1, language) + first(i - 1);
    for (std::size_t j = 1; j <= m; ++j)
        at(0, j) = at(0, j - 1) + missingLetterCost(wanted, j - 1) + first(j - 1);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const double substitution = typed[i - 1] == wanted[j - 1]
                ? 0.0
                : substitutionCost(typed[i - 1], wanted[j - 1], language) + first(j - 1);
            double best = std::min({ at(i - 1, j) + extraLetterCost(typed, i - 1, language) + first(i - 1),
                at(i, j - 1) + missingLetterCost(wanted, j - 1) + first(j - 1),
                at(i - 1, j - 1) + substitution });
            if (i > 1 && j > 1 && typed[i - 1] == wanted[j - 2] && typed[i - 2] == wanted[j - 1])
                best = std::min(best, at(i - 2, j - 2) + transpositionCost);
            if (j > 3 && wanted[j - 1] == wanted[j - 3] && typed[i - 1] == wanted[j - 3])
                best = std::min(best, at(i, j - 2) + skippedRepeatCost);
            if (i > 2 && j > 2 && language != WritingLanguage::english) {
                const bool late = typed[i - 3] == wanted[j - 2] && typed[i - 2] == wanted[j - 1]
                    && typed[i - 1] == wanted[j - 3];
                const bool early = typed[i - 3] == wanted[j - 1] && typed[i - 2] == wanted[j - 3]
                    && typed[i - 1] == wanted[j - 2];
                const char32_t moved = late ? typed[i - 1] : typed[i - 3];
                if ((late || early) && !isVowel(moved)
                    && !(typed[i - 1] == typed[i - 2] || typed[i - 2] == typed[i - 3]))
                    best = std::min(best, at(i - 3, j - 3) + movedLetterCost);
            }
            at(i, j) = best;
        }
    }
    return at(n, m);
}

// The keys of `word` and of every word made by deleting up to `depth` (1 or 2) letters, hashed
// in place without building the shorter words.
void deletionKeys(std::u32string_view word, int depth, std::vector<std::uint64_t>& out)
{
    const auto keySkipping = [&](std::size_t a, std::size_t b) {
        std::uint64_t hash = 1469598103934665603ull;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (i == a || i == b)
                continue;
            hash ^= static_cast<std::uint64_t>(word[i]);
            hash *= 1099511628211ull;
        }
        return hash;
    };
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    out.push_back(keySkipping(none, none));
    for (std::size_t a = 0; a < word.size() && depth >= 1; ++a) {
        out.push_back(keySkipping(a, none));
        for (std::size_t b = a + 1; b < word.size() && depth >= 2; ++b)
            out.push_back(keySkipping(a, b));
    }
}

// The consonants of a word in order, accents and doubled letters aside: what a reader
// recognises it by.
std::u32string skeleton(std::u32string_view word)
{
    std::u32string out;
    char32_t previous = 0;
    for (const char32_t cp : word) {
        const char32_t plain = withoutAccent(cp);
        // Only a letter beside itself is doubled: the two c of "Nachricht" stay two.
        if (!isVowel(plain) && plain != U'h' && plain != previous)
            out.push_back(plain);
        previous = plain;
    }
    return out;
}

// Whether `candidate` changes a consonant of `typed` for one no slip explains: not a doubled,
// left-out, swapped or moved letter (the skeletons are equal), nor one neighbouring or
// sound-alike key ("vien" / "bien"). "liese" -> "liebe" does; "liese" -> "leise" does not.
bool changesSkeleton(std::u32string_view typed, std::u32string_view candidate, WritingLanguage language)
{
    const std::u32string a = skeleton(typed), b = skeleton(candidate);
    if (a == b)
        return false;
    const std::u32string& longer = a.size() > b.size() ? a : b;
    const std::u32string& shorter = a.size() > b.size() ? b : a;
    if (longer.size() == shorter.size() + 1) {
        // A consonant left out or added.
        for (std::size_t k = 0; k < longer.size(); ++k)
            if (longer.substr(0, k) + longer.substr(k + 1) == shorter)
                return false;
        return true;
    }
    if (a.size() != b.size())
        return true;
    std::size_t first = 0;
    while (a[first] == b[first])
        ++first;
    std::size_t last = a.size() - 1;
    while (a[last] == b[last])
        --last;
    if (first == last)
        return !areNeighbours(a[first], b[first], language) && !soundAlike(a[first], b[first]);
    return !(last == first + 1 && a[first] == b[last] && a[last] == b[first]); // swapped
}

// Whether every letter of `part` appears in `whole`, in order.
bool keepsInOrder(std::u32string_view whole, std::u32string_view part)
{
    std::size_t at = 0;
    for (const char32_t cp : whole)
        if (at < part.size() && cp == part[at])
            ++at;
    return at == part.size();
}

double frequencyBonus(std::uint32_t count, WritingLanguage language)
{
    const double weight = language == WritingLanguage::english ? englishFrequencyWeight : rankFrequencyWeight;
    if (language != WritingLanguage::english)
        count = std::min(count, rankCountCap);
    return weight * std::log10(static_cast<double>(count) + 1.0);
}

} // namespace

double typingCost(std::string_view typed, std::string_view candidate, WritingLanguage language)
{
    return weightedDistance(decoded(typed), decoded(candidate), language);
}

FrequencyLexicon FrequencyLexicon::load(const std::filesystem::path& file, WritingLanguage language,
    const std::function<bool(const std::string&)>& accept)
{
    FrequencyLexicon lexicon;
    lexicon.language_ = language;
    std::ifstream in(file);
    std::string word;
    std::uint32_t count = 0;
    std::vector<std::uint64_t> keys;
    while (in >> word >> count) {
        const std::string lower = text::lowercase(word);
        if (const auto known = lexicon.byLowerCase_.find(lower); known != lexicon.byLowerCase_.end()) {
            lexicon.words_[known->second].listedLowerCase |= word == lower;
            continue;
        }
        std::string written;
        if (accept(lower))
            written = lower;
        else if (word != lower && accept(word))
            written = word;
        else
            continue;
        const auto id = static_cast<std::uint32_t>(lexicon.words_.size());
        lexicon.words_.push_back({ std::move(written), count, word == lower });
        lexicon.byLowerCase_.emplace(lower, id);
        const std::u32string letters = decoded(lower);
        // Two deletions for words long enough that they do not match everything.
        keys.clear();
        deletionKeys(letters, letters.size() >= 4 ? 2 : 1, keys);
        std::ranges::sort(keys);
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const auto key : keys)
            lexicon.index_.push_back({ key, id });
    }
    std::ranges::sort(lexicon.index_);
    lexicon.index_.shrink_to_fit();
    return lexicon;
}

std::uint32_t FrequencyLexicon::count(std::string_view word) const
{
    const auto found = byLowerCase_.find(text::lowercase(word));
    return found == byLowerCase_.end() ? 0 : words_[found->second].count;
}

bool FrequencyLexicon::listedLowerCase(std::string_view word) const
{
    const auto found = byLowerCase_.find(text::lowercase(word));
    return found != byLowerCase_.end() && words_[found->second].listedLowerCase;
}

double FrequencyLexicon::score(std::string_view typed, std::string_view candidate) const
{
    std::uint32_t frequency = 0;
    if (candidate.find(' ') != std::string_view::npos) {
        // A split counts as often as its rarer half.
        const auto space = candidate.find(' ');
        frequency = std::min(count(candidate.substr(0, space)), count(candidate.substr(space + 1)));
    } else {
        frequency = count(candidate);
    }
    std::string joined(candidate);
    std::erase_if(joined, [](char c) { return c == ' ' || c == '-'; });
    const double splitCost = joined.size() == candidate.size() ? 0.0 : splitPenalty;
    return typingCost(typed, joined, language_) + splitCost - frequencyBonus(frequency, language_);
}

std::vector<RankedWord> FrequencyLexicon::nearest(std::string_view typed, std::size_t limit) const
{
    const std::u32string letters = decoded(typed);
    std::vector<std::uint64_t> keys;
    deletionKeys(letters, letters.size() >= 4 ? 2 : 1, keys);
    std::ranges::sort(keys);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::uint32_t> ids;
    for (const auto key : keys) {
        auto [from, to] = std::equal_range(index_.begin(), index_.end(), IndexItem { key, 0 });
        for (; from != to; ++from)
            ids.push_back(from->word);
    }
    std::ranges::sort(ids);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<RankedWord> out;
    for (const auto id : ids) {
        const Entry& entry = words_[id];
        const double cost = weightedDistance(letters, decoded(entry.word), language_);
        const bool unaskedCapital = !text::startsUpper(typed) && text::startsUpper(entry.word);
        if (cost <= maximumCost)
            out.push_back({ entry.word,
                cost + (unaskedCapital ? unaskedCapitalCost : 0.0)
                    - frequencyBonus(entry.count, language_) });
    }
    {
        // Candidates that drop a consonant typed pay when another keeps them all.
        const std::u32string typedSkeleton = skeleton(letters);
        std::vector<bool> drops;
        bool anyKeeps = false;
        for (const auto& candidate : out) {
            const std::u32string other = skeleton(decoded(candidate.word));
            drops.push_back(other.size() < typedSkeleton.size());
            anyKeeps = anyKeeps || keepsInOrder(other, typedSkeleton);
        }
        const double cost
            = language_ == WritingLanguage::english ? droppedConsonantEnglish : droppedConsonantRanked;
        if (anyKeeps)
            for (std::size_t k = 0; k < out.size(); ++k)
                if (drops[k])
                    out[k].score += cost;
    }
    if (language_ != WritingLanguage::english) {
        std::vector<bool> changed;
        for (const auto& candidate : out)
            changed.push_back(changesSkeleton(letters, decoded(candidate.word), language_));
        if (std::ranges::find(changed, false) != changed.end())
            for (std::size_t k = 0; k < out.size(); ++k)
                if (changed[k])
                    out[k].score += skeletonChangeCost;
    }
    // Equal scores keep the list's order, the commoner word first.
    std::ranges::stable_sort(out, {}, &RankedWord::score);
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::string FrequencyLexicon::commonSplit(std::string_view typed) const
{
    std::string best;
    std::uint32_t bestCount = 0;
    for (std::size_t at = 1; at < typed.size(); ++at) {
        if ((static_cast<unsigned char>(typed[at]) & 0xC0) == 0x80)
            continue; // inside a letter
        const auto left = typed.substr(0, at), right = typed.substr(at);
        const auto tooShort
            = [](std::string_view half) { return half.size() < 2 && half != "a" && half != "i"; };
        if (tooShort(left) || tooShort(right))
            continue;
        const std::uint32_t frequency = std::min(count(left), count(right));
        if (frequency >= commonCount && frequency > bestCount) {
            bestCount = frequency;
            best = std::string(left) + " " + std::string(right);
        }
    }
    return best;
}

} // namespace lumetta
