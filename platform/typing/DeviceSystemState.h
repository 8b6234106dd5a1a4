#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumetta {

// The device's state file (system.json in the device home), as the keyboard toolkit reads it:
//   {"keyboards": [...], "fullAccess": [...], "activeKeyboard": "<bundle id>" | "system",
//    "airplane": false, "appearance": "light" | "dark", "badge": 0}
// A missing or unreadable file, or a member of the wrong kind, reads as its default: nothing added,
// no full access, the system keyboard, network on, light.
struct DeviceSystemState {
    std::vector<std::string> keyboards;
    std::vector<std::string> fullAccess;
    std::string activeKeyboard = "system";
    bool airplane = false;
    bool darkAppearance = false;

    // Reads the file afresh; never fails.
    static DeviceSystemState read(const std::filesystem::path& file);
};

} // namespace lumetta
