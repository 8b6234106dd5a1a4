#pragma once

// What the writing-feature tests share: the installed dictionaries and the English parser, each
// loaded once for the whole binary as the server does, and a parse budget no request reaches.

#include "backend/writing/grammar/LinkParser.h"
#include "backend/writing/spelling/SpellChecker.h"

#include <chrono>
#include <memory>

namespace lumetta::testing {

inline SpellChecker& speller()
{
    static SpellChecker instance;
    return instance;
}

// Null when link-grammar's English dictionary is not installed.
inline const LinkParser* parser()
{
    static const std::unique_ptr<LinkParser> instance = LinkParser::open();
    return instance.get();
}

// Answers that do not depend on how busy the machine is.
inline constexpr std::chrono::microseconds unlimited = std::chrono::seconds(10);

} // namespace lumetta::testing
