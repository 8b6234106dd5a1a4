/*
 * Lays out and recycles the cells of a scrolling flow list. Every cell lives on one content widget
 * inside the viewport, and scrolling only moves that widget. reloadData() sets the shown cells
 * aside and lets the data source dequeue a cell for each item. dequeueReusableCell() prefers one
 * of those set-aside cells, then a pooled one, then a new one from the registered factory. What is
 * left over is pooled, and invalidateLayout() then places each shown cell and sets the content
 * size, which updateScrollBars() turns into scroll ranges. A cell's reuse identifier is recorded
 * once, when it is made, and decides which pool it goes back to.
 */
#include "keyboard/suggestions/CollectionView.h"

#include <QAbstractButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace lumetta {

namespace {

// One axis pair of the flow: `main` is the scroll axis, `cross` the one lines fill.
struct Axes {
    // Chooses which size component is the scroll (main) axis: height when true, width when false.
    bool vertical;
    double main(const QSizeF& s) const { return vertical ? s.height() : s.width(); }
    double cross(const QSizeF& s) const { return vertical ? s.width() : s.height(); }
    // Builds a point from main and cross positions; in a vertical flow the cross position is x.
    QPointF point(double mainPos, double crossPos) const
    {
        return vertical ? QPointF(crossPos, mainPos) : QPointF(mainPos, crossPos);
    }
};

} // namespace

