/*
 * Shows a row of three equal-width flat buttons that hold the controller's current autocomplete
 * suggestions; tapping a button that has text passes that text to the action handler. The
 * constructor builds the buttons and connects each click. It also connects the context's changed
 * signal to refresh, then calls refresh once so the row is filled before the first change arrives.
 */
#include "platform/typing/AutocompleteToolbar.h"

#include "platform/typing/KeyboardActionHandler.h"
#include "platform/typing/KeyboardInputViewController.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace lumetta {

AutocompleteToolbar::AutocompleteToolbar(KeyboardInputViewController& controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(this);
        // The buttons never take focus, so tapping one leaves focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFlat(true);
        // An Ignored horizontal policy with stretch 1 gives the three buttons equal widths
        // whatever their text length.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        connect(button, &QPushButton::clicked, this, [this, button] {
            const QString suggestion = button->text();
            // An empty slot has no suggestion to apply, so a click on it does nothing.
            if (!suggestion.isEmpty())
                controller_.actionHandler().applySuggestion(suggestion);
        });
        row->addWidget(button, 1);
        buttons_.push_back(button);
    }
    // Each change of the context rewrites all three buttons.
    connect(&controller_.autocompleteContext(), &AutocompleteContext::changed, this,
        &AutocompleteToolbar::refresh);
    refresh();
}

std::vector<QPushButton*> AutocompleteToolbar::suggestionButtons() const
{
    std::vector<QPushButton*> shown;
    for (auto* b : buttons_) {
        if (!b->text().isEmpty())
            shown.push_back(b);
    }
    return shown;
}

void AutocompleteToolbar::refresh()
{
    const auto& suggestions = controller_.autocompleteContext().suggestions();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Slots past the last suggestion get empty text and are disabled, and suggestionButtons
        // leaves them out. For example, two suggestions fill buttons 0 and 1 and blank button 2.
        const QString text = i < suggestions.size() ? suggestions[i] : QString();
        buttons_[i]->setText(text);
        buttons_[i]->setAccessibleName(text);
        buttons_[i]->setEnabled(!text.isEmpty());
    }
}

} // namespace lumetta
