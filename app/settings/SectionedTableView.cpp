/*
 * Implements a grouped table as a scroll area. A single content widget holds every header, row and
 * footer as direct children, and the code places them by hand. reloadData deletes the previous
 * children and asks the data source for sections, rows, cells, headers and footers. It wraps each
 * cell in a TableRow button whose click calls selectRow, then layoutContent stacks everything from
 * top to bottom and sizes the content widget to the total height. Header and footer heights are
 * asked again on every layout, while all rows share one height. Selection is only a remembered
 * index path, passed on to the data source.
 */
#include "app/settings/SectionedTableView.h"

#include "platform/ui/WidgetStyle.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace lumetta::app {

namespace {

// One row: a borderless button holding its cell, with a hairline under every row but the last
// of its section.
class TableRow final : public QAbstractButton {
public:
    // The released cell is owned by this row through Qt parenting, so the raw pointer stays valid
    // for the row's lifetime.
    TableRow(std::unique_ptr<QWidget> cell, bool separator, QWidget* parent)
        : QAbstractButton(parent)
        , cell_(cell.release())
        , separator_(separator)
    {
        cell_->setParent(this);
        setFocusPolicy(Qt::TabFocus);
        // The name is copied once, at construction; later changes to the cell's name do not reach
        // the row.
        setAccessibleName(cell_->accessibleName());
    }

    QWidget* cell() const { return cell_; }

protected:
    // The cell fills the whole row after every resize.
    void resizeEvent(QResizeEvent*) override { cell_->setGeometry(rect()); }

    void paintEvent(QPaintEvent*) override
    {
        if (!separator_)
            return;
        QPainter painter(this);
        // The hairline is one pixel tall at the row's bottom and runs from sideInset to the right
        // edge.
        painter.fillRect(
            QRect(SectionedTableView::sideInset, height() - 1, width() - SectionedTableView::sideInset, 1),
            QColor(0x3C, 0x3C, 0x43, 0x30));
    }

private:
    QWidget* cell_;
    bool separator_;
};

} // namespace

SectionedTableView::SectionedTableView(QWidget* parent)
    : QScrollArea(parent)
    , content_(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable by the scroll area, because layoutContent sets content_'s size itself from the
    // computed height.
    setWidgetResizable(false);
    content_->setObjectName(QStringLiteral("tableContent"));
    content_->setAutoFillBackground(false);
    setWidget(content_);
    viewport()->setAutoFillBackground(false);
}

SectionedTableView::~SectionedTableView() = default;

void SectionedTableView::registerCell(const QString& reuseIdentifier, CellFactory factory)
{
    // Registering a name again replaces its factory.
    factories_.insert(reuseIdentifier, std::move(factory));
}

std::unique_ptr<QWidget> SectionedTableView::dequeueReusableCell(const QString& reuseIdentifier) const
{
    const auto found = factories_.constFind(reuseIdentifier);
    // Each call makes a new cell; nothing is pooled or reused.
    return found != factories_.constEnd() ? (*found)() : nullptr;
}

void SectionedTableView::setRowHeight(int height)
{
    rowHeight_ = height;
    layoutContent();
}

void SectionedTableView::setContentInsetTop(int inset)
{
    contentInsetTop_ = inset;
    layoutContent();
}

void SectionedTableView::setBackgroundColor(const QColor& color)
{
    lumetta::setBackgroundColor(*this, color);
    lumetta::setBackgroundColor(*viewport(), color);
}

