#pragma once

#include <QString>
#include <QWidget>
#include <expected>
#include <functional>
#include <string>

namespace lumetta::device {

class KeyboardHost;

// Types text on a shown keyboard key by key, the way automation or a screen reader does: each
// key is found by its accessible name in the accessibility tree of the keyboard's view and
// pressed with the tree's press action (the key clicks at once, as if tapped; a button with Qt's
// own interface clicks on a timer a moment later, and this waits for that click up to two seconds
// of real time, an event wait, not a sleep).
//
// Key names are the toolkit's: the character a key types in the current case ("h", "H", "4",
// ","), "shift", "space", "return" (for "\n"), and the layer keys "numbers", "symbols",
// "letters". A character missing from the shown layer is looked for on the others (the letters
// go to numbers, numbers to symbols, symbols back to letters), and shift is pressed only when a
// letter's case differs from the keys' current case. It works on the device's keyboard and on
// Lumetta's alike (the same toolkit views).
//
// Before typing anything, every layer is visited once: a character no layer has is an error
// and nothing is typed. What still may change the text: the keyboard's autocorrection, which at
// a space replaces a misspelt word made only of letters (two or more) with the dictionary's first
// suggestion; words spelt correctly, numbers and punctuation stay as typed.
//
// Main thread only; the keyboard's view may be replaced between calls (it is asked for anew).
class KeyTyper {
public:
    using KeyboardViewSource = std::function<QWidget*()>;

    explicit KeyTyper(KeyboardViewSource keyboardView);
    explicit KeyTyper(const KeyboardHost& host);

    std::expected<void, std::string> type(const QString& text);
    // Presses the visible key with this accessible name once.
    std::expected<void, std::string> press(const QString& keyName);

    // The accessible name of the key that types `character` ("space", "return", or itself).
    static QString keyNameFor(QChar character);

private:
    QWidget* keyboard() const;
    bool hasKey(const QString& name) const;
    std::expected<void, std::string> typeCharacter(const QString& name);
    std::expected<void, std::string> nextLayer();
    std::expected<void, std::string> checkTypeable(const QString& text);

    KeyboardViewSource keyboardView_;
};

} // namespace lumetta::device
