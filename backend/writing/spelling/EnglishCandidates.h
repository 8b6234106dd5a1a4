#pragma once

// English grammar's candidate generation, for EnglishGrammar.cpp which lets the parser choose:
// the safe fixes that need no parser, and the single-word edits worth parsing for one sentence.
// Pure functions over tokens; safe from any thread (the spell checker locks itself).

#include "backend/writing/grammar/LinkParser.h"
#include "backend/writing/text/TextTools.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumetta {

class SpellChecker;

namespace english {

using text::Token;
using Kind = text::Token::Kind;

inline constexpr std::size_t maximumCandidatesPerRound = 24;

// A candidate edit: the word token at `token` becomes `replacement` (empty: removed with the
// space before it).
struct Edit {
    enum class Kind { confusion, agreement, verbForm, spelling, removal };
    std::size_t token;
    std::string replacement;
    Kind kind = Kind::confusion;
    // A second token replaced in the same edit ("Me and him" → "He and I"); none when `also`
    // is empty. Never a removal.
    std::optional<std::pair<std::size_t, std::string>> also = std::nullopt;
};

std::vector<Token> applied(std::vector<Token> tokens, const Edit& edit);

bool isTerminator(const Token& token);

// Misspelled words as the safe fixes corrected them, with the spell checker's other candidates:
// the parser chooses among them in context ("wich" → "with", or "which").
using SpellingAlternatives = std::map<std::string, std::vector<std::string>>;

// Chat words and slang the formal rewrite replaces ("thx", "gonna", "congrats"): meant as
// typed, so neither spelling nor grammar corrects them.
bool isChatWord(std::string_view lowerCaseWord);

// The safe fixes: no parser needed to know they are right.
void applySafeFixes(std::vector<Token>& tokens, SpellChecker& speller, SpellingAlternatives& alternatives);

// Whether the word token `token` of [begin, end), or a word beside it other than `ignored`, is one
// `parse` (the parse of that range) left unlinked.
bool nearUnlinked(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    const ParseScore& parse, std::size_t token, std::optional<std::size_t> ignored = std::nullopt);

// The edits worth parsing for the sentence [begin, end) whose parse is `parse`, at most
// maximumCandidatesPerRound.
std::vector<Edit> candidateEdits(const std::vector<Token>& tokens, std::size_t begin, std::size_t end,
    const ParseScore& parse, SpellChecker& speller, const SpellingAlternatives& spellingAlternatives);

} // namespace english
} // namespace lumetta
