/*
 * Screens a language model's answer before it is offered as a rewrite. modelAnswerProblem runs its
 * checks in a fixed order and returns the first reason it finds: a preamble, a first line ending
 * in a colon, surrounding quotes, a length out of range, then another language. Most checks
 * compare with the input, so the answer is not blamed for something the input already does.
 * likelyLanguage guesses a language by counting common short words from five fixed lists.
 */
#include "backend/writing/rewrites/ModelAnswerCheck.h"

#include "backend/writing/text/TextTools.h"

#include <algorithm>
#include <array>
#include <span>

namespace lumetta {
namespace {

// These are matched against the start of the lowercased, space-tidied answer, so "Here's your
// text" is caught by "here's".
constexpr std::array<std::string_view, 17> preambles { "sure", "here is", "here's", "here are", "certainly",
    "of course", "okay,", "ok,", "as an ai", "i'm sorry", "i am sorry", "i cannot", "rewritten",
    "revised version", "corrected version", "improved version", "absolutely" };

// Each pair holds an opening mark and a closing mark; the „…“ pair closes with the mark that opens
// the “…” pair.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> quotePairs { { { "\"", "\"" },
    { "'", "'" }, { "\u201C", "\u201D" }, { "\u00AB", "\u00BB" }, { "\u201E", "\u201C" }, { "`", "`" } } };

// Short words each language uses all the time and the others rarely.
constexpr std::array<std::string_view, 16> englishWords { "the", "and", "you", "is", "are", "to", "of", "it",
    "for", "with", "this", "that", "have", "was", "my", "will" };
constexpr std::array<std::string_view, 16> germanWords { "der", "die", "das", "und", "ist", "nicht", "ich",
    "du", "wir", "mit", "ein", "eine", "zu", "sie", "auf", "für" };
constexpr std::array<std::string_view, 16> frenchWords { "le", "la", "les", "et", "est", "je", "tu", "nous",
    "vous", "pas", "une", "des", "du", "pour", "avec", "ce" };
constexpr std::array<std::string_view, 16> spanishWords { "el", "los", "las", "y", "es", "yo", "tú",
    "nosotros", "no", "una", "con", "por", "para", "que", "muy", "estoy" };
// Some words sit in two lists, such as "que", "para", "por" and "una" for Spanish and Portuguese,
// and a shared word scores for both languages.
constexpr std::array<std::string_view, 16> portugueseWords { "o", "os", "as", "e", "é", "eu", "não", "uma",
    "com", "por", "para", "que", "muito", "estou", "do", "da" };

// Counts one per nextCodePoint step, not one per byte, so a multi-byte letter counts once.
std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        text::nextCodePoint(text, i);
    return count;
}

// How far the answer's length may stray from the input's, as factors; short texts get some
// absolute slack on top.
std::pair<double, double> lengthRange(WritingFeature feature)
{
    switch (feature) {
    case WritingFeature::spelling:
    case WritingFeature::grammar:
        return { 0.7, 1.4 };
    case WritingFeature::shorter:
        return { 0.2, 1.05 };
    case WritingFeature::emojify:
        return { 0.8, 2.5 };
    case WritingFeature::formal:
    case WritingFeature::friendly:
        break;
    }
    // Formal and friendly rewrites may shrink the text to half its length or stretch it to 2.5
    // times.
    return { 0.5, 2.5 };
}

} // namespace

std::optional<WritingLanguage> likelyLanguage(std::string_view text)
{
    constexpr std::array<std::pair<WritingLanguage, std::span<const std::string_view>>, 5> profiles {
        { { WritingLanguage::english, englishWords }, { WritingLanguage::deutsch, germanWords },
            { WritingLanguage::franch, frenchWords }, { WritingLanguage::spanish, spanishWords },
            { WritingLanguage::portuguese, portugueseWords } }
    };
    // Holds one counter per profile, in profile order.
    std::array<int, 5> hits {};
    int words = 0;
    for (const auto& token : text::tokenize(text)) {
        if (token.kind != text::Token::Kind::word)
            continue;
        ++words;
        // Lowercased so that "The" at the start of a sentence still counts.
        const std::string word = text::lowercase(token.text);
        for (std::size_t i = 0; i < profiles.size(); ++i)
            hits[i] += std::ranges::find(profiles[i].second, word) != profiles[i].second.end();
    }
    // max_element returns the first of any equal counts; second then equals best, and the
    // two-to-one test rejects the tie. For example, "No sé que hacer con esto" has 6 words.
    // Spanish scores 3 ("no", "que", "con") and Portuguese scores 1 ("que"), and 3 ≥ 2 × 1, so
    // Spanish is returned.
    const auto best = std::ranges::max_element(hits);
    const int second = [&] {
        int value = 0;
        for (auto it = hits.begin(); it != hits.end(); ++it)
            if (it != best)
                value = std::max(value, *it);
        return value;
    }();
    // At least two telling words, and clearly more than any other language has.
    if (words < 4 || *best < 2 || *best < 2 * second)
        return std::nullopt;
    return profiles[static_cast<std::size_t>(best - hits.begin())].first;
}

std::optional<std::string> modelAnswerProblem(
    std::string_view answer, std::string_view input, WritingFeature feature)
{
    // Both texts are space-tidied, and the preamble and quote checks use these forms.
    const std::string tidy = text::tidySpaces(answer);
    const std::string lower = text::lowercase(tidy);
    const std::string inputLower = text::lowercase(text::tidySpaces(input));
    for (const auto preamble : preambles)
        if (lower.starts_with(preamble) && !inputLower.starts_with(preamble))
            return "a preamble";
    // A first line that ends in ":" reads as an introduction, as in "Aquí tienes:\n…".
    if (const auto line = tidy.find('\n'); line != std::string::npos && line > 0 && tidy[line - 1] == ':')
        return "a preamble";
    for (const auto& [open, close] : quotePairs) {
        // The size test stops a lone quote mark from counting as a pair. An input already wrapped
        // the same way excuses the answer.
        if (tidy.size() > open.size() + close.size() && tidy.starts_with(open) && tidy.ends_with(close)
            && !(inputLower.starts_with(open) && inputLower.ends_with(close)))
            return "quotes around the text";
    }
    const auto [low, high] = lengthRange(feature);
    const double in = static_cast<double>(characters(input));
    const double out = static_cast<double>(characters(tidy));
    constexpr double slack = 8.0; // characters: short texts vary more
    // For a 100-character formal input, the answer must have between 42 and 258 characters. For a
    // 20-character "shorter" input, the upper bound is 20 × 1.05 + 8 = 29.
    if (out < in * low - slack || out > in * high + slack)
        return "a length far from the text's";
    const auto inputLanguage = likelyLanguage(input);
    const auto answerLanguage = likelyLanguage(tidy);
    // Language is judged only when both texts are recognised; if either is not, the check passes.
    if (inputLanguage && answerLanguage && *inputLanguage != *answerLanguage)
        return "another language";
    return std::nullopt;
}

} // namespace lumetta
