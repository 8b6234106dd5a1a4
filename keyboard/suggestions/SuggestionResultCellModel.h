#pragma once

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

namespace lumetta {

// One suggestion as a row of the list. Shared by reference like the chips' models; an empty
// `title` marks a placeholder. Main thread.
class SuggestionResultCellModel {
public:
    SuggestionResultCellModel(QString title, QString match, bool isSelected = false);

    const QString title; // the backend's `response`
    const QString match; // the part of the title to highlight
    bool isSelected; // the suggestion is the one written into the host field
    const QUuid id; // random, one per model

    bool isPlaceholder() const { return title.isEmpty(); }
};

using SuggestionResultCellModelPtr = std::shared_ptr<SuggestionResultCellModel>;
using SuggestionResultCellModels = std::vector<SuggestionResultCellModelPtr>;

// Seven placeholders, made on first use and shared for the life of the process.
const SuggestionResultCellModels& resultPlaceholders();

} // namespace lumetta
