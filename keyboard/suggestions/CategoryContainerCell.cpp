/*
 * Drives the horizontal strip of category chips. The constructor finds the collectionView outlet
 * in the loaded interface file, sets its direction, spacing and insets, registers the chip factory
 * and makes the cell its data source. configure replaces data_ and reloads, and the collection
 * view then calls numberOfItems, cellForItem and sizeForItem, which all read data_. The first
 * configure whose list does not start with a placeholder schedules playScrollHint on the main
 * queue. playScrollHint animates a LayoutConstraint bound to the content offset out and back. Taps
 * reach the delegate through didSelectItem.
 */
#include "keyboard/suggestions/CategoryContainerCell.h"

#include "keyboard/suggestions/CellSupport.h"
#include "platform/ui/Animation.h"

#include <QFontMetricsF>

namespace lumetta {

namespace {

const QMetaObject& nibType()
{
    // This runs while BaseNibView's constructor argument is evaluated, so KeyboardButton and
    // CollectionView are registered before the base constructor runs.
    registerSuggestionNibClasses();
    return CategoryContainerCell::staticMetaObject;
}

} // namespace

CategoryContainerCell::CategoryContainerCell(QWidget* parent)
    : BaseNibView(nibType(), parent)
{
    collectionView_ = outlet<CollectionView>("collectionView");
    // Without the outlet the cell still builds, but it shows no chips and never hints.
    if (collectionView_) {
        collectionView_->setScrollDirection(CollectionView::ScrollDirection::horizontal);
        collectionView_->minimumInteritemSpacing = interitemSpacing;
        collectionView_->minimumLineSpacing = interitemSpacing;
        collectionView_->sectionInset = insets;
        collectionView_->registerCell(SuggestionCategoryCell::reuseIdentifier,
            [](QWidget* chipParent) -> QWidget* { return new SuggestionCategoryCell(chipParent); });
        collectionView_->setDataSource(this);
    }
}

CategoryContainerCell::~CategoryContainerCell()
{
    // Detaches the cell so a collection view that outlives it cannot call back into a destroyed
    // data source. The QPointer is null if the view has already gone.
    if (collectionView_)
        collectionView_->setDataSource(nullptr);
}

void CategoryContainerCell::configure(const SuggestionCategoryCellModels& data)
{
    data_ = data;
    if (collectionView_)
        collectionView_->reloadData();
    // Only the first model is checked. An empty list passes this check and still uses up the
    // single hint.
    if (!data_.empty() && data_.front()->isPlaceholder())
        return;
    if (!isInitial_)
        return;
    isInitial_ = false;
    // The QPointer lets a cell destroyed within the 1.0 s delay skip the hint.
    QPointer<CategoryContainerCell> self(this);
    MainQueue::main().asyncAfter(scrollHintDelay, [self] {
        if (self)
            self->playScrollHint();
    });
}

void CategoryContainerCell::prepareForReuse()
{
    // isInitial_ is not reset here, so a reused cell never hints a second time.
    data_.clear();
}

void CategoryContainerCell::playScrollHint()
{
    if (!collectionView_)
        return;
    // The constraint is created once, parented to the cell and reused. On later calls its constant
    // is set to the current offset, so the slide starts from wherever the strip was scrolled.
    if (hintOffset_ == nullptr) {
        QPointer<CollectionView> view = collectionView_;
        hintOffset_ = new LayoutConstraint(
            collectionView_->contentOffset().x(),
            [view](double x) {
                if (view)
                    view->setContentOffset(QPointF(x, view->contentOffset().y()));
            },
            this);
    } else {
        hintOffset_->setConstant(collectionView_->contentOffset().x());
    }
    QPointer<LayoutConstraint> offset = hintOffset_;
    const double start = hintOffset_->constant();
    // The move has two legs of 0.5 s each. With an offset of 0, the constant goes to 30, and the
    // completion then animates it back by 30 from its value at that moment, to 0.
    animate(
        scrollHintDuration,
        [&](AnimationChanges& changes) { changes.constant(*hintOffset_, start + scrollHintDistance); },
        [offset](bool) {
            // The completion may run after the cell, and with it the constraint, is destroyed.
            if (!offset)
                return;
            animate(scrollHintDuration, [&](AnimationChanges& changes) {
                changes.constant(*offset, offset->constant() - scrollHintDistance);
            });
        });
}

QSizeF CategoryContainerCell::chipSize(const SuggestionCategoryCellModel& model)
{
    const double measured = QFontMetricsF(systemFont(17)).horizontalAdvance(model.name);
    // For example, a name measuring 60 gives a 106×33 chip. An empty name measures 0 and gives an
    // 80×33 chip.
    return QSizeF(measured == 0 ? placeholderChipWidth : measured + chipPadding, chipHeight);
}

int CategoryContainerCell::numberOfItems(const CollectionView&, int) const
{
    return int(data_.size());
}

QWidget* CategoryContainerCell::cellForItem(CollectionView& view, const IndexPath& indexPath)
{
    auto* cell = view.dequeueReusableCell<SuggestionCategoryCell>(
        SuggestionCategoryCell::reuseIdentifier, indexPath);
    cell->setIconLoader(iconLoader_);
    // at() throws if the collection view asks for an item beyond data_.
    cell->configure(data_.at(std::size_t(indexPath.item)));
    return cell;
}

QSizeF CategoryContainerCell::sizeForItem(const CollectionView&, const IndexPath& indexPath) const
{
    return chipSize(*data_.at(std::size_t(indexPath.item)));
}

void CategoryContainerCell::didSelectItem(CollectionView&, const IndexPath& indexPath)
{
    // A copy: the delegate may reload the strip, which replaces data_.
    const SuggestionCategoryCellModels data = data_;
    // get() is null when the delegate has been destroyed or was set from an object that does not
    // implement CategoryContainerCellOutput.
    if (auto* delegate = delegate_.get())
        delegate->didSelectCategory(indexPath, data);
}

} // namespace lumetta
