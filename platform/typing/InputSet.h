#pragma once

#include <QString>
#include <vector>

namespace lumetta {

// The characters of one keyboard type, row by row (lowercase for letters). The layout provider
// adds the function keys (shift, backspace, the bottom row) around them.
struct InputSet {
    std::vector<std::vector<QString>> rows;

    static InputSet qwerty();
    static InputSet qwertz(); // German
    static InputSet azerty(); // French
    static InputSet spanish(); // QWERTY with ñ
    static InputSet portuguese(); // QWERTY with ç
    // Digits and punctuation with `currency` in the second row.
    static InputSet standardNumeric(const QString& currency);
    // Brackets and symbols with `currencies` (in order) in the second row.
    static InputSet standardSymbolic(const std::vector<QString>& currencies);
};

} // namespace lumetta
