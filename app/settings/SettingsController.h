#pragma once

#include "app/common/AppServices.h"
#include "app/settings/SectionedTableView.h"
#include "state/settings/GenericLocalStorageWrapper.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <memory>

namespace lumetta::app {

// The keyboard's options and the support pages, presented modally. Layout
// ":/ui/SettingsController.ui"; accessible names: "backButton", and per row "languages",
// "autoCorrection", "tapVoice", "tapHaptic", "howToInstall", "privacy", "terms".
//
// Sections "Settings.keyboardSettings" (languages, auto-correction, Voice Tap, Haptic Tap, how to
// install) and "Settings.support" (privacy policy, terms of use). The three switches are the
// settings store's autoCorrection, tapVoice and tapHaptic, which the keyboard reads when it next
// loads; they change only while the keyboard is added with full access, else the switch snaps back
// off under the unavailable alert. Nothing is kept here: every value is read from the store when
// the table loads. Main thread only.
class SettingsController final : public ViewController, private TableViewDataSource {
    Q_OBJECT
public:
    static constexpr int headerHeight = 32;
    static constexpr int headerFontSize = 13;

    explicit SettingsController(AppServices services);
    ~SettingsController() override;

    SectionedTableView* tableView() const { return tableView_; }
    QAbstractButton* backButton() const { return backButton_; }
    QLabel* titleLabel() const { return titleLabel_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    enum class Row { languages, autoCorrection, tapVoice, tapHaptic, howToInstall, privacy, terms };
    struct RowEntry;
    struct SectionEntry;
    static const std::vector<SectionEntry>& sections();
    static const RowEntry& rowAt(IndexPath indexPath);

    int numberOfSections(SectionedTableView& table) override;
    int numberOfRows(SectionedTableView& table, int section) override;
    std::unique_ptr<QWidget> cellForRow(SectionedTableView& table, IndexPath indexPath) override;
    std::unique_ptr<QWidget> viewForHeader(SectionedTableView& table, int section) override;
    int heightForHeader(SectionedTableView& table, int section) override;
    void didSelectRow(SectionedTableView& table, IndexPath indexPath) override;

    const GenericLocalStorageWrapper<bool>* boundProperty(Row row) const;
    void switchChanged(Row row, bool isOn, QAbstractButton* control);
    void perform(Row row);
    void open(std::unique_ptr<ViewController> screen);

    AppServices services_;
    std::unique_ptr<KeyboardStateContext> keyboardState_;
    QPointer<SectionedTableView> tableView_;
    QAbstractButton* backButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
};

} // namespace lumetta::app
