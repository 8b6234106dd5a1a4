#pragma once

#include "platform/runtime/NotificationCenter.h"

#include <filesystem>
#include <string>

namespace lumetta {

// Answers whether the keyboard extension is added in the device's settings, has full access, and
// is the keyboard in use, for every bundle identifier matching a pattern ("app.lumetta.*": `*`
// matches any run of characters, `?` one character).
//
// Every query reads the device state (SystemStateFile) afresh, so a screen that polls (or comes back to the
// foreground) sees changes made meanwhile; a missing or unreadable file answers false to all three.
// Main thread; cheap enough to call on each refresh.
class KeyboardStateContext {
public:
    // `center` is where hosts observe their own foreground notifications; the context itself needs
    // no refresh because it never caches.
    KeyboardStateContext(
        std::string bundleIdPattern, NotificationCenter& center, std::filesystem::path systemStateFile);
    // The device's own system.json (DeviceHome::current()).
    KeyboardStateContext(std::string bundleIdPattern, NotificationCenter& center);

    bool isKeyboardEnabled() const;
    bool isFullAccessEnabled() const;
    bool isKeyboardActive() const;

    const std::string& bundleIdPattern() const { return pattern_; }
    NotificationCenter& notificationCenter() const { return *center_; }

private:
    bool matches(const std::string& bundleId) const;

    std::string pattern_;
    NotificationCenter* center_;
    std::filesystem::path file_;
};

} // namespace lumetta
