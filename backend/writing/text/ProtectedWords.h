#pragma once

// The words the writing features leave exactly as typed: the pieces of links, e-mail addresses,
// @handles, #tags, command-line options and code-like tokens (snake_case, camelCase, paths, file
// names, calls), words with digits, and names (a capitalised word inside a sentence). Changing
// any of them breaks what the user meant, and no dictionary knows them. Pure functions; safe
// from any thread.

#include "backend/writing/text/TextTools.h"

#include <vector>

namespace lumetta::text {

// One flag per token: true for every token of a white-space-separated piece that is a link,
// address, handle, tag, option or code (its closing punctuation excluded), and for a word with
// a digit.
std::vector<bool> protectedTokens(const std::vector<Token>& tokens);

// Whether the word token at `index` opens its sentence (nothing but spaces, opening marks, or a
// sentence's closing mark or a line break before it).
bool opensSentence(const std::vector<Token>& tokens, std::size_t index);

// A capitalised word that does not open its sentence: a name, to be left alone when unknown.
bool isNameInSentence(const std::vector<Token>& tokens, std::size_t index);

} // namespace lumetta::text
