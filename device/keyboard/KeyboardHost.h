#pragma once

#include "platform/typing/KeyboardInputViewController.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

namespace lumetta {
class KeyboardLoader;
}

namespace lumetta::device {

// Which keyboard the device shows: Lumetta's (from the LumettaKeys plugin) when it is added and
// active, otherwise the device's own typing keyboard.
struct KeyboardChoice {
    bool lumettaAdded = false;
    bool lumettaActive = false;
    bool operator==(const KeyboardChoice&) const = default;
};

// The phone's text system for its own widgets: when a text field inside `phone` gains focus (any
// widget answering Qt::ImEnabled: QLineEdit, QTextEdit, QPlainTextEdit, ...), the chosen keyboard
// appears in `dock` with a QtTextDocumentProxy over that field; moving to another field hands the
// same keyboard the new field; focus leaving text fields (or the field hiding) dismisses it. Each
// appearance gets a new controller, so the keyboard reads system.json (appearance, full access)
// anew. Follows QApplication::focusChanged, so it needs no input context.
//
// The dock is a plain widget the phone lays out at its bottom (shown only while the keyboard is);
// the keyboard's view fills it. Changes to the field's text, cursor or selection reach the
// controller through textDidChange() (the keyboard's own edits too, as on the phone: it only
// refreshes the word suggestions).
//
// The globe key asks onSwitchKeyboard(lumettaActive) for the other keyboard (Lumetta from the
// system keyboard when Lumetta is added; the system keyboard from Lumetta); the owner records
// the choice and calls setChoice back. Without a handler the host switches by itself.
//
// Main thread only. `phone` and `dock` must outlive the host. A controller replaced while one of
// its keys is clicking is deleted once control returns to the event loop.
class KeyboardHost final : public QObject {
    Q_OBJECT
public:
    KeyboardHost(QWidget* phone, QWidget* dock,
        KeyboardInputViewController::Environment environment
        = KeyboardInputViewController::Environment::current(),
        QObject* parent = nullptr);
    ~KeyboardHost() override;

    // Changing the choice while shown re-hosts at once.
    void setChoice(KeyboardChoice choice);
    KeyboardChoice choice() const { return choice_; }
    // The device's appearance changed: a shown keyboard is presented again to read it.
    void setAppearance(bool dark);

    // Gives `field` focus (activating its window, which offscreen platforms do not do by
    // themselves) and shows the keyboard over it.
    void focus(QWidget* field);
    // Dismisses the keyboard (the field keeps its focus).
    void hide();

    bool isShown() const { return controller_ != nullptr; }
    // The shown keyboard's controller and root view, and the field it types into; null when hidden.
    KeyboardInputViewController* controller() const { return controller_.get(); }
    QWidget* keyboardView() const;
    QWidget* field() const { return field_; }
    // The plugin file in use ("" with the built-in keyboard in place of Lumetta's).
    QString lumettaPluginFile() const;

    std::function<void(bool lumettaActive)> onSwitchKeyboard;

Q_SIGNALS:
    // The keyboard appeared, was re-hosted or went away.
    void keyboardChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptsText(QWidget* widget) const;
    void focusChanged(QWidget* old, QWidget* now);
    void appear(QWidget* field);
    void rehost();
    void release();
    void follow(QWidget* field);
    void switchKeyboard();
    bool lumettaShown() const { return choice_.lumettaAdded && choice_.lumettaActive; }
    Q_SLOT void fieldChanged();

    QPointer<QWidget> phone_;
    QPointer<QWidget> dock_;
    KeyboardInputViewController::Environment environment_;
    std::unique_ptr<KeyboardLoader> loader_;
    std::unique_ptr<KeyboardInputViewController> controller_;
    QPointer<QWidget> field_;
    std::vector<QMetaObject::Connection> fieldConnections_;
    KeyboardChoice choice_;
    bool dark_ = false;
};

} // namespace lumetta::device
