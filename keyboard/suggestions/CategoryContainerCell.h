#pragma once

#include "keyboard/common/KeyboardShowable.h"
#include "keyboard/suggestions/CategoryContainerCellOutput.h"
#include "keyboard/suggestions/CollectionView.h"
#include "keyboard/suggestions/SuggestionCategoryCell.h"
#include "platform/runtime/MainQueue.h"
#include "shared/localization/BaseNibView.h"

#include <QPointer>

namespace lumetta {

class LayoutConstraint;

// The strip of chips: a horizontal collection view of SuggestionCategoryCell, one per model of
// `data`. A tapped chip goes to `delegate` with the strip's list. The first time real features
// are shown, the strip hints that it scrolls: 1.0 s later it slides 30 points along and back,
// 0.5 s each way. Loads "CategoryContainerCell.ui". Main thread.
class CategoryContainerCell : public BaseNibView, public ReusableCell, public CollectionViewDataSource {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("CategoryContainerCell");

    static constexpr double interitemSpacing = 3;
    static constexpr QMarginsF insets { 13, 16, 13, 8 }; // left, top, right, bottom
    static constexpr double chipHeight = 33;
    static constexpr double placeholderChipWidth = 80;
    static constexpr double chipPadding = 46;
    static constexpr Seconds scrollHintDelay { 1.0 };
    static constexpr Seconds scrollHintDuration { 0.5 };
    static constexpr double scrollHintDistance = 30;

    explicit CategoryContainerCell(QWidget* parent = nullptr);
    ~CategoryContainerCell() override;

    // `delegate` must implement CategoryContainerCellOutput; held weakly.
    void setDelegate(QObject* delegate)
    {
        delegate_ = WeakDelegate<CategoryContainerCellOutput>::fromObject(delegate);
    }
    QObject* delegate() const { return delegate_ ? delegate_.object() : nullptr; }
    void setIconLoader(SuggestionCategoryCell::IconLoader loader) { iconLoader_ = std::move(loader); }

    // Shows `data` (reloads the strip) and, the first time it holds real features, schedules the
    // scroll hint.
    void configure(const SuggestionCategoryCellModels& data);
    void prepareForReuse() override;

    const SuggestionCategoryCellModels& data() const { return data_; }
    bool isInitial() const { return isInitial_; }
    CollectionView* collectionView() const { return collectionView_; }

    // The chip's size: its name measured on one line in the system font of 17, plus 46 (80
    // when that is 0), by 33.
    static QSizeF chipSize(const SuggestionCategoryCellModel& model);

    int numberOfItems(const CollectionView& view, int section) const override;
    QWidget* cellForItem(CollectionView& view, const IndexPath& indexPath) override;
    QSizeF sizeForItem(const CollectionView& view, const IndexPath& indexPath) const override;
    void didSelectItem(CollectionView& view, const IndexPath& indexPath) override;

private:
    void playScrollHint();

    SuggestionCategoryCellModels data_;
    WeakDelegate<CategoryContainerCellOutput> delegate_;
    bool isInitial_ = true;
    QPointer<CollectionView> collectionView_;
    SuggestionCategoryCell::IconLoader iconLoader_;
    LayoutConstraint* hintOffset_ = nullptr;
};

} // namespace lumetta
