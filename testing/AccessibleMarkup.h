#pragma once

// Markup in what assistive technology reads. Walks the accessibility tree under a widget and
// lists every text a screen reader or the automation surface gets — name, description, value,
// help, the text interface's text and the automation tree's text — that holds a tag or an HTML
// entity. Hidden nodes are walked too: they show later with the same texts.

#include "platform/automation/AccessibilityQuery.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

namespace lumetta::testing {

inline bool holdsMarkup(const QString& text)
{
    static const QRegularExpression markup(
        QStringLiteral(R"(<\s*/?\s*[A-Za-z!][^>]*>|&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);)"));
    return markup.match(text).hasMatch();
}

inline void collectMarkup(QAccessibleInterface* node, const QString& path, std::vector<std::string>& found,
    int& nodes, int depth = 0)
{
    if (node == nullptr || !node->isValid() || depth > 64)
        return;
    ++nodes;
    QString wholeText;
    if (QAccessibleTextInterface* text = node->textInterface())
        wholeText = text->text(0, text->characterCount());
    const std::pair<const char*, QString> texts[] = {
        { "name", node->text(QAccessible::Name) },
        { "description", node->text(QAccessible::Description) },
        { "value", node->text(QAccessible::Value) },
        { "help", node->text(QAccessible::Help) },
        { "text interface", wholeText },
        { "automation text", automation::nodeText(node) },
    };
    const QString here = path + QLatin1Char('/')
        + (texts[0].second.isEmpty() ? automation::roleWord(node) : texts[0].second.left(40));
    for (const auto& [kind, text] : texts) {
        if (holdsMarkup(text))
            found.push_back(here.toStdString() + " " + kind + ": " + text.left(200).toStdString());
    }
    for (int i = 0; i < node->childCount(); ++i)
        collectMarkup(node->child(i), here, found, nodes, depth + 1);
}

// Every text with markup under `root`, one line each ("path kind: text"); `nodes` counts the
// nodes walked, so a caller can tell the walk reached something.
inline std::vector<std::string> markupInAccessibleTexts(QWidget* root, int* nodes = nullptr)
{
    std::vector<std::string> found;
    int walked = 0;
    collectMarkup(QAccessible::queryAccessibleInterface(root), QString(), found, walked);
    if (nodes != nullptr)
        *nodes = walked;
    return found;
}

} // namespace lumetta::testing
