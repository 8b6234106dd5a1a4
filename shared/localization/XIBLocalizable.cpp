/*
 * Applies localization keys from interface files. applyXibLocKeys visits the root and every
 * descendant and turns each xibLocKey property into localized text through setXibLocKey. It then
 * removes the property, so the xibLocKey getters have nothing to read.
 */
#include "shared/localization/XIBLocalizable.h"

#include "shared/localization/Localizable.h"

#include <QVariant>

namespace lumetta {

void setXibLocKey(QLabel& label, const std::optional<QString>& key)
{
    label.setText(key ? localized(*key) : QString());
}

void setXibLocKey(QAbstractButton& button, const std::optional<QString>& key)
{
    button.setText(key ? localized(*key) : QString());
}

std::optional<QString> xibLocKey(const QLabel&)
{
    return std::nullopt;
}

std::optional<QString> xibLocKey(const QAbstractButton&)
{
    return std::nullopt;
}

namespace {

void applyTo(QWidget& widget)
{
    const QVariant value = widget.property(xibLocKeyPropertyName);
    // A widget without the property keeps its text.
    if (!value.isValid())
        return;
    std::optional<QString> key;
    // A null value counts as an absent key, which clears the text.
    if (!value.isNull())
        key = value.toString();
    if (auto* label = qobject_cast<QLabel*>(&widget))
        setXibLocKey(*label, key);
    else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        setXibLocKey(*button, key);
    // Nothing is stored: the property goes once applied.
    widget.setProperty(xibLocKeyPropertyName, QVariant());
}

} // namespace

void applyXibLocKeys(QWidget& root)
{
    applyTo(root);
    for (QWidget* child : root.findChildren<QWidget*>())
        applyTo(*child);
}

} // namespace lumetta
