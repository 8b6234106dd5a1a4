#pragma once

#include "platform/typing/KeyboardInputViewController.h"

#include <QtPlugin>
#include <memory>

namespace lumetta {

// What a keyboard plugin (libLumettaKeys.so) exports: a maker of its controller. The host loads
// the plugin with QPluginLoader, casts the instance to this interface and makes one controller
// per appearance of the keyboard. The version is part of the interface id, so a plugin built
// against another version is refused at load instead of crashing.
class KeyboardControllerFactory {
public:
    virtual ~KeyboardControllerFactory() = default;
    virtual std::unique_ptr<KeyboardInputViewController> makeController(
        KeyboardInputViewController::Environment environment)
        = 0;
};

} // namespace lumetta

#define LumettaKeyboardControllerFactory_iid "app.lumetta.KeyboardControllerFactory/1.0"
Q_DECLARE_INTERFACE(lumetta::KeyboardControllerFactory, LumettaKeyboardControllerFactory_iid)
