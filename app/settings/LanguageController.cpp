/*
 * Runs the keyboard language settings table: one section with a row per language in a fixed order,
 * plus a word-wrapped footer text. A row is checked when the settings store's list holds its
 * language. recomputeLanguageDatas rebuilds the row models from the store, both at construction
 * and when the table loads. Each toggle writes a changed list, reads the store again and reloads
 * the table, so the rows show what the store holds. A toggle needs the keyboard state to permit it
 * and never removes the last language.
 */
#include "app/settings/LanguageController.h"

#include "app/common/AppStyle.h"
#include "app/settings/SettingsScreenParts.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "state/settings/UserDefaultsUtility.h"

#include <QFontMetrics>
#include <algorithm>
#include <climits>

namespace lumetta::app {

namespace {

// The row order, kept apart from the store's list, whose order is the order of selection.
constexpr LanguageType screenOrder[] = {
    LanguageType::english,
    LanguageType::deutsch,
    LanguageType::franch,
    LanguageType::portuguese,
    LanguageType::spanish,
};

QString footerText()
{
    return localized(u"KeyboardLanguages.Description");
}

} // namespace

LanguageController::LanguageController(AppServices services)
    : services_(std::move(services))
    , keyboardState_(services_.makeKeyboardStateContext())
{
    // Fills the models before any table exists, so languageDatas() is correct right after
    // construction.
    recomputeLanguageDatas();
}

QFont LanguageController::footerFont()
{
    QFont font;
    font.setPixelSize(footerFontSize);
    font.setWeight(QFont::Normal);
    return font;
}

int LanguageController::footerHeight(int tableWidth)
{
    // Wraps the text at the table width minus 48, but never less than 1, so a zero-width table
    // still gives a valid rectangle; the INT_MAX height lets wrapping grow. For example, width 375
    // wraps at 327, and text that wraps to two 16-pixel lines gives 32 + 16 = 48.
    const QRect wrapped = QFontMetrics(footerFont())
                              .boundingRect(QRect(0, 0, std::max(tableWidth - 48, 1), INT_MAX),
                                  Qt::TextWordWrap, footerText());
    return wrapped.height() + 2 * footerInset;
}

void LanguageController::tableDidLoad(SectionedTableView& table)
{
    table.registerCell(LanguageCell::reuseIdentifier, [] { return std::make_unique<LanguageCell>(); });
    // The negative inset cancels groupedTopPadding: 20 + (-20) = 0, so the first row starts at the
    // top of the content.
    table.setContentInsetTop(contentInsetTop);
    // Read again at load, so changes made since construction are shown.
    recomputeLanguageDatas();
    table.reloadData();
}

void LanguageController::recomputeLanguageDatas()
{
    // The store answers its default list for a value that does not decode.
    const std::vector<LanguageType> selected = services_.settings->languageTypes();
    languageDatas_.clear();
    for (LanguageType language : screenOrder)
        languageDatas_.emplace_back(std::ranges::find(selected, language) != selected.end(), language);
}

void LanguageController::toggle(IndexPath indexPath)
{
    // When refused, the row is deselected and the alert shown, with no write and no haptic.
    if (!isPermitted(*keyboardState_)) {
        tableView()->deselectRow(indexPath, false);
        present(makeUnavailableAlert(), true);
        return;
    }
    if (services_.impact)
        services_.impact();
    tableView()->deselectRow(indexPath, false);

    // Rows follow screenOrder, so the row number picks the language at that position.
    const LanguageType language = languageDatas_[std::size_t(indexPath.row())].type;
    // Reads the store rather than the row models so the list keeps its selection order. A removal
    // leaves the others in place and an addition goes at the end, e.g. [deutsch, english] plus
    // spanish gives [deutsch, english, spanish].
    std::vector<LanguageType> list = services_.settings->languageTypes();
    if (std::ranges::find(list, language) != list.end()) {
        // With one language left, tapping it returns before any write, after the deselect and the
        // haptic have already happened.
        if (list.size() < 2)
            return; // the last language stays, silently
        std::erase(list, language);
    } else {
        list.push_back(language);
    }
    (void)services_.settings->setLanguageTypes(list); // a refused write shows the stored list below
    // Reading back after the write shows whatever the store kept, whether or not it accepted the
    // new list.
    recomputeLanguageDatas();
    tableView()->reloadData();
}

int LanguageController::numberOfSections(SectionedTableView&)
{
    return 1;
}

int LanguageController::numberOfRows(SectionedTableView&, int)
{
    return int(languageDatas_.size());
}

std::unique_ptr<QWidget> LanguageController::cellForRow(SectionedTableView& table, IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(LanguageCell::reuseIdentifier);
    if (auto* languageCell = qobject_cast<LanguageCell*>(cell.get())) {
        // Each cell gets its own copy of its row's model.
        languageCell->setData(
            std::make_shared<LanguageCellModel>(languageDatas_[std::size_t(indexPath.row())]));
        languageCell->configure();
    }
    return cell;
}

std::unique_ptr<QWidget> LanguageController::viewForFooter(SectionedTableView&, int section)
{
    if (section != 0)
        return nullptr;
    auto label = std::make_unique<QLabel>(footerText());
    label->setObjectName(QStringLiteral("footerLabel"));
    label->setFont(footerFont());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The margins on all four sides match the two footerInset added in footerHeight.
    label->setContentsMargins(footerInset, footerInset, footerInset, footerInset);
    label->setAutoFillBackground(false);
    setTextColor(*label, toQColor(DynamicColor::appTextSecondary));
    return label;
}

int LanguageController::heightForFooter(SectionedTableView& table, int section)
{
    // Computed from the table's current width, and asked on every layout, so a resize rewraps the
    // footer.
    return section == 0 ? footerHeight(table.width()) : 0;
}

void LanguageController::didSelectRow(SectionedTableView&, IndexPath indexPath)
{
    toggle(indexPath);
}

} // namespace lumetta::app
