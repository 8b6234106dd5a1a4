#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <optional>

namespace lumetta {

// Localization keys named by interface files: a label or button in a `.ui` file carries the
// dynamic string property "xibLocKey"; when the file is loaded the key is applied and the
// property removed, so nothing is kept.
//
// Setting a key: present → the label's text (the button's title) becomes its localized text;
// absent → the text is cleared. Reading always yields absent. Main thread only.
inline constexpr const char* xibLocKeyPropertyName = "xibLocKey";

void setXibLocKey(QLabel& label, const std::optional<QString>& key);
void setXibLocKey(QAbstractButton& button, const std::optional<QString>& key);
std::optional<QString> xibLocKey(const QLabel& label);
std::optional<QString> xibLocKey(const QAbstractButton& button);

// Applies and removes every "xibLocKey" property on labels and buttons in `root` (itself
// included). Called by the interface-file loader.
void applyXibLocKeys(QWidget& root);

} // namespace lumetta
