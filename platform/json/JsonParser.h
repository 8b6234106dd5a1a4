#pragma once

// A single-pass JSON reader that builds the same `Json` value as
// `nlohmann::json::parse(text, nullptr, false)`, several times faster on the small bodies the
// request library receives. It is what `parseJson` uses.
//
// Accepted exactly where nlohmann accepts, and the values compare equal with the same number
// types:
// - one value, surrounded only by space, tab, LF and CR; a UTF-8 byte order mark is skipped at
//   the very start only;
// - like nlohmann, a NUL byte where the next token would start ends the input, so "[1]\0xyz" is
//   read as [1];
// - strings must be well-formed UTF-8 without raw control characters; escapes include \uXXXX with
//   surrogate pairs combined (a lone surrogate is invalid);
// - integers without fraction or exponent are int64 when negative, uint64 otherwise, and a
//   float when they do not fit; a number whose float value is infinite is invalid;
// - a repeated object key keeps the last value.
//
// Nesting is limited to kMaxJsonDepth levels of arrays and objects (nlohmann has no limit, and
// deeper input is refused): every other JSON routine — dump, compare, copy — recurses once per
// level, so a value that passes here can be handled without exhausting the stack. The reader
// itself does not recurse. Thread-safe: no shared state. Never throws except std::bad_alloc when
// memory runs out.

#include "platform/json/Json.h"

#include <cstddef>
#include <expected>
#include <string_view>

namespace lumetta {

inline constexpr std::size_t kMaxJsonDepth = 512;

enum class JsonTextError {
    invalid, // not JSON
    tooDeep, // JSON, but nested deeper than kMaxJsonDepth
};

// The parsed value, or why the text was refused.
std::expected<Json, JsonTextError> parseJsonText(std::string_view text);

} // namespace lumetta