void SectionedTableView::clear()
{
    // A reload may come from a row's own tap: the old views go once that tap has returned.
    for (QWidget* child : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    sections_.clear();
    // The selection refers to rows that are now gone.
    selected_.reset();
}

void SectionedTableView::reloadData()
{
    clear();
    if (dataSource_ == nullptr)
        return;
    const int sectionCount = dataSource_->numberOfSections(*this);
    // A negative section count is treated as zero.
    sections_.resize(std::size_t(std::max(sectionCount, 0)));
    for (int s = 0; s < int(sections_.size()); ++s) {
        Section& section = sections_[std::size_t(s)];
        if (auto header = dataSource_->viewForHeader(*this, s)) {
            section.header = header.release();
            section.header->setParent(content_);
        }
        const int rows = dataSource_->numberOfRows(*this, s);
        for (int r = 0; r < rows; ++r) {
            std::unique_ptr<QWidget> cell = dataSource_->cellForRow(*this, { s, r });
            // A missing cell is replaced by an empty widget, so every row index still has a row.
            if (!cell)
                cell = std::make_unique<QWidget>();
            // Every row but the last in its section gets a separator, e.g. with three rows, rows 0
            // and 1.
            auto* row = new TableRow(std::move(cell), r + 1 < rows, content_);
            connect(row, &QAbstractButton::clicked, this,
                [this, indexPath = IndexPath { s, r }] { selectRow(indexPath); });
            section.rows.push_back(row);
        }
        if (auto footer = dataSource_->viewForFooter(*this, s)) {
            section.footer = footer.release();
            section.footer->setParent(content_);
        }
    }
    // Layout runs before anything is shown, so no child ever appears at its default position.
    layoutContent();
    for (Section& section : sections_) {
        for (QWidget* w : { section.header, section.footer })
            if (w != nullptr)
                w->show();
        for (QAbstractButton* row : section.rows)
            row->show();
    }
}

void SectionedTableView::layoutContent()
{
    const int width = viewport()->width();
    // The start is the padding plus the inset, never below zero: 20 + (-20) = 0, and 20 + (-30) is
    // clamped to 0.
    int y = std::max(0, groupedTopPadding + contentInsetTop_);
    for (int s = 0; s < int(sections_.size()); ++s) {
        Section& section = sections_[std::size_t(s)];
        if (s > 0)
            y += sectionSpacing;
        section.headerHeight = dataSource_ != nullptr ? dataSource_->heightForHeader(*this, s) : 0;
        if (section.header != nullptr)
            section.header->setGeometry(0, y, width, section.headerHeight);
        y += section.headerHeight;
        for (QAbstractButton* row : section.rows) {
            // Rows are inset on both sides, e.g. a 375-pixel viewport gives rows 343 pixels wide
            // at x 16.
            row->setGeometry(sideInset, y, width - 2 * sideInset, rowHeight_);
            y += rowHeight_;
        }
        section.footerHeight = dataSource_ != nullptr ? dataSource_->heightForFooter(*this, s) : 0;
        if (section.footer != nullptr)
            section.footer->setGeometry(0, y, width, section.footerHeight);
        y += section.footerHeight;
    }
    // The padding is added again below the last section. For example, inset -20, five 52-pixel
    // rows and a 48-pixel footer give 0 + 260 + 48 + 20 = 328.
    content_->resize(width, y + groupedTopPadding);
}

void SectionedTableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // Laying out again on resize makes widths, and footer heights that depend on them, follow the
    // viewport.
    layoutContent();
}

int SectionedTableView::numberOfRows(int section) const
{
    return section >= 0 && section < numberOfSections() ? int(sections_[std::size_t(section)].rows.size())
                                                        : 0;
}

QAbstractButton* SectionedTableView::rowButton(IndexPath indexPath) const
{
    if (indexPath.row() < 0 || indexPath.row() >= numberOfRows(indexPath.section))
        return nullptr;
    return sections_[std::size_t(indexPath.section)].rows[std::size_t(indexPath.row())];
}

QWidget* SectionedTableView::cellForRow(IndexPath indexPath) const
{
    // The cast holds because reloadData creates every row in sections_ as a TableRow.
    auto* row = static_cast<TableRow*>(rowButton(indexPath));
    return row != nullptr ? row->cell() : nullptr;
}

QWidget* SectionedTableView::headerView(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[std::size_t(section)].header : nullptr;
}

QWidget* SectionedTableView::footerView(int section) const
{
    return section >= 0 && section < numberOfSections() ? sections_[std::size_t(section)].footer : nullptr;
}

void SectionedTableView::selectRow(IndexPath indexPath)
{
    // Out-of-range or stale index paths are ignored and the data source is not told.
    if (rowButton(indexPath) == nullptr)
        return;
    selected_ = indexPath;
    if (dataSource_ != nullptr)
        dataSource_->didSelectRow(*this, indexPath);
}

void SectionedTableView::deselectRow(IndexPath indexPath, bool)
{
    // The animated flag is unused; the selection is cleared only when it matches this path.
    if (selected_ == indexPath)
        selected_.reset();
}

} // namespace lumetta::app
