#pragma once

#include <QAbstractButton>
#include <QIcon>

class QWidget;

namespace lumetta {

class NotificationCenter;
class SystemKeyboardView;

// Notification names the toolbar posts (no object) on the keyboard's notification centre.
inline constexpr const char* improveActionNotification = "improveAction";
inline constexpr const char* settingsActionNotification = "settingsAction";

// One toolbar button: an icon tinted with the toolbar title colour, centred on a rounded
// background of the toolbar button colour (both taken when it is built).
class KeyboardToolbarButton final : public QAbstractButton {
    Q_OBJECT
public:
    KeyboardToolbarButton(const QString& imageName, QSize frame, QWidget* parent = nullptr);
    QSize sizeHint() const override { return frame_; }

    static constexpr double cornerRadius = 5;
    static constexpr QSize iconSize { 20, 20 };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize frame_;
    QIcon image_;
    QColor background_;
};

// The keyboard's toolbar, built whenever the system keyboard view asks for it: the assistant
// button ("improveAction"; disabled while the focused field is secure), the standard autocomplete toolbar
// taking the remaining width, the settings button ("settingsAction"); 50 points high with padding 6 at the
// sides, 7 at the top and 2 at the bottom, 2 points between neighbours.
QWidget* makeKeyboardToolbar(SystemKeyboardView& view, NotificationCenter& center);

namespace KeyboardToolbarMetrics {
inline constexpr int height = 50;
inline constexpr int spacing = 2;
inline constexpr int leadingTrailing = 6;
inline constexpr int top = 7;
inline constexpr int bottom = 2;
inline constexpr QSize assistantButton { 36, 46 };
inline constexpr QSize settingsButton { 33, 46 };
} // namespace KeyboardToolbarMetrics

} // namespace lumetta
