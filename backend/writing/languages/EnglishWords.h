#pragma once

// English word knowledge the spelling and grammar rules share: contractions typed without their
// apostrophe, and the sets of words people confuse with each other. Constant data.

#include <span>
#include <string_view>

namespace lumetta::english {

// "dont" → "don't", "im" → "I'm"; empty when `lowerCaseWord` is no such contraction. Only the
// forms that are no word of their own ("wont", "its", "ill", "were" are words, left alone).
std::string_view contractionWithoutApostrophe(std::string_view lowerCaseWord);

// Words people run together that are always two ("alot" → "a lot", "eachother" → "each
// other"); empty when `lowerCaseWord` is none of them.
std::string_view runTogetherFix(std::string_view lowerCaseWord);

// Words of computing prose that the dictionary lacks and that sit one slip from a common word
// ("struct" → "strict", "stdin" → "stein"): right as typed.
bool isTechnicalTerm(std::string_view lowerCaseWord);

// The words `lowerCaseWord` is often confused with ("their" → "there", "they're"); empty when none.
std::span<const std::string_view> confusedWith(std::string_view lowerCaseWord);

} // namespace lumetta::english
