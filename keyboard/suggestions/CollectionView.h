#pragma once

#include "platform/ui/IndexPath.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QMargins>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace lumetta {

// A cell that a CollectionView hands out again once it is no longer shown. prepareForReuse()
// runs when a cell comes out of the pool for another item: it drops what the last item left
// (subscriptions, images, data).
class ReusableCell {
public:
    virtual ~ReusableCell() = default;
    virtual void prepareForReuse() { }
};

class CollectionView;

// What a CollectionView shows and how it sizes it. Called only from reloadData() and layout
// passes of the view, on the main thread.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(const CollectionView&) const { return 1; }
    virtual int numberOfItems(const CollectionView& view, int section) const = 0;
    // A configured cell, taken with CollectionView::dequeueReusableCell().
    virtual QWidget* cellForItem(CollectionView& view, const IndexPath& indexPath) = 0;
    virtual QSizeF sizeForItem(const CollectionView& view, const IndexPath& indexPath) const = 0;
    // A cell that is a QAbstractButton was clicked (or pressed through accessibility).
    virtual void didSelectItem(CollectionView&, const IndexPath&) { }
};

// A scrolling list of cells in a flow layout, vertical or horizontal, whose cells are recycled
// by reuse identifier. Nothing changes on screen until reloadData(): it asks the data source
// again, which dequeues cells: a cell still shown under the same identifier if there is one
// (it stays shown), else a pooled or new one; a reused cell gets
// prepareForReuse() first. Shown cells not taken back go to their pools, hidden. A change of size
// only lays the same cells out again.
//
// Flow layout: items follow each other along the cross axis (left to right in a vertical view)
// with minimumInteritemSpacing, starting a new line when the next one does not fit; lines are
// minimumLineSpacing apart; each section is inset by sectionInset. A line holding one item
// centres it, as the phone's flow layout does.
//
// The data source is not owned and must outlive the view or be cleared first. Main thread.
class CollectionView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ScrollDirection { vertical, horizontal };
    using CellFactory = std::function<QWidget*(QWidget* parent)>;

    Q_INVOKABLE explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    void setDataSource(CollectionViewDataSource* dataSource) { dataSource_ = dataSource; }
    CollectionViewDataSource* dataSource() const { return dataSource_; }

    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection direction);
    double minimumInteritemSpacing = 0;
    double minimumLineSpacing = 0;
    QMarginsF sectionInset;

    // Cells under `identifier` are made by `factory` (parented to the view's content) and must
    // implement ReusableCell.
    void registerCell(const QString& identifier, CellFactory factory);
    // A cell for `indexPath`: during reloadData() one still shown under `identifier` (the one at
    // `indexPath`, else one further on), else a pooled one (either after its prepareForReuse()),
    // else a new one.
    QWidget* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);
    template <class Cell> Cell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath)
    {
        return qobject_cast<Cell*>(dequeueReusableCell(identifier, indexPath));
    }

    void reloadData();
    // Lays the shown cells out again, asking the data source for their sizes.
    void invalidateLayout();

    // The shown cell of `indexPath`, or null.
    QWidget* cellForItem(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const QWidget* cell) const;
    // The shown cells in index order.
    std::vector<QWidget*> visibleCells() const;
    // Cells made so far under `identifier`, shown or pooled.
    int cellCount(const QString& identifier) const;

    // How far the content is scrolled. Values outside the scrollable range are allowed (the
    // content is drawn pulled past its edge, as a bounce does) and come back only when the
    // scroll bars move.
    QPointF contentOffset() const { return contentOffset_; }
    void setContentOffset(const QPointF& offset);
    QSizeF contentSize() const { return contentSize_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Pool {
        CellFactory factory;
        std::vector<QWidget*> free;
        int made = 0;
    };

    void selectCell(QWidget* cell);
    void updateScrollBars();

    CollectionViewDataSource* dataSource_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::vertical;
    QWidget* content_;
    QHash<QString, Pool> pools_;
    QHash<const QWidget*, QString> identifiers_;
    std::map<IndexPath, QWidget*> visible_;
    std::map<IndexPath, QWidget*> reloading_; // shown before the reload under way, not yet taken back
    QPointF contentOffset_;
    QSizeF contentSize_;
};

} // namespace lumetta
