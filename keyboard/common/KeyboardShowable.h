#pragma once

#include "platform/ui/WeakDelegate.h"

#include <QObject>

namespace lumetta {

// What a panel asks of its host: return the user to the typing keyboard. The keyboard
// controller implements it; panels hold it weakly (WeakDelegate::fromObject) and call it from the main
// thread.
class KeyboardShowable {
public:
    virtual ~KeyboardShowable() = default;
    virtual void showKeyboard() = 0;
};

} // namespace lumetta

#define LumettaKeyboardShowable_iid "app.lumetta.KeyboardShowable"
Q_DECLARE_INTERFACE(lumetta::KeyboardShowable, LumettaKeyboardShowable_iid)
