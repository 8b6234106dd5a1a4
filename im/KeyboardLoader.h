#pragma once

#include "platform/typing/KeyboardInputViewController.h"

#include <QPluginLoader>
#include <QString>
#include <memory>

namespace lumetta {

// Makes the keyboard's controller for each appearance. When the keyboard plugin is present
// (LUMETTA_KEYS_PLUGIN, else lumetta/libLumettaKeys.so under one of Qt's plugin folders, the
// build tree's plugins/ or the install prefix's plugin folder beside the host's bin/) its
// factory makes it; otherwise the toolkit's own typing keyboard with the standard toolbar.
// A plugin that fails to load or exports no factory is reported once on stderr, under the
// application's name, and skipped. Both the input-method plugin and the device link it.
class KeyboardLoader {
public:
    KeyboardLoader();
    ~KeyboardLoader();
    KeyboardLoader(const KeyboardLoader&) = delete;
    KeyboardLoader& operator=(const KeyboardLoader&) = delete;

    std::unique_ptr<KeyboardInputViewController> makeController();
    // The plugin file in use, empty with the built-in keyboard.
    QString pluginFile() const;

private:
    static QString findPlugin();
    static QString hostName();

    QPluginLoader loader_;
    bool loaded_ = false;
};

} // namespace lumetta