// The content widget is a child of the viewport and parents every cell the factories make.
CollectionView::CollectionView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , content_(new QWidget(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    content_->setObjectName(QStringLiteral("collectionContent"));
    // Runs a first layout pass; with no data source yet this leaves an empty content size.
    setScrollDirection(ScrollDirection::vertical);
}

CollectionView::~CollectionView() = default;

void CollectionView::setScrollDirection(ScrollDirection direction)
{
    direction_ = direction;
    // A phone's scroll indicators take no room, so the items' sizes never depend on them; the
    // wheel still scrolls.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    invalidateLayout();
}

void CollectionView::registerCell(const QString& identifier, CellFactory factory)
{
    // Replaces only the factory: the pool's free cells and its made count are kept.
    pools_[identifier].factory = std::move(factory);
}

QWidget* CollectionView::dequeueReusableCell(const QString& identifier, const IndexPath& indexPath)
{
    auto found = pools_.find(identifier);
    // Asking for an identifier with no factory aborts the process instead of returning null.
    if (found == pools_.end() || !found->factory)
        qFatal("CollectionView: no cell registered under %s", qPrintable(identifier));
    Pool& pool = *found;
    QWidget* cell = nullptr;
    auto kept = reloading_.find(indexPath);
    // Outside reloadData() reloading_ is empty, so this always falls through to the pool.
    if (kept == reloading_.end() || identifiers_.value(kept->second) != identifier) {
        // Else one of its kind shown further on, which the data source has not asked for yet.
        kept = reloading_.end();
        // Walking backwards picks the furthest-on match: with kept cells of this kind at (0,3) and
        // (0,5) and a request for (0,1), the cell from (0,5) is taken. std::prev(it.base()) turns
        // the reverse iterator into a forward one at the same entry, which erase() takes.
        for (auto it = reloading_.rbegin(); it != reloading_.rend(); ++it) {
            if (it->first > indexPath && identifiers_.value(it->second) == identifier) {
                kept = std::prev(it.base());
                break;
            }
        }
    }
    if (kept != reloading_.end()) {
        // Shown before the reload: reused where it stands, without the hide and show (and the
        // layout passes they start) that a trip through the pool would cost.
        cell = kept->second;
        // Erased from reloading_ so that no later request in the same reload can take it again,
        // and so that it is not pooled afterwards.
        reloading_.erase(kept);
        if (auto* reusable = dynamic_cast<ReusableCell*>(cell))
            reusable->prepareForReuse();
        visible_[indexPath] = cell;
        return cell;
    }
    // Pooled cells were hidden when pooled; show() at the end puts them back on screen.
    if (!pool.free.empty()) {
        cell = pool.free.back();
        pool.free.pop_back();
        if (auto* reusable = dynamic_cast<ReusableCell*>(cell))
            reusable->prepareForReuse();
    } else {
        // New cells are parented to the content widget, so they scroll with it and are deleted
        // with it.
        cell = pool.factory(content_);
        ++pool.made;
        // The identifier is recorded only here, once per cell; reloadData() reads it to pick the
        // pool a leftover cell returns to.
        identifiers_.insert(cell, identifier);
        // Connected once at creation, so a reused button keeps reporting clicks through
        // selectCell() without being connected again.
        if (auto* button = qobject_cast<QAbstractButton*>(cell))
            connect(button, &QAbstractButton::clicked, this, [this, button] { selectCell(button); });
    }
    visible_[indexPath] = cell;
    cell->show();
    return cell;
}

void CollectionView::reloadData()
{
    // Every cell shown so far becomes a candidate for reuse; visible_ is then rebuilt from what
    // the data source returns.
    reloading_ = std::exchange(visible_, {});
    if (dataSource_ != nullptr) {
        const int sections = dataSource_->numberOfSections(*this);
        for (int section = 0; section < sections; ++section) {
            const int items = dataSource_->numberOfItems(*this, section);
            for (int item = 0; item < items; ++item) {
                const IndexPath indexPath { section, item };
                QWidget* cell = dataSource_->cellForItem(*this, indexPath);
                // A null cell leaves its item without a cell; the layout still reserves its size.
                if (cell != nullptr)
                    visible_[indexPath] = cell;
            }
        }
    }
    // What the new data did not take back goes to the pools.
    for (auto& [indexPath, cell] : std::exchange(reloading_, {})) {
        cell->hide();
        pools_[identifiers_.value(cell)].free.push_back(cell);
    }
    invalidateLayout();
}

void CollectionView::invalidateLayout()
{
    const Axes axes { direction_ == ScrollDirection::vertical };
    const QSizeF bounds = viewport()->size();
    const double before = axes.vertical ? sectionInset.top() : sectionInset.left();
    const double after = axes.vertical ? sectionInset.bottom() : sectionInset.right();
    const double crossBefore = axes.vertical ? sectionInset.left() : sectionInset.top();
    // Room across the flow for one line, e.g. a vertical view 320 wide with left and right insets
    // of 8 leaves 304.
    const double crossSpace
        = axes.cross(bounds) - crossBefore - (axes.vertical ? sectionInset.right() : sectionInset.bottom());

    double main = 0;
    const int sections = dataSource_ != nullptr ? dataSource_->numberOfSections(*this) : 0;
    for (int section = 0; section < sections; ++section) {
        // Every section, even an empty one, adds its leading and trailing insets along the scroll
        // axis.
        main += before;
        const int items = dataSource_->numberOfItems(*this, section);
        int item = 0;
        bool firstLine = true;
        while (item < items) {
            // Gather one line.
            std::vector<std::pair<IndexPath, QSizeF>> line;
            double used = 0;
            while (item < items) {
                const IndexPath indexPath { section, item };
                QSizeF size = dataSource_->sizeForItem(*this, indexPath);
                // Negative sizes from the data source are clamped to zero.
                size = QSizeF(std::max(0.0, size.width()), std::max(0.0, size.height()));
                const double extra
                    = line.empty() ? axes.cross(size) : minimumInteritemSpacing + axes.cross(size);
                // The first item always joins the line, even when wider than crossSpace, so the
                // loop always advances. With crossSpace 304, spacing 10 and items 100 wide, used
                // goes 100, 210, then 320 > 304 ends the line at two items.
                if (!line.empty() && used + extra > crossSpace)
                    break;
                used += extra;
                line.emplace_back(indexPath, size);
                ++item;
            }
            if (!firstLine)
                main += minimumLineSpacing;
            firstLine = false;
            double lineMain = 0;
            for (const auto& entry : line)
                lineMain = std::max(lineMain, axes.main(entry.second));
            // A lone item is centred: one 300 wide in 304 starts at 8 + 2 = 10; an item wider than
            // the space starts before the inset.
            double cross = line.size() == 1 ? crossBefore + (crossSpace - axes.cross(line.front().second)) / 2
                                            : crossBefore;
            for (const auto& [indexPath, size] : line) {
                // Items shorter than the line's tallest are centred within it along the scroll
                // axis.
                const double offsetInLine = (lineMain - axes.main(size)) / 2;
                // An item with no shown cell keeps its place, but nothing is moved.
                if (QWidget* cell = cellForItem(indexPath))
                    cell->setGeometry(QRectF(axes.point(main + offsetInLine, cross), size).toRect());
                cross += axes.cross(size) + minimumInteritemSpacing;
            }
            main += lineMain;
        }
        main += after;
    }
    // The cross size is the viewport's, so only the main axis ever scrolls.
    contentSize_ = axes.vertical ? QSizeF(bounds.width(), main) : QSizeF(main, bounds.height());
    // expandedTo keeps the resize non-negative if the insets exceed the viewport.
    content_->resize(contentSize_.toSize().expandedTo(QSize(0, 0)));
    updateScrollBars();
}

QWidget* CollectionView::cellForItem(const IndexPath& indexPath) const
{
    const auto found = visible_.find(indexPath);
    return found != visible_.end() ? found->second : nullptr;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const QWidget* cell) const
{
    // A linear scan over the shown cells; a pooled cell yields no index path.
    for (const auto& [indexPath, shown] : visible_) {
        if (shown == cell)
            return indexPath;
    }
    return std::nullopt;
}

std::vector<QWidget*> CollectionView::visibleCells() const
{
    std::vector<QWidget*> cells;
    // std::map keeps its entries sorted by index path, which gives the index order.
    for (const auto& entry : visible_)
        cells.push_back(entry.second);
    return cells;
}

int CollectionView::cellCount(const QString& identifier) const
{
    const auto found = pools_.find(identifier);
    // Counts cells made, shown or pooled; an unknown identifier gives 0.
    return found != pools_.end() ? found->made : 0;
}

void CollectionView::setContentOffset(const QPointF& offset)
{
    contentOffset_ = offset;
    // The content moves to the exact offset, even one outside the scroll range.
    content_->move(-offset.toPoint());
    // Blocking the bars' signals keeps their valueChanged from reaching scrollContentsBy(), which
    // would replace the offset with the bar value that setValue() clamps to the range.
    const QSignalBlocker blockH(horizontalScrollBar());
    const QSignalBlocker blockV(verticalScrollBar());
    horizontalScrollBar()->setValue(int(std::lround(offset.x())));
    verticalScrollBar()->setValue(int(std::lround(offset.y())));
}

void CollectionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes crossSpace and the content size, so the same cells are placed
    // again.
    invalidateLayout();
}

