#pragma once

#include "app/settings/SectionedTableView.h"
#include "platform/typing/KeyboardStateContext.h"
#include "platform/ui/AlertController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace lumetta::app {

// What the settings and language screens share. Main thread only.

// The settings and language screens change nothing while the keyboard is not added or lacks
// full access; they show the unavailable alert instead.
bool isPermitted(const KeyboardStateContext& context);

// Titled "Settings.Unavailable.title", saying "Settings.Unavailable.description", with one
// cancel action "Dismiss" that only closes it.
std::unique_ptr<AlertController> makeUnavailableAlert();

// The screen's interface file ":/ui/<className>.ui" (null when missing), with this folder's
// widget classes available to it.
std::unique_ptr<QWidget> loadScreenView(const QString& className);

// The parts both table screens take from their interface files.
struct TableScreenOutlets {
    SectionedTableView* tableView = nullptr;
    QAbstractButton* backButton = nullptr;
    QLabel* titleLabel = nullptr;
};

// Finds the outlets in `screen`'s view and sets the screen up as both table screens are: view
// background appBackground, title appTextPrimary, back button (chevron and title) appAccentTitle
// and dismissing the screen, the table on appBackground showing `source`. The caller registers
// its cells and loads the table.
TableScreenOutlets setUpTableScreen(ViewController& screen, TableViewDataSource& source);

// The frame of both table screens: the view from the interface file named after the class, set up
// by setUpTableScreen with the screen as its table's data source (let go when the screen goes).
// tableDidLoad() then registers the screen's cells and loads the table; it is not called when the
// interface file has no table.
class TableScreen : public ViewController, protected TableViewDataSource {
    Q_OBJECT
public:
    ~TableScreen() override;

    SectionedTableView* tableView() const { return tableView_; }
    QAbstractButton* backButton() const { return backButton_; }
    QLabel* titleLabel() const { return titleLabel_; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    virtual void tableDidLoad(SectionedTableView& table) = 0;

private:
    QPointer<SectionedTableView> tableView_;
    QAbstractButton* backButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
};

} // namespace lumetta::app
