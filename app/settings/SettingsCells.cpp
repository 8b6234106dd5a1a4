/*
 * Builds the rows of the settings and language screens from their interface files and colours them
 * from the app's dynamic colours when they are constructed. Each constructor passes its
 * meta-object through withNibClasses before reaching BaseNibView. It then paints the card and the
 * title. The title row rebuilds its disclosure mark after every resize. The switch row forwards
 * the user's toggles to blockSwitchChange. The language row fills its flag, name and check mark in
 * configure() from a LanguageCellModel.
 */
#include "app/settings/SettingsCells.h"

#include "app/common/AppStyle.h"
#include "app/settings/SettingsNibClasses.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"

namespace lumetta::app {

namespace {

// The file may name our own widget classes: register them before the base class loads it.
const QMetaObject& withNibClasses(const QMetaObject& type)
{
    // The base-class argument is evaluated before the base constructor runs, so registration is
    // done before the file is read.
    registerSettingsNibClasses();
    return type;
}

void paintCard(BaseNibView& cell)
{
    // A cell without a content view gets only its own background painted.
    setBackgroundColor(cell, toQColor(DynamicColor::appCardBackground));
    if (QWidget* content = cell.contentView())
        setBackgroundColor(*content, toQColor(DynamicColor::appCardBackground));
}

void colourTitle(QLabel* title)
{
    if (title != nullptr)
        setTextColor(*title, toQColor(DynamicColor::appTextPrimary));
}

} // namespace

SettingsTitleCell::SettingsTitleCell(QWidget* parent)
    : BaseNibView(withNibClasses(staticMetaObject), parent)
{
    paintCard(*this);
    colourTitle(titleLabel());
    if (QAbstractButton* mark = disclosureButton())
        mark->setAttribute(Qt::WA_TransparentForMouseEvents); // a tap on the mark selects the row
    tintDisclosureMark();
}

QAbstractButton* SettingsTitleCell::disclosureButton() const
{
    if (contentView() == nullptr)
        return nullptr;
    // Only direct children of the content view count; with several buttons the last in child order
    // wins, and with none the result is null.
    const auto buttons = contentView()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    return buttons.isEmpty() ? nullptr : buttons.last();
}

void SettingsTitleCell::resizeEvent(QResizeEvent* event)
{
    BaseNibView::resizeEvent(event);
    // The pixmap is rebuilt from the button's current iconSize after the base class has handled
    // the resize.
    tintDisclosureMark();
}

void SettingsTitleCell::tintDisclosureMark()
{
    QAbstractButton* mark = disclosureButton();
    if (mark == nullptr)
        return;
    // The image name comes from the "imageName" property set in the interface file.
    const QString name = mark->property("imageName").toString();
    mark->setIcon(QIcon(appPixmap(name, mark->iconSize(), toQColor(DynamicColor::appTextSecondary))));
}

SettingsSwitchCell::SettingsSwitchCell(QWidget* parent)
    : BaseNibView(withNibClasses(staticMetaObject), parent)
{
    paintCard(*this);
    colourTitle(titleLabel());
    if (SwitchControl* control = switchButton()) {
        control->setOnTintColor(toQColor(DynamicColor::appAccent));
        // clicked fires after the checked state has flipped, so isChecked() gives the new value;
        // an unset blockSwitchChange makes the toggle go unreported.
        connect(control, &QAbstractButton::clicked, this, [this, control] {
            if (blockSwitchChange)
                blockSwitchChange(control->isChecked());
        });
    }
}

QString localizedName(LanguageType language)
{
    return localized(QString::fromLatin1(language.displayNameKey()));
}

QString flagImageName(LanguageType language)
{
    switch (language) {
    case LanguageType::english:
        return QStringLiteral("icon_keyboard_england");
    case LanguageType::deutsch:
        return QStringLiteral("icon_keyboard_germany");
    case LanguageType::franch:
        return QStringLiteral("icon_keyboard_france");
    case LanguageType::portuguese:
        return QStringLiteral("icon_keyboard_portuguese");
    case LanguageType::spanish:
        return QStringLiteral("icon_keyboard_spain");
    }
    // A value matching none of the cases yields an empty image name.
    return {};
}

LanguageCell::LanguageCell(QWidget* parent)
    : BaseNibView(withNibClasses(staticMetaObject), parent)
{
    paintCard(*this);
    colourTitle(titleLabel());
    if (QLabel* check = checkImageView()) {
        check->setPixmap(appPixmap(check->property("imageName").toString(), check->minimumSize(),
            toQColor(DynamicColor::appAccent)));
        // The mark stays hidden until configure() applies a model whose isSelected is true.
        check->hide();
    }
}

void LanguageCell::configure()
{
    // Data of another type returns early and leaves a reused cell showing its previous flag, name
    // and mark.
    const auto* model = dynamic_cast<const LanguageCellModel*>(data().get());
    if (model == nullptr)
        return;
    setAccessibleName(QString::fromLatin1(model->type.caseName()));
    if (QLabel* flag = flagImageView())
        flag->setPixmap(appPixmap(flagImageName(model->type), flag->minimumSize()));
    if (QLabel* title = titleLabel())
        title->setText(localizedName(model->type));
    if (QLabel* check = checkImageView())
        check->setVisible(model->isSelected);
}

} // namespace lumetta::app
