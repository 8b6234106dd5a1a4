#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace lumetta::device {

// The home screen: one icon per app. Notes, Settings and Gallery open the phone's own apps
// (appRequested with "Notes", "Settings", "Gallery"); Lumetta only asks to be launched (it runs
// as its own process).
// Lumetta's icon carries the application's badge number (a red count over its corner, hidden at
// 0). Accessible names: "HomeScreen", "notesAppIcon", "settingsAppIcon", "lumettaAppIcon",
// "galleryAppIcon", "lumettaBadge" (its text is the number). Main thread only.
class HomeScreen final : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);

    void setBadge(int number);
    int badge() const { return badge_; }

Q_SIGNALS:
    void appRequested(const QString& name);
    void launchRequested();

private:
    QLabel* badgeLabel_ = nullptr;
    int badge_ = 0;
};

} // namespace lumetta::device
