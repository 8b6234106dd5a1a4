/*
 * Drives the settings table from a section table that is built once, on first use, from fixed rows
 * and the bool settings that declare a row. The row count and cell methods all index that table;
 * an entry with a setting gets a switch cell, and any other entry gets a title cell. A user's
 * toggle reaches switchChanged through the cell's blockSwitchChange. switchChanged checks
 * permission on keyboardState_ before writing the settings store. Selecting a row plays the
 * impact, deselects the row and passes the row's kind to perform, which opens any resulting screen
 * through open().
 */
#include "app/settings/SettingsController.h"

#include "app/common/AppStyle.h"
#include "app/settings/SettingsCells.h"
#include "app/settings/SettingsScreenParts.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/settings/SharedSettings.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QPointer>
#include <variant>

namespace lumetta::app {
namespace {

QString toQString(std::string_view text)
{
    // The explicit length is needed because a string_view need not be null-terminated.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

struct SettingsController::RowEntry {
    Row row;
    // These are views into the literals and the settings' own strings, so those must outlive the
    // static table.
    std::string_view accessibleName;
    std::string_view title; // a localization key, or the title itself when not localized
    bool localizedTitle = true;
    const Setting<bool>* setting = nullptr; // the switch's, on a switch row
};

struct SettingsController::SectionEntry {
    const char* headerKey;
    std::vector<RowEntry> rows;
};

const std::vector<SettingsController::SectionEntry>& SettingsController::sections()
{
    // The function-local static runs the lambda once. The rows and their order are fixed at the
    // first call, and later changes to the declared settings are not picked up.
    static const std::vector<SectionEntry> table = [] {
        std::vector<RowEntry> keyboardRows { { Row::languages, "languages",
            LUMETTA_LOCALIZATION_KEY("Settings.KeyboardSettings.languages") } };
        // A switch for each setting of the table that declares a row.
        for (const auto& entry : SharedSettings::declared().entries()) {
            // Only bool settings whose row is set become switches; with three such settings the
            // first section holds five rows: languages, the three switches, howToInstall.
            const auto* setting = std::get_if<const Setting<bool>*>(&entry);
            if (setting != nullptr && (*setting)->row)
                keyboardRows.push_back({ Row::setting, (*setting)->key, (*setting)->row->title,
                    (*setting)->row->localized, *setting });
        }
        keyboardRows.push_back({ Row::howToInstall, "howToInstall",
            LUMETTA_LOCALIZATION_KEY("Settings.KeyboardSettings.howToInstall") });
        return std::vector<SectionEntry> {
            { LUMETTA_LOCALIZATION_KEY("Settings.keyboardSettings"), std::move(keyboardRows) },
            { LUMETTA_LOCALIZATION_KEY("Settings.support"),
                {
                    { Row::privacy, "privacy", LUMETTA_LOCALIZATION_KEY("Settings.Support.Privacy") },
                    { Row::terms, "terms", LUMETTA_LOCALIZATION_KEY("Settings.Support.Terms") },
                } },
        };
    }();
    return table;
}

const SettingsController::RowEntry& SettingsController::rowAt(IndexPath indexPath)
{
    // There is no bounds check; the index path must come from the counts reported by
    // numberOfSections and numberOfRows.
    return sections()[std::size_t(indexPath.section)].rows[std::size_t(indexPath.row())];
}

SettingsController::SettingsController(AppServices services)
    : services_(std::move(services))
    , keyboardState_(services_.makeKeyboardStateContext())
{
}

void SettingsController::tableDidLoad(SectionedTableView& table)
{
    table.registerCell(
        SettingsTitleCell::reuseIdentifier, [] { return std::make_unique<SettingsTitleCell>(); });
    table.registerCell(
        SettingsSwitchCell::reuseIdentifier, [] { return std::make_unique<SettingsSwitchCell>(); });
    // Loading must follow registration, because cellForRow dequeues by these identifiers.
    table.reloadData();
}

int SettingsController::numberOfSections(SectionedTableView&)
{
    return int(sections().size());
}

int SettingsController::numberOfRows(SectionedTableView&, int section)
{
    return int(sections()[std::size_t(section)].rows.size());
}

std::unique_ptr<QWidget> SettingsController::cellForRow(SectionedTableView& table, IndexPath indexPath)
{
    const RowEntry& entry = rowAt(indexPath);
    // Titles not marked localized are shown exactly as stored.
    const QString title = entry.localizedTitle ? localized(toQString(entry.title)) : toQString(entry.title);
    const QString name = toQString(entry.accessibleName);
    if (entry.setting == nullptr) {
        auto cell = table.dequeueReusableCell(SettingsTitleCell::reuseIdentifier);
        // A dequeued cell of another type still gets its accessible name, just no title.
        if (auto* titleCell = qobject_cast<SettingsTitleCell*>(cell.get());
            titleCell && titleCell->titleLabel())
            titleCell->titleLabel()->setText(title);
        if (cell)
            cell->setAccessibleName(name);
        return cell;
    }

    auto cell = table.dequeueReusableCell(SettingsSwitchCell::reuseIdentifier);
    auto* switchCell = qobject_cast<SettingsSwitchCell*>(cell.get());
    // A cell that is not a switch cell is returned as it came, unconfigured.
    if (switchCell == nullptr)
        return cell;
    // The switch carries the store key it is bound to; its row is named after it.
    switchCell->setAccessibleName(name + QStringLiteral("Row"));
    if (switchCell->titleLabel() != nullptr)
        switchCell->titleLabel()->setText(title);
    if (SwitchControl* control = switchCell->switchButton()) {
        control->setAccessibleName(name);
        // The switch shows the store's value each time the cell is made.
        control->setChecked(services_.settings->value(*entry.setting));
        // The QPointer turns null once the switch is destroyed, and switchChanged then skips
        // resetting it.
        switchCell->blockSwitchChange
            = [this, setting = entry.setting, control = QPointer<QAbstractButton>(control)](
                  bool isOn) { switchChanged(*setting, isOn, control); };
    }
    return cell;
}

std::unique_ptr<QWidget> SettingsController::viewForHeader(SectionedTableView&, int section)
{
    // Header keys are plain ASCII keys, converted with fromLatin1 before lookup.
    auto label = std::make_unique<QLabel>(
        localized(QString::fromLatin1(sections()[std::size_t(section)].headerKey)));
    QFont font = label->font();
    font.setPixelSize(headerFontSize);
    label->setFont(font);
    label->setWordWrap(true);
    label->setContentsMargins(16, 8, 16, 8);
    label->setAutoFillBackground(false);
    setTextColor(*label, toQColor(DynamicColor::appTextSecondary));
    return label;
}

int SettingsController::heightForHeader(SectionedTableView&, int)
{
    return headerHeight;
}

void SettingsController::didSelectRow(SectionedTableView& table, IndexPath indexPath)
{
    // The impact callback is optional.
    if (services_.impact)
        services_.impact();
    // The row is deselected with animation before its action runs.
    table.deselectRow(indexPath, true);
    perform(rowAt(indexPath).row);
}

void SettingsController::perform(Row row)
{
    const AppScreens& screens = services_.screens;
    // Every factory in screens is optional; a missing webPage factory makes the privacy and terms
    // rows do nothing.
    const auto webPage = [&](const char* titleKey, const QString& url) {
        if (screens.webPage)
            open(screens.webPage({ localized(QString::fromLatin1(titleKey)), url,
                localized(u"WebView.BackButtonTitle.back") }));
    };
    switch (row) {
    case Row::languages:
        if (screens.language)
            open(screens.language());
        break;
    case Row::setting:
        break; // the value changes only through the switch
    case Row::howToInstall:
        // Full access decides, even when the keyboard has been removed meanwhile.
        if (keyboardState_->isFullAccessEnabled()) {
            if (screens.keyboardChange)
                open(screens.keyboardChange(true));
        } else if (screens.keyboardSetup) {
            // Without full access the setup screen is opened, if that factory exists.
            open(screens.keyboardSetup(false, true));
        }
        break;
    case Row::privacy:
        webPage(LUMETTA_LOCALIZATION_KEY("WebView.Title.policy"), services_.privacyPolicyUrl);
        break;
    case Row::terms:
        webPage(LUMETTA_LOCALIZATION_KEY("WebView.Title.terms"), services_.termsOfUseUrl);
        break;
    }
}

void SettingsController::switchChanged(const Setting<bool>& setting, bool isOn, QAbstractButton* control)
{
    // Permission is checked first: the store is left untouched, the switch is forced back off and
    // the alert is shown.
    if (!isPermitted(*keyboardState_)) {
        if (control != nullptr)
            control->setChecked(false);
        open(makeUnavailableAlert());
        return;
    }
    // A write the store refuses leaves the switch showing what is stored, not what was asked.
    if (!services_.settings->setValue(setting, isOn) && control != nullptr)
        control->setChecked(services_.settings->value(setting));
}

void SettingsController::open(std::unique_ptr<ViewController> screen)
{
    // A null screen, including one a factory returned, is dropped without presenting anything.
    if (screen)
        present(std::move(screen), true);
}

} // namespace lumetta::app
