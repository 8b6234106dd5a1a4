#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <vector>

namespace lumetta::device {

class PhoneAlert;

// The phone's Settings app: pages in a navigation stack, each but the root with a "back" button.
//   "settingsRoot"        rows "generalRow" → General, "lumettaAppRow" → Lumetta's page
//   "generalPage"         row "keyboardsRow" → Keyboards
//   "keyboardsPage"       the keyboards added: "English" (the device's) and, when added,
//                         "lumettaKeyboardRow" → Lumetta keyboard; "addKeyboardRow" → Add keyboard
//   "addKeyboardPage"     "addLumettaRow" (only while not added): asks to add, back to Keyboards
//   "lumettaAppPage"      the application's page (its phone-settings URL): row "Keyboards" →
//                         Lumetta keyboard, with the "lumettaKeyboardSwitch" too
//   "lumettaKeyboardPage" "fullAccessSwitch" (while added); "lumettaKeyboardSwitch" (from the app page)
// Turning full access on asks first ("fullAccessAlert", buttons "allowFullAccessButton" /
// "dontAllowButton"): Allow asks for it, Don't Allow turns the switch back off. Turning it off
// asks at once. setState() shows the device's state and never emits; the signals say what the user
// asked (the owner records it and calls setState back).
// Accessible names: "SettingsApp", the page and row names above, "back", "fullAccessAlert".
// Main thread only.
class SettingsApp final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsApp(QWidget* parent = nullptr);

    void setState(bool keyboardAdded, bool fullAccess);
    // Back to the root page.
    void showRoot();
    // The application's page over the root (what its phone-settings URL opens).
    void showLumettaAppPage();
    // The accessible name of the page shown.
    QString currentPage() const;
    // The full-access warning (shown while asking).
    PhoneAlert* fullAccessAlert() const { return alert_; }

    static const QString fullAccessTitle;
    static const QString fullAccessMessage;

Q_SIGNALS:
    void keyboardAddedRequested(bool added);
    void fullAccessRequested(bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    void styleRow(QPushButton* row) const;
    QWidget* makePage(const QString& name, const QString& title, bool back);
    QPushButton* addRow(QWidget* page, const QString& name, const QString& text);
    QCheckBox* addSwitch(QWidget* page, const QString& name, const QString& text);
    void push(QWidget* page);
    void pop();
    void refresh();
    void fullAccessToggled(bool on);

    QStackedWidget* stack_;
    std::vector<QPushButton*> rows_;
    std::vector<QWidget*> path_; // the navigation stack, root first
    QWidget* root_;
    QWidget* general_;
    QWidget* keyboards_;
    QWidget* addKeyboard_;
    QWidget* appPage_;
    QWidget* lumettaKeyboard_;
    QPushButton* lumettaKeyboardRow_;
    QPushButton* addLumettaRow_;
    QCheckBox* lumettaKeyboardSwitch_;
    QCheckBox* fullAccessSwitch_;
    PhoneAlert* alert_;
    bool added_ = false;
    bool fullAccess_ = false;
    bool fromAppPage_ = false;
};

} // namespace lumetta::device
