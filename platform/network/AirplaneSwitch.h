#pragma once

#include <filesystem>

namespace lumetta {

// The device's airplane switch: member "airplane" of the device's system state file
// (DeviceHome::systemState()). Only a readable file whose "airplane" is the boolean true turns
// it on; a missing, unreadable or malformed file, or any other value, means off.
// Reads the file afresh on every call; safe from any thread.
bool isAirplaneModeOn(const std::filesystem::path& systemState);

} // namespace lumetta
