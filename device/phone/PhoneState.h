#pragma once

namespace lumetta::device {

// What the phone shows of the device's state (system.json, read by the device's owner).
struct PhoneState {
    bool keyboardAdded = false;
    bool fullAccess = false;
    bool lumettaActive = false;
    bool airplane = false;
    bool dark = false;
    int badge = 0;
    bool operator==(const PhoneState&) const = default;
};

} // namespace lumetta::device
