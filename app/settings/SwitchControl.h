#pragma once

#include <QAbstractButton>
#include <QColor>

namespace lumetta::app {

// An on/off switch in the phone's style: a rounded track with a round knob, accent-filled when on.
// It is a checkable button, so clicked(bool) reports the user's toggles (a tap, a press through
// the accessibility tree, Space) and setChecked() changes it without reporting anything. The knob
// jumps; there is no slide animation. Main thread only.
class SwitchControl : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchControl(QWidget* parent = nullptr);

    // The track's colour when on (the knob is white; off is a neutral grey).
    void setOnTintColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor onTint_;
};

} // namespace lumetta::app
