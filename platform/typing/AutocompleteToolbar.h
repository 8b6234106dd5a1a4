#pragma once

#include <QWidget>
#include <vector>
class QPushButton;

namespace lumetta {

class KeyboardInputViewController;

// The standard autocomplete toolbar: up to three word suggestions for the word being typed;
// tapping one replaces the word. Follows the controller's autocomplete context.
class AutocompleteToolbar final : public QWidget {
    Q_OBJECT
public:
    explicit AutocompleteToolbar(KeyboardInputViewController& controller, QWidget* parent = nullptr);
    // The suggestion buttons currently shown, in order.
    std::vector<QPushButton*> suggestionButtons() const;

private:
    void refresh();

    KeyboardInputViewController& controller_;
    std::vector<QPushButton*> buttons_;
};

} // namespace lumetta
