#pragma once

#include "platform/keyboardkit/KeyboardLayout.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>
class QPushButton;
class QVBoxLayout;

namespace lumetta {

class KeyboardInputViewController;
class KeyboardActionHandler;

// One key. Never takes focus, so the host field keeps it; its accessible name says what it does
// (the character it types, or shift, backspace, space, return, nextKeyboard, nextLocale, numbers,
// symbols, letters).
class KeyboardKey final : public QAbstractButton {
    Q_OBJECT
public:
    KeyboardKey(KeyboardLayoutItem item, QString title, QWidget* parent);
    const KeyboardLayoutItem& item() const { return item_; }
    QSize sizeHint() const override { return { 32, 42 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyboardLayoutItem item_;
};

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

// The system keyboard: a toolbar slot above the keys of the controller's current layout. Keys are
// rebuilt whenever the keyboard context changes (type, case, locale). The toolbar is whatever the
// builder makes (by default the standard autocomplete toolbar); it is built at construction and
// again on rebuildToolbar(). Main thread.
class SystemKeyboardView final : public QWidget {
    Q_OBJECT
public:
    using ToolbarBuilder = std::function<QWidget*(SystemKeyboardView&)>;

    explicit SystemKeyboardView(
        KeyboardInputViewController& controller, ToolbarBuilder toolbar = {}, QWidget* parent = nullptr);
    ~SystemKeyboardView() override;

    KeyboardInputViewController& controller() const { return controller_; }

    // A new standard autocomplete toolbar for this keyboard (for toolbars that embed it).
    AutocompleteToolbar* makeStandardAutocompleteToolbar();
    void rebuildToolbar();
    QWidget* toolbar() const { return toolbar_; }

    // The keys shown now, row by row.
    const std::vector<KeyboardKey*>& keys() const { return keys_; }
    // The first key with this accessible name, or null.
    KeyboardKey* key(const QString& accessibleName) const;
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
    QWidget* toolbar_ = nullptr;
    QWidget* keyArea_ = nullptr;
    KeyboardLayout layout_;
    std::vector<KeyboardKey*> keys_;
    QPointer<QMenu> localeMenu_;
};

// The accessible name of a key with this action ("a", "shift", "nextLocale", "numbers", ...).
QString accessibleKeyName(const KeyboardAction& action, const QString& typedText);

} // namespace lumetta
