#pragma once

#include "platform/keyboardkit/KeyIcons.h"
#include "platform/keyboardkit/KeyboardLayout.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>
class QPushButton;
class QVBoxLayout;

namespace lumetta {

class KeyboardInputViewController;
class KeyboardActionHandler;
class EmojiKeyboard;

// One key. Never takes focus, so the host field keeps it; its accessible name says what it does
// (the character it types, or shift, backspace, space, return, nextKeyboard, nextLocale, numbers,
// symbols, letters, emojis). Keys with an icon draw it in their text colour instead of the title.
class KeyboardKey final : public QAbstractButton {
    Q_OBJECT
public:
    KeyboardKey(KeyboardLayoutItem item, QString title, QWidget* parent);
    const KeyboardLayoutItem& item() const { return item_; }
    QSize sizeHint() const override { return { 32, 42 }; }

    std::optional<KeyIcon> keyIcon() const { return keyIcon_; }
    void setKeyIcon(std::optional<KeyIcon> icon);
    static constexpr int iconSize = 23;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyboardLayoutItem item_;
    std::optional<KeyIcon> keyIcon_;
};

// The icon a key with this action shows in this case (globe, shift in its three states, backspace,
// the emoji keyboard's smiley); nullopt for keys that show a title.
std::optional<KeyIcon> keyIconFor(const KeyboardAction& action, KeyboardCase keyboardCase);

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

// The accessible name of a key with this action ("a", "shift", "nextLocale", "numbers", ...).
QString accessibleKeyName(const KeyboardAction& action, const QString& typedText);

} // namespace lumetta
