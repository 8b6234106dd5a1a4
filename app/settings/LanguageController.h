#pragma once

#include "app/common/AppServices.h"
#include "app/settings/SettingsCells.h"
#include "app/settings/SettingsScreenParts.h"

#include <QFont>
#include <memory>
#include <vector>

namespace lumetta::app {

// The keyboard's languages, presented from the settings screen. Layout
// ":/ui/LanguageController.ui"; accessible names: "backButton", and per row the language's case
// name ("english", "deutsch", "franch", "portuguese", "spanish").
//
// One row per language in a fixed order, checked when the store's "selectedLanguages" holds it.
// A tap adds the language at the end of that list or removes it, but never the last one; the
// order of the list is the order of selection, which the keyboard follows. Changes only while the
// keyboard is added with full access (else the unavailable alert). The store is the truth: it is
// read when the view loads and after each change. Main thread only.
class LanguageController final : public TableScreen {
    Q_OBJECT
public:
    static constexpr int contentInsetTop = -20;
    static constexpr int footerFontSize = 13;
    static constexpr int footerInset = 8;

    explicit LanguageController(AppServices services);

    // One model per language in screen order: english, deutsch, franch, portuguese, spanish.
    const std::vector<LanguageCellModel>& languageDatas() const { return languageDatas_; }

    // The footer's height for a table `tableWidth` wide: its text wrapped at tableWidth − 48 in
    // the footer font, plus 16.
    static int footerHeight(int tableWidth);
    static QFont footerFont();

protected:
    void tableDidLoad(SectionedTableView& table) override;

private:
    void recomputeLanguageDatas();
    void toggle(IndexPath indexPath);

    int numberOfSections(SectionedTableView& table) override;
    int numberOfRows(SectionedTableView& table, int section) override;
    std::unique_ptr<QWidget> cellForRow(SectionedTableView& table, IndexPath indexPath) override;
    std::unique_ptr<QWidget> viewForFooter(SectionedTableView& table, int section) override;
    int heightForFooter(SectionedTableView& table, int section) override;
    void didSelectRow(SectionedTableView& table, IndexPath indexPath) override;

    AppServices services_;
    std::unique_ptr<KeyboardStateContext> keyboardState_;
    std::vector<LanguageCellModel> languageDatas_;
};

} // namespace lumetta::app
