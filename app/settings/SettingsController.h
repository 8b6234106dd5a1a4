#pragma once

#include "app/common/AppServices.h"
#include "app/settings/SettingsScreenParts.h"
#include "state/settings/Setting.h"

#include <QAbstractButton>
#include <memory>

namespace lumetta::app {

// The keyboard's options and the support pages, presented modally. Layout
// ":/ui/SettingsController.ui"; accessible names: "backButton", and per row "languages", each
// switch's setting key ("autoCorrection", "tapVoice", "tapHaptic"; its row is the key + "Row"),
// "howToInstall", "privacy", "terms".
//
// Sections "Settings.keyboardSettings" (languages, a switch per setting of SharedSettings that
// declares a row, in the table's order, how to install) and "Settings.support" (privacy policy,
// terms of use). The switches write the settings store, which the keyboard reads when it next
// loads; they change only while the keyboard is added with full access, else the switch snaps back
// off under the unavailable alert. Nothing is kept here: every value is read from the store when
// the table loads. Main thread only.
class SettingsController final : public TableScreen {
    Q_OBJECT
public:
    static constexpr int headerHeight = 32;
    static constexpr int headerFontSize = 13;

    explicit SettingsController(AppServices services);

protected:
    void tableDidLoad(SectionedTableView& table) override;

private:
    enum class Row { languages, setting, howToInstall, privacy, terms };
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

    void switchChanged(const Setting<bool>& setting, bool isOn, QAbstractButton* control);
    void perform(Row row);
    void open(std::unique_ptr<ViewController> screen);

    AppServices services_;
    std::unique_ptr<KeyboardStateContext> keyboardState_;
};

} // namespace lumetta::app
