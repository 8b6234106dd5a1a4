#include "app/settings/SettingsController.h"

#include "app/common/AppStyle.h"
#include "app/settings/SettingsCells.h"
#include "app/settings/SettingsScreenParts.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QPointer>

namespace lumetta::app {

struct SettingsController::RowEntry {
    Row row;
    const char* accessibleName;
    const char* title; // a localization key, or the title itself when not localized
    bool localizedTitle;
    bool isSwitch;
};

struct SettingsController::SectionEntry {
    const char* headerKey;
    std::vector<RowEntry> rows;
};

const std::vector<SettingsController::SectionEntry>& SettingsController::sections()
{
    static const std::vector<SectionEntry> table {
        { LUMETTA_LOCALIZATION_KEY("Settings.keyboardSettings"),
            {
                { Row::languages, "languages",
                    LUMETTA_LOCALIZATION_KEY("Settings.KeyboardSettings.languages"), true, false },
                { Row::autoCorrection, "autoCorrection",
                    LUMETTA_LOCALIZATION_KEY("Settings.KeyboardSettings.autoCorrection"), true, true },
                // Shown as written in every language.
                { Row::tapVoice, "tapVoice", "Voice Tap", false, true },
                { Row::tapHaptic, "tapHaptic", "Haptic Tap", false, true },
                { Row::howToInstall, "howToInstall",
                    LUMETTA_LOCALIZATION_KEY("Settings.KeyboardSettings.howToInstall"), true, false },
            } },
        { LUMETTA_LOCALIZATION_KEY("Settings.support"),
            {
                { Row::privacy, "privacy", LUMETTA_LOCALIZATION_KEY("Settings.Support.Privacy"), true,
                    false },
                { Row::terms, "terms", LUMETTA_LOCALIZATION_KEY("Settings.Support.Terms"), true, false },
            } },
    };
    return table;
}

const SettingsController::RowEntry& SettingsController::rowAt(IndexPath indexPath)
{
    return sections()[std::size_t(indexPath.section)].rows[std::size_t(indexPath.row())];
}

SettingsController::SettingsController(AppServices services)
    : services_(std::move(services))
    , keyboardState_(services_.makeKeyboardStateContext())
{
}

SettingsController::~SettingsController()
{
    if (tableView_ != nullptr)
        tableView_->setDataSource(nullptr);
}

void SettingsController::loadView()
{
    setView(loadScreenView(className()));
}

void SettingsController::viewDidLoad()
{
    const TableScreenOutlets outlets = setUpTableScreen(*this, *this);
    tableView_ = outlets.tableView;
    backButton_ = outlets.backButton;
    titleLabel_ = outlets.titleLabel;
    if (tableView_ == nullptr)
        return;
    tableView_->registerCell(
        SettingsTitleCell::reuseIdentifier, [] { return std::make_unique<SettingsTitleCell>(); });
    tableView_->registerCell(
        SettingsSwitchCell::reuseIdentifier, [] { return std::make_unique<SettingsSwitchCell>(); });
    tableView_->reloadData();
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
    const QString title = entry.localizedTitle ? localized(QString::fromLatin1(entry.title))
                                               : QString::fromLatin1(entry.title);
    if (!entry.isSwitch) {
        auto cell = table.dequeueReusableCell(SettingsTitleCell::reuseIdentifier);
        if (auto* titleCell = qobject_cast<SettingsTitleCell*>(cell.get());
            titleCell && titleCell->titleLabel())
            titleCell->titleLabel()->setText(title);
        if (cell)
            cell->setAccessibleName(QString::fromLatin1(entry.accessibleName));
        return cell;
    }

    auto cell = table.dequeueReusableCell(SettingsSwitchCell::reuseIdentifier);
    auto* switchCell = qobject_cast<SettingsSwitchCell*>(cell.get());
    if (switchCell == nullptr)
        return cell;
    // The switch carries the store key it is bound to; its row is named after it.
    switchCell->setAccessibleName(QString::fromLatin1(entry.accessibleName) + QStringLiteral("Row"));
    if (switchCell->titleLabel() != nullptr)
        switchCell->titleLabel()->setText(title);
    if (SwitchControl* control = switchCell->switchButton()) {
        control->setAccessibleName(QString::fromLatin1(entry.accessibleName));
        const auto* property = boundProperty(entry.row);
        control->setChecked(property != nullptr && property->wrappedValue());
        switchCell->blockSwitchChange = [this, row = entry.row, control = QPointer<QAbstractButton>(control)](
                                            bool isOn) { switchChanged(row, isOn, control); };
    }
    return cell;
}

std::unique_ptr<QWidget> SettingsController::viewForHeader(SectionedTableView&, int section)
{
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
    if (services_.impact)
        services_.impact();
    table.deselectRow(indexPath, true);
    perform(rowAt(indexPath).row);
}

void SettingsController::perform(Row row)
{
    const AppScreens& screens = services_.screens;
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
    case Row::autoCorrection:
    case Row::tapVoice:
    case Row::tapHaptic:
        break; // the value changes only through the switch
    case Row::howToInstall:
        // Full access decides, even when the keyboard has been removed meanwhile.
        if (keyboardState_->isFullAccessEnabled()) {
            if (screens.keyboardChange)
                open(screens.keyboardChange(true));
        } else if (screens.keyboardSetup) {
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

void SettingsController::switchChanged(Row row, bool isOn, QAbstractButton* control)
{
    const GenericLocalStorageWrapper<bool>* property = boundProperty(row);
    if (property == nullptr)
        return;
    if (!isPermitted(*keyboardState_)) {
        if (control != nullptr)
            control->setChecked(false);
        open(makeUnavailableAlert());
        return;
    }
    // A write the store refuses leaves the switch showing what is stored, not what was asked.
    if (!property->setWrappedValue(isOn) && control != nullptr)
        control->setChecked(property->wrappedValue());
}

const GenericLocalStorageWrapper<bool>* SettingsController::boundProperty(Row row) const
{
    switch (row) {
    case Row::autoCorrection:
        return &services_.settings->_autoCorrection;
    case Row::tapVoice:
        return &services_.settings->_tapVoice;
    case Row::tapHaptic:
        return &services_.settings->_tapHaptic;
    default:
        return nullptr;
    }
}

void SettingsController::open(std::unique_ptr<ViewController> screen)
{
    if (screen)
        present(std::move(screen), true);
}

} // namespace lumetta::app
