/*
 * Maps each writing language to its constant rule table, returned by reference to static data.
 */
#include "backend/writing/languages/LanguageRules.h"

#include "backend/writing/languages/LanguageTables.h"

namespace lumetta {

const LanguageRules& languageRules(WritingLanguage language)
{
    switch (language) {
    case WritingLanguage::english:
        return englishRules;
    case WritingLanguage::deutsch:
        return germanRules;
    case WritingLanguage::franch:
        return frenchRules;
    case WritingLanguage::spanish:
        return spanishRules;
    case WritingLanguage::portuguese:
        return portugueseRules;
    }
    // Reached only for a value outside the listed enumerators; English is then the fallback.
    return englishRules;
}

} // namespace lumetta
