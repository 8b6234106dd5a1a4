#pragma once

#include "keyboard/panels/StatusPanelView.h"

namespace lumetta {

// The failure panel: a backend request failed or the feature list came back empty. Both
// buttons return to the keyboard; the controller writes the description when it shows the panel.
// Layout ":/ui/SorryView.ui"; accessible name "sorryView".
class SorryView final : public StatusPanelView {
    Q_OBJECT
public:
    explicit SorryView(QWidget* parent = nullptr);

public Q_SLOTS:
    // The main button: showKeyboard() on the delegate.
    void didTapShowKeyboardSecond();

protected:
    void mainAction() override { didTapShowKeyboardSecond(); }
};

} // namespace lumetta