void CollectionView::wheelEvent(QWheelEvent* event)
{
    if (direction_ == ScrollDirection::horizontal && event->angleDelta().x() == 0) {
        // A mouse wheel has only the vertical axis: let it scroll the strip sideways.
        QScrollBar* bar = horizontalScrollBar();
        // One wheel notch of 120 moves the strip 30 pixels; setting the bar value scrolls the
        // content through scrollContentsBy().
        bar->setValue(bar->value() - event->angleDelta().y() / 4);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void CollectionView::scrollContentsBy(int, int)
{
    // Ignores the deltas and reads the absolute bar values, so an offset that setContentOffset()
    // put outside the range is dropped here.
    contentOffset_ = QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    content_->move(-contentOffset_.toPoint());
}

void CollectionView::selectCell(QWidget* cell)
{
    if (dataSource_ == nullptr)
        return;
    // A click from a cell no longer shown finds no index path and is ignored.
    if (const auto indexPath = indexPathForCell(cell))
        dataSource_->didSelectItem(*this, *indexPath);
}

void CollectionView::updateScrollBars()
{
    const QSize bounds = viewport()->size();
    // E.g. content 812.4 high in a 300-high viewport rounds up to 813 and allows 513; content
    // smaller than the viewport gives 0.
    const int maxX = std::max(0, int(std::ceil(contentSize_.width())) - bounds.width());
    const int maxY = std::max(0, int(std::ceil(contentSize_.height())) - bounds.height());
    horizontalScrollBar()->setRange(0, maxX);
    horizontalScrollBar()->setPageStep(bounds.width());
    verticalScrollBar()->setRange(0, maxY);
    verticalScrollBar()->setPageStep(bounds.height());
    // Brings the content back in line with the bars after their ranges change, which also drops
    // any offset outside the range.
    scrollContentsBy(0, 0);
}

} // namespace lumetta
