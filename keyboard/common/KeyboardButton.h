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

    // The shadow's shape: a one-point strip under the bottom edge, (0, height, width, 1), for the
    // current size (also before the first resize event, which a hidden button gets only when shown).
    QRectF shadowPath() const { return QRectF(0, height(), width(), 1); }
    QColor shadowColor() const { return shadowColor_; }
    static constexpr double shadowOpacity = 0.4;
    static constexpr double shadowRadius = 0.5;
    static constexpr QPointF shadowOffset { 0, 2 };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor shadowColor_;
};

} // namespace lumetta
