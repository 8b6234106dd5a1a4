#pragma once

// Each language's word tables, one file per language (LanguageRulesEnglish.cpp, ...); reached
// through languageRules(). Constant-initialised, so safe from any thread and at any time.

#include "backend/writing/languages/LanguageRules.h"

namespace lumetta {

extern const LanguageRules englishRules;
extern const LanguageRules germanRules;
extern const LanguageRules frenchRules;
extern const LanguageRules spanishRules;
extern const LanguageRules portugueseRules;

} // namespace lumetta
