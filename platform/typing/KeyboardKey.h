#pragma once

#include "platform/typing/KeyIcons.h"
#include "platform/typing/KeyboardLayout.h"

#include <QAbstractButton>
#include <optional>

namespace lumetta {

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

// The accessible name of a key with this action ("a", "shift", "nextLocale", "numbers", ...).
QString accessibleKeyName(const KeyboardAction& action, const QString& typedText);

} // namespace lumetta
