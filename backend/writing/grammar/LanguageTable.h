#pragma once

// Picks a rule's word table for a language. The rules of German, French, Spanish and Portuguese
// each keep one table per language; English has none (its grammar goes through the parser).
// Constant tables: any thread.

#include "backend/writing/WritingFeature.h"

namespace lumetta::rules {

template <class Table>
const Table* languageTable(WritingLanguage language, const Table& german, const Table& french,
    const Table& spanish, const Table& portuguese)
{
    switch (language) {
    case WritingLanguage::deutsch:
        return &german;
    case WritingLanguage::franch:
        return &french;
    case WritingLanguage::spanish:
        return &spanish;
    case WritingLanguage::portuguese:
        return &portuguese;
    case WritingLanguage::english:
        break;
    }
    return nullptr;
}

} // namespace lumetta::rules
