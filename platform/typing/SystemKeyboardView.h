#pragma once

#include "platform/typing/AutocompleteToolbar.h"
#include "platform/typing/KeyboardKey.h"
#include "platform/typing/KeyboardLayout.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace lumetta {

class KeyboardInputViewController;
class EmojiKeyboard;

// How a SystemKeyboardView is built.
struct SystemKeyboardViewOptions {
    bool standardEmojiKeyboard = true; // the emoji key and the standard emoji keyboard
};

// The system keyboard: a toolbar slot above the keys of the controller's current layout. Keys are
// rebuilt whenever the keyboard context changes (type, case, locale). The toolbar is whatever the
// builder makes (by default the standard autocomplete toolbar); it is built at construction and
// again on rebuildToolbar().
//
// With the standard emoji keyboard (on unless the options turn it off) the letters' bottom row
// gets an emoji key (accessible name "emojis") right after the numbers key; it switches the
// context to KeyboardType::emojis, and the view then shows its EmojiKeyboard in place of the keys
// (the toolbar stays) until the letters key switches back. Main thread.
class SystemKeyboardView final : public QWidget {
    Q_OBJECT
public:
    using ToolbarBuilder = std::function<QWidget*(SystemKeyboardView&)>;

    using Options = SystemKeyboardViewOptions;

    explicit SystemKeyboardView(KeyboardInputViewController& controller, ToolbarBuilder toolbar = {},
        Options options = {}, QWidget* parent = nullptr);
    ~SystemKeyboardView() override;

    KeyboardInputViewController& controller() const { return controller_; }

    // A new standard autocomplete toolbar for this keyboard (for toolbars that embed it).
    AutocompleteToolbar* makeStandardAutocompleteToolbar();
    void rebuildToolbar();
    QWidget* toolbar() const { return toolbar_; }

    const Options& options() const { return options_; }

    // The keys of the layout shown now, row by row (none while the emoji keyboard is shown).
    const std::vector<KeyboardKey*>& keys() const { return keys_; }
    // The first key shown with this accessible name (the emoji keyboard's letters and backspace
    // keys while it is shown), or null.
    KeyboardKey* key(const QString& accessibleName) const;
    // The emoji keyboard; made the first time it is shown, null before (and without the option).
    EmojiKeyboard* emojiKeyboard() const { return emojiKeyboard_; }
    // The language menu while it is open.
    QMenu* localeMenu() const { return localeMenu_; }

    QSize sizeHint() const override;

    static constexpr int rowHeight = 42;
    static constexpr int rowSpacing = 11;
    static constexpr int keySpacing = 6;
    static constexpr int toolbarHeight = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildKeys();
    void layoutKeys();
    void showLocaleMenu();
    QString title(const KeyboardLayoutItem& item) const;

    KeyboardInputViewController& controller_;
    ToolbarBuilder toolbarBuilder_;
    Options options_;
    QWidget* toolbar_ = nullptr;
    QWidget* keyArea_ = nullptr;
    EmojiKeyboard* emojiKeyboard_ = nullptr;
    KeyboardLayout layout_;
    std::vector<KeyboardKey*> keys_;
    QPointer<QMenu> localeMenu_;
};

} // namespace lumetta
