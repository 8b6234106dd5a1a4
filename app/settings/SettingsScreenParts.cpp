/*
 * Holds the helpers the settings and language screens share: the permission check, the unavailable
 * alert, view loading and the common table-screen setup. TableScreen::loadView loads the file
 * named after the screen's class. viewDidLoad then passes the screen, as its own data source, to
 * setUpTableScreen, keeps the outlets it finds and hands the table to tableDidLoad. The destructor
 * detaches the screen from the table again.
 */
#include "app/settings/SettingsScreenParts.h"

#include "app/common/AppStyle.h"
#include "app/settings/SettingsNibClasses.h"
#include "shared/localization/Localizable.h"
#include "shared/localization/NibLoader.h"
#include "state/remoteconfig/AppDynamicColor.h"

namespace lumetta::app {

bool isPermitted(const KeyboardStateContext& context)
{
    // Both conditions must hold; either one false refuses.
    return context.isKeyboardEnabled() && context.isFullAccessEnabled();
}

std::unique_ptr<AlertController> makeUnavailableAlert()
{
    auto alert = std::make_unique<AlertController>(
        localized(u"Settings.Unavailable.title"), localized(u"Settings.Unavailable.description"));
    // The action title is a literal, not a localization key.
    alert->addAction(AlertAction(QStringLiteral("Dismiss"), AlertAction::Style::cancel));
    // Found by its title key, whatever the language.
    alert->view()->setAccessibleName(QStringLiteral("Settings.Unavailable.title"));
    return alert;
}

std::unique_ptr<QWidget> loadScreenView(const QString& className)
{
    registerSettingsNibClasses();
    return NibLoader::instantiate(className);
}

TableScreenOutlets setUpTableScreen(ViewController& screen, TableViewDataSource& source)
{
    // The screen's view must already exist; it is dereferenced without a check.
    QWidget& view = *screen.view();
    // Outlets are found by object name anywhere under the view; a missing one stays null.
    TableScreenOutlets outlets {
        view.findChild<SectionedTableView*>(QStringLiteral("tableView")),
        view.findChild<QAbstractButton*>(QStringLiteral("backButton")),
        view.findChild<QLabel*>(QStringLiteral("titleLabel")),
    };
    setBackgroundColor(view, toQColor(DynamicColor::appBackground));
    if (outlets.titleLabel != nullptr)
        setTextColor(*outlets.titleLabel, toQColor(DynamicColor::appTextPrimary));
    if (QAbstractButton* back = outlets.backButton) {
        const QColor accent = toQColor(DynamicColor::appAccentTitle);
        setTitleColor(*back, accent);
        const QString image = back->property("imageName").toString();
        // With no image name the button keeps whatever icon it had.
        if (!image.isEmpty())
            back->setIcon(QIcon(appPixmap(image, back->iconSize(), accent)));
        QObject::connect(
            back, &QAbstractButton::clicked, &screen, [screen = &screen] { screen->dismiss(true); });
    }
    if (outlets.tableView != nullptr) {
        outlets.tableView->setBackgroundColor(toQColor(DynamicColor::appBackground));
        outlets.tableView->setDataSource(&source);
    }
    return outlets;
}

TableScreen::~TableScreen()
{
    // The QPointer is null if the table is already gone. Otherwise the table's pointer to this
    // destroyed source is cleared.
    if (tableView_ != nullptr)
        tableView_->setDataSource(nullptr);
}

void TableScreen::loadView()
{
    setView(loadScreenView(className()));
}

void TableScreen::viewDidLoad()
{
    const TableScreenOutlets outlets = setUpTableScreen(*this, *this);
    tableView_ = outlets.tableView;
    backButton_ = outlets.backButton;
    titleLabel_ = outlets.titleLabel;
    if (tableView_ != nullptr)
        tableDidLoad(*tableView_);
}

} // namespace lumetta::app
