#pragma once

namespace lumetta::device {

// The device's state as its Settings app and status bar show it, for the one keyboard it hosts.
// Meanings are the device state's (platform/devicestate/SystemState.h): full access and "active"
// count only for an added keyboard; a missing or unreadable file reads as nothing added, no full
// access, the system keyboard, network on, light, badge 0.
struct SystemSnapshot {
    bool keyboardAdded = false;
    bool fullAccess = false;
    bool lumettaActive = false;
    bool airplane = false;
    bool dark = false;
    int badge = 0;
    bool operator==(const SystemSnapshot&) const = default;
};

} // namespace lumetta::device
