#pragma once

#include <QPushButton>
#include <QRectF>

namespace lumetta {

// The panels' return-to-keyboard button: a push button with a thin shadow strip along its bottom
// edge (shadow colour keyboardOpenKeyboardButtonShadowColor, opacity 0.4, radius 0.5, offset
// (0, 2)), drawn outside its bounds as the phone's layer shadow is, so it never clips. Panels set
// its background and call applyShadowStyle() again after. Main thread.
class KeyboardButton : public QPushButton {
    Q_OBJECT
public:
    Q_INVOKABLE explicit KeyboardButton(QWidget* parent = nullptr);

    // Takes the shadow colour from the current theme.
    void applyShadowStyle();

    // The shadow's shape: a one-point strip under the bottom edge, (0, height, width, 1),
    // renewed on every layout pass.
    QRectF shadowPath() const { return shadowPath_; }
    QColor shadowColor() const { return shadowColor_; }
    static constexpr double shadowOpacity = 0.4;
    static constexpr double shadowRadius = 0.5;
    static constexpr QPointF shadowOffset { 0, 2 };

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF shadowPath_;
    QColor shadowColor_;
};

} // namespace lumetta
