/*
 * Assembles the phone: a status bar, a stacked app area with four apps, a home bar and the
 * keyboard dock, plus a prompt dialog and a keyboard host made after the dock it uses. Signals
 * from the parts are forwarded as the window's own, and icon taps and the home bar switch apps
 * through showApp. setState pushes one snapshot into every part, and setDark recolours the
 * palette, the status bar and the keyboard. The constructor ends by applying the light look.
 */
#include "device/phone/PhoneWindow.h"

#include "device/phone/GalleryApp.h"
#include "device/phone/HomeScreen.h"
#include "device/phone/NotesApp.h"
#include "device/phone/PromptDialog.h"
#include "device/phone/SettingsApp.h"
#include "device/phone/StatusBar.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QVBoxLayout>

namespace lumetta::device {

namespace {

// Light mode returns the style's standard palette unchanged; dark mode starts from a default
// palette and sets black windows, dark grey surfaces and buttons, white text and a blue highlight.
QPalette phonePalette(bool dark)
{
    if (!dark)
        return QApplication::style()->standardPalette();
    QPalette palette;
    const QColor background(0x00, 0x00, 0x00);
    const QColor surface(0x1c, 0x1c, 0x1e);
    const QColor text(0xff, 0xff, 0xff);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2e));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x2c, 0x2c, 0x2e));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

} // namespace

PhoneWindow::PhoneWindow(KeyboardInputViewController::Environment keyboardEnvironment, QWidget* parent)
    : QWidget(parent)
    , statusBar_(new StatusBar)
    , apps_(new QStackedWidget)
    , home_(new HomeScreen)
    , notes_(new NotesApp)
    , settings_(new SettingsApp)
    , gallery_(new GalleryApp)
    , homeButton_(new QPushButton)
    , dock_(new QWidget)
{
    setObjectName(QStringLiteral("PhoneWindow"));
    setAccessibleName(objectName());
    setWindowTitle(QStringLiteral("Lumetta Device"));
    // The phone cannot be resized; its size is fixed by the width and height constants.
    setFixedSize(width, height);
    setAutoFillBackground(true);

    // Insertion order sets the stack's indices, and the first widget added becomes current, so the
    // phone starts on the home screen.
    for (QWidget* app : { static_cast<QWidget*>(home_), static_cast<QWidget*>(notes_),
             static_cast<QWidget*>(settings_), static_cast<QWidget*>(gallery_) })
        apps_->addWidget(app);
    homeButton_->setObjectName(QStringLiteral("homeButton"));
    homeButton_->setAccessibleName(homeButton_->objectName());
    homeButton_->setToolTip(QStringLiteral("Home"));
    homeButton_->setFixedSize(134, 14);
    // With NoFocus, clicking the home bar leaves the focus on the current text field, which the
    // keyboard host follows.
    homeButton_->setFocusPolicy(Qt::NoFocus);
    dock_->setObjectName(QStringLiteral("keyboardDock"));
    dock_->setAccessibleName(dock_->objectName());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(statusBar_);
    column->addWidget(apps_, 1);
    column->addWidget(homeButton_, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    column->addWidget(dock_);

    prompts_ = new PromptDialog(this);
    // The host is made after the layout, so the dock it docks into already exists; the environment
    // is moved in.
    keyboard_ = std::make_unique<KeyboardHost>(this, dock_, std::move(keyboardEnvironment));

    connect(statusBar_, &StatusBar::airplaneToggled, this, &PhoneWindow::airplaneToggled);
    connect(statusBar_, &StatusBar::darkToggled, this, &PhoneWindow::darkToggled);
    connect(settings_, &SettingsApp::keyboardAddedRequested, this, &PhoneWindow::keyboardAddedRequested);
    connect(settings_, &SettingsApp::fullAccessRequested, this, &PhoneWindow::fullAccessRequested);
    connect(home_, &HomeScreen::launchRequested, this, &PhoneWindow::launchRequested);
    connect(home_, &HomeScreen::appRequested, this, [this](const QString& name) { showApp(name); });
    connect(homeButton_, &QPushButton::clicked, this, [this] { showApp(QStringLiteral("Home")); });
    // setDark dereferences keyboard_, so it must run after the host is made; it also sets the
    // first palette.
    setDark(false);
}

PhoneWindow::~PhoneWindow()
{
    keyboard_.reset(); // before the dock and the fields it follows
}

void PhoneWindow::setState(const SystemSnapshot& state)
{
    // The whole snapshot is stored first; setDark below writes state_.dark again with the same
    // value.
    state_ = state;
    statusBar_->setAirplane(state.airplane);
    home_->setBadge(state.badge);
    settings_->setState(state.keyboardAdded, state.fullAccess);
    // The keyboard choice pairs whether the keyboard is added with whether it is active, the same
    // pair the globe key switches.
    keyboard_->setChoice({ state.keyboardAdded, state.lumettaActive });
    setDark(state.dark);
}

void PhoneWindow::setDark(bool dark)
{
    state_.dark = dark;
    statusBar_->setDark(dark);
    setPalette(phonePalette(dark));
    keyboard_->setAppearance(dark);
}

bool PhoneWindow::showApp(const QString& name)
{
    QWidget* app = name == QLatin1String("Home") ? static_cast<QWidget*>(home_)
        : name == QLatin1String("Notes")         ? static_cast<QWidget*>(notes_)
        : name == QLatin1String("Settings")      ? static_cast<QWidget*>(settings_)
        : name == QLatin1String("Gallery")       ? static_cast<QWidget*>(gallery_)
                                                 : nullptr;
    if (app == nullptr)
        return false;
    // Settings resets to its root page only when it is reached from another app; calling
    // showApp("Settings") while Settings is already current keeps its page.
    if (app == settings_ && apps_->currentWidget() != settings_)
        settings_->showRoot(); // an app opened from home starts at its first page
    apps_->setCurrentWidget(app);
    // appShown is emitted on every valid name, even when that app was already current.
    Q_EMIT appShown(name);
    return true;
}

QString PhoneWindow::currentApp() const
{
    QWidget* app = apps_->currentWidget();
    if (app == notes_)
        return QStringLiteral("Notes");
    if (app == settings_)
        return QStringLiteral("Settings");
    if (app == gallery_)
        return QStringLiteral("Gallery");
    // Any other current widget, including the home screen, reports as "Home".
    return QStringLiteral("Home");
}

void PhoneWindow::showLumettaAppPage()
{
    // showApp may reset Settings to its root page, so the Lumetta page is opened after it; opening
    // the page first would be undone by that reset.
    showApp(QStringLiteral("Settings"));
    settings_->showLumettaAppPage();
}

void PhoneWindow::showPrompt(const nlohmann::json& record)
{
    prompts_->show(record);
}

} // namespace lumetta::device
