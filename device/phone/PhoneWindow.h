#pragma once

#include "device/keyboard/KeyboardHost.h"
#include "device/system/SystemSnapshot.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <memory>
#include <nlohmann/json.hpp>

namespace lumetta::device {

class GalleryApp;
class HomeScreen;
class NotesApp;
class PromptDialog;
class SettingsApp;
class StatusBar;

// The phone: a 390 × 844 window with the status bar on top, the app area (one app at a time), a
// home bar, and the keyboard dock at the very bottom. The phone's keyboard host docks the keyboard
// there when one of its text fields has focus; the app area shrinks by the keyboard's height, and
// the fields sit at the top of their app, so the focused one stays visible.
//
// It knows nothing of system.json or processes: setState() shows the device's state (the plain
// SystemSnapshot value, never emitting), and the signals say what the user asked; the owner
// records it and calls setState.
// Apps: "Home", "Notes", "Settings", "Gallery" (showApp / currentApp). The Lumetta icon only asks
// (launchRequested). Prompts of the companion application show through showPrompt().
//
// Accessible names: "PhoneWindow", "homeButton", "keyboardDock", and those of its parts:
// StatusBar ("StatusBar", "statusTime", "airplaneSwitch", "appearanceSwitch"), HomeScreen
// ("HomeScreen", "notesAppIcon", "settingsAppIcon", "lumettaAppIcon", "galleryAppIcon"), NotesApp
// ("NotesApp", "notesLine", "notesPasscode", "notes"), SettingsApp (see its header), GalleryApp
// ("GalleryApp"), PromptDialog ("promptDialog", "promptOkButton"). Main thread only.
class PhoneWindow final : public QWidget {
    Q_OBJECT
public:
    explicit PhoneWindow(KeyboardInputViewController::Environment keyboardEnvironment
        = KeyboardInputViewController::Environment::current(),
        QWidget* parent = nullptr);
    ~PhoneWindow() override;

    static constexpr int width = 390;
    static constexpr int height = 844;

    void setState(const SystemSnapshot& state);
    SystemSnapshot state() const { return state_; }
    // Light or dark colours for the whole phone; a shown keyboard is presented again to read it.
    void setDark(bool dark);

    // "Home", "Notes", "Settings" or "Gallery"; another name changes nothing and returns false.
    bool showApp(const QString& name);
    QString currentApp() const;
    // The Settings app at the Lumetta application's page (its phone-settings URL).
    void showLumettaAppPage();
    void showPrompt(const nlohmann::json& record);

    StatusBar& statusBar() const { return *statusBar_; }
    HomeScreen& homeScreen() const { return *home_; }
    NotesApp& notesApp() const { return *notes_; }
    SettingsApp& settingsApp() const { return *settings_; }
    GalleryApp& galleryApp() const { return *gallery_; }
    PromptDialog& promptDialog() const { return *prompts_; }
    KeyboardHost& keyboardHost() const { return *keyboard_; }
    QWidget* keyboardDock() const { return dock_; }

Q_SIGNALS:
    void airplaneToggled(bool on);
    void darkToggled(bool on);
    void keyboardAddedRequested(bool added);
    void fullAccessRequested(bool on);
    // The Lumetta icon was tapped.
    void launchRequested();
    void appShown(const QString& name);

private:
    StatusBar* statusBar_;
    QStackedWidget* apps_;
    HomeScreen* home_;
    NotesApp* notes_;
    SettingsApp* settings_;
    GalleryApp* gallery_;
    QPushButton* homeButton_;
    QWidget* dock_;
    PromptDialog* prompts_;
    std::unique_ptr<KeyboardHost> keyboard_;
    SystemSnapshot state_;
};

} // namespace lumetta::device
