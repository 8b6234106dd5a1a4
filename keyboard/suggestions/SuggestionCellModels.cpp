/*
 * Constructs the strip's category and result models, each with a fresh random id, and provides the
 * shared sets of placeholder models shown while data loads.
 */
#include "keyboard/suggestions/SuggestionCategoryCellModel.h"
#include "keyboard/suggestions/SuggestionResultCellModel.h"

namespace lumetta {

// The id is random per object, so two models with equal fields still differ by id.
SuggestionCategoryCellModel::SuggestionCategoryCellModel(
    QString name_, QString feature_, QString iconUrl_, bool isSelected_)
    : name(std::move(name_))
    , feature(std::move(feature_))
    , iconUrl(std::move(iconUrl_))
    , isSelected(isSelected_)
    , id(QUuid::createUuid())
{
}

SuggestionResultCellModel::SuggestionResultCellModel(QString title_, QString match_, bool isSelected_)
    : title(std::move(title_))
    , match(std::move(match_))
    , isSelected(isSelected_)
    , id(QUuid::createUuid())
{
}

// Built once, on the first call, by a function-local static, which C++ initialises only once even
// across threads; all eight have an empty name and so report isPlaceholder().
const SuggestionCategoryCellModels& categoryPlaceholders()
{
    static const SuggestionCategoryCellModels placeholders = [] {
        SuggestionCategoryCellModels list;
        for (int i = 0; i < 8; ++i)
            list.push_back(std::make_shared<SuggestionCategoryCellModel>(QString(), QString(), QString()));
        return list;
    }();
    return placeholders;
}

// Works like categoryPlaceholders(), with seven result placeholders.
const SuggestionResultCellModels& resultPlaceholders()
{
    static const SuggestionResultCellModels placeholders = [] {
        SuggestionResultCellModels list;
        for (int i = 0; i < 7; ++i)
            list.push_back(std::make_shared<SuggestionResultCellModel>(QString(), QString()));
        return list;
    }();
    return placeholders;
}

} // namespace lumetta
