#pragma once

#include "keyboard/suggestions/CollectionView.h"
#include "keyboard/suggestions/SuggestionCategoryCellModel.h"

#include <QObject>

namespace lumetta {

// What the strip tells its owner: a chip was tapped, with the strip's own list (the same models
// the owner holds). Held weakly (WeakDelegate); main thread.
class CategoryContainerCellOutput {
public:
    virtual ~CategoryContainerCellOutput() = default;
    virtual void didSelectCategory(const IndexPath& indexPath, const SuggestionCategoryCellModels& data) = 0;
};

} // namespace lumetta

#define LumettaCategoryContainerCellOutput_iid "app.lumetta.CategoryContainerCellOutput"
Q_DECLARE_INTERFACE(lumetta::CategoryContainerCellOutput, LumettaCategoryContainerCellOutput_iid)
