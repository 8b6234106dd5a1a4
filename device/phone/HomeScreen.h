#pragma once

#include <QString>
#include <QWidget>

namespace lumetta::device {

// The home screen: one icon per app. Notes, Settings and Gallery open the phone's own apps
// (appRequested with "Notes", "Settings", "Gallery"); Lumetta only asks to be launched (it runs
// as its own process).
// Accessible names: "HomeScreen", "notesAppIcon", "settingsAppIcon", "lumettaAppIcon",
// "galleryAppIcon". Main thread only.
class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);

Q_SIGNALS:
    void appRequested(const QString& name);
    void launchRequested();
};

} // namespace lumetta::device
