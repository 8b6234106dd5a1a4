#pragma once

#include "keyboard/panels/StatusPanelView.h"

namespace lumetta {

// The nothing-to-work-on panel: the host field holds no usable text, or the backend found no
// suggestion. Both buttons return to the keyboard. Layout ":/ui/NothingRiseView.ui"; accessible
// name "nothingRiseView".
class NothingRiseView final : public StatusPanelView {
    Q_OBJECT
public:
    explicit NothingRiseView(QWidget* parent = nullptr);

public Q_SLOTS:
    // The main button: showKeyboard() on the delegate.
    void didTapShowKeyboardSecond();

protected:
    void mainAction() override { didTapShowKeyboardSecond(); }
};

} // namespace lumetta
