#pragma once

#include "app/settings/SwitchControl.h"
#include "shared/localization/BaseNibView.h"
#include "state/settings/LanguageType.h"

#include <QAbstractButton>
#include <QLabel>
#include <functional>

namespace lumetta::app {

// The rows of the settings and language screens. Each loads the interface file of its name
// (":/ui/SettingsTitleCell.ui", ...) and is registered in its table under that name. Cell and
// content are drawn in appCardBackground; a row is never highlighted. Main thread only.

// A title and the disclosure mark of a row that opens another screen.
class SettingsTitleCell final : public BaseNibView {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("SettingsTitleCell");

    explicit SettingsTitleCell(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return outlet<QLabel>("titleLabel"); }
    // The last button directly inside the cell's content: the disclosure mark, re-drawn as a
    // template image in appTextSecondary on every layout.
    QAbstractButton* disclosureButton() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void tintDisclosureMark();
};

// A title and a switch. blockSwitchChange is called with the switch's value each time the user
// toggles it (not when code sets it).
class SettingsSwitchCell final : public BaseNibView {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("SettingsSwitchCell");

    explicit SettingsSwitchCell(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return outlet<QLabel>("titleLabel"); }
    SwitchControl* switchButton() const { return outlet<SwitchControl>("switchButton"); }

    std::function<void(bool isOn)> blockSwitchChange;
};

// One language of the language screen.
struct LanguageCellModel final : BaseNibViewModelProtocol {
    LanguageCellModel(bool isSelected, LanguageType type)
        : isSelected(isSelected)
        , type(type)
    {
    }
    bool isSelected;
    LanguageType type;
};

// The language's display name in the installed catalogue ("KeyboardLanguages.Language.french").
QString localizedName(LanguageType language);
// The language's flag image ("icon_keyboard_france").
QString flagImageName(LanguageType language);

// The flag, the name and a check mark shown only when the language is selected. The accessible
// name is the language's case name ("english"), set by configure().
class LanguageCell final : public BaseNibView {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("LanguageCell");

    explicit LanguageCell(QWidget* parent = nullptr);

    // Applies the LanguageCellModel given with setData(); other data is ignored.
    void configure() override;

    QLabel* flagImageView() const { return outlet<QLabel>("flagImageView"); }
    QLabel* titleLabel() const { return outlet<QLabel>("titleLabel"); }
    QLabel* checkImageView() const { return outlet<QLabel>("checkImageView"); }
};

} // namespace lumetta::app
