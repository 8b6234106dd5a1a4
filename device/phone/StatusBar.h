#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace lumetta::device {

// The phone's status bar: the time (hh:mm, refreshed every minute), and two switches the device
// user flips: airplane mode and dark appearance. The setters show the device's state without
// emitting; the signals say what the user asked (the owner records it and calls the setter).
// Accessible names: "StatusBar", "statusTime", "airplaneSwitch", "appearanceSwitch".
// Main thread only.
class StatusBar final : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    void setAirplane(bool on);
    void setDark(bool on);
    bool airplane() const { return airplane_->isChecked(); }
    bool dark() const { return appearance_->isChecked(); }

    static constexpr int height = 47;

Q_SIGNALS:
    void airplaneToggled(bool on);
    void darkToggled(bool on);

private:
    void showTime();

    QLabel* time_;
    QCheckBox* airplane_;
    QCheckBox* appearance_;
    QTimer clock_;
};

} // namespace lumetta::device
