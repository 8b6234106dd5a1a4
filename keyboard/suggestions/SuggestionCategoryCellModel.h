#pragma once

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

namespace lumetta {

// One writing feature as a chip of the strip. Shared by reference: the panel's list and the
// strip hold the same objects, and selection changes in place. An empty `name` marks a
// placeholder. Main thread.
class SuggestionCategoryCellModel {
public:
    SuggestionCategoryCellModel(QString name, QString feature, QString iconUrl, bool isSelected = false);

    const QString name; // the backend's `name`: identity for selection and source of the chip's width
    const QString feature; // the backend's `feature`: the chip's text
    const QString iconUrl;
    bool isSelected;
    const QUuid id; // random, one per model

    bool isPlaceholder() const { return name.isEmpty(); }
};

using SuggestionCategoryCellModelPtr = std::shared_ptr<SuggestionCategoryCellModel>;
using SuggestionCategoryCellModels = std::vector<SuggestionCategoryCellModelPtr>;

// Eight placeholders, made on first use and shared for the life of the process.
const SuggestionCategoryCellModels& categoryPlaceholders();

} // namespace lumetta
