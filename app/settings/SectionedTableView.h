#pragma once

#include "platform/ui/IndexPath.h"

#include <QAbstractButton>
#include <QHash>
#include <QScrollArea>
#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumetta::app {

class SectionedTableView;

// What a table asks of the screen that fills it (the phone's data source and delegate in one).
// Views handed over become the table's.
class TableViewDataSource {
public:
    virtual int numberOfSections(SectionedTableView& table) = 0;
    virtual int numberOfRows(SectionedTableView& table, int section) = 0;
    // The row's cell, usually made with table.dequeueReusableCell().
    virtual std::unique_ptr<QWidget> cellForRow(SectionedTableView& table, IndexPath indexPath) = 0;
    virtual std::unique_ptr<QWidget> viewForHeader(SectionedTableView&, int) { return nullptr; }
    virtual int heightForHeader(SectionedTableView&, int) { return 0; }
    virtual std::unique_ptr<QWidget> viewForFooter(SectionedTableView&, int) { return nullptr; }
    virtual int heightForFooter(SectionedTableView&, int) { return 0; }
    // The user tapped the row (outside any control of its cell).
    virtual void didSelectRow(SectionedTableView&, IndexPath) { }

protected:
    ~TableViewDataSource() = default;
};

// A grouped table: sections of rows, each section with an optional header and footer, scrolling
// vertically. Rows are cells (any widget) inset from the sides; a row is a button, so a tap or an
// accessible press on it selects it and tells the data source, while the controls inside a cell
// keep their own taps. The row takes its cell's accessible name.
//
// reloadData() asks the data source for everything again and replaces every cell; nothing is
// cached between reloads. Layout follows the table's width (footers may depend on it).
// Main thread only. The data source must outlive the table or be cleared first.
class SectionedTableView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int defaultRowHeight = 52;
    static constexpr int sideInset = 16; // cells' distance from the table's sides
    static constexpr int groupedTopPadding = 20; // above the first section, before the content inset
    static constexpr int sectionSpacing = 16;

    explicit SectionedTableView(QWidget* parent = nullptr);
    ~SectionedTableView() override;

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }

    // Cells by reuse name: the factory makes a new cell for each dequeue.
    using CellFactory = std::function<std::unique_ptr<QWidget>()>;
    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    // A new cell of the registered kind; null when the name was never registered.
    std::unique_ptr<QWidget> dequeueReusableCell(const QString& reuseIdentifier) const;

    void reloadData();

    int rowHeight() const { return rowHeight_; }
    void setRowHeight(int height);
    // Moves the content down (or, negative, up) from where the grouped style puts it.
    int contentInsetTop() const { return contentInsetTop_; }
    void setContentInsetTop(int inset);
    void setBackgroundColor(const QColor& color);

    // What the last reload made (null when out of range).
    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRows(int section) const;
    QWidget* cellForRow(IndexPath indexPath) const;
    QAbstractButton* rowButton(IndexPath indexPath) const;
    QWidget* headerView(int section) const;
    QWidget* footerView(int section) const;

    // Selection, as a tap makes it; no row is highlighted for it.
    void selectRow(IndexPath indexPath);
    void deselectRow(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Section {
        QWidget* header = nullptr;
        int headerHeight = 0;
        std::vector<QAbstractButton*> rows;
        QWidget* footer = nullptr;
        int footerHeight = 0;
    };

    void clear();
    void layoutContent();

    TableViewDataSource* dataSource_ = nullptr;
    QHash<QString, CellFactory> factories_;
    QWidget* content_;
    std::vector<Section> sections_;
    int rowHeight_ = defaultRowHeight;
    int contentInsetTop_ = 0;
    std::optional<IndexPath> selected_;
};

} // namespace lumetta::app
