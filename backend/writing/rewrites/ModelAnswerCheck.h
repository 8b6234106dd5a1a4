#pragma once

// Whether a language model's rewrite is fit to offer as it is: models add preambles ("Sure!
// Here is..."), wrap the text in quotes, drift far from the input's length or answer in another
// language. A rejected answer is dropped and the rules answer instead. Pure functions.

#include "backend/writing/WritingFeature.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// Why `answer` is no rewrite of `input` for `feature`, or nothing when it is fit.
std::optional<std::string> modelAnswerProblem(
    std::string_view answer, std::string_view input, WritingFeature feature);

// The language whose common words `text` uses most, when it has enough of them to tell.
std::optional<WritingLanguage> likelyLanguage(std::string_view text);

} // namespace lumetta
