#pragma once

#include "platform/devicestate/SystemState.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

namespace lumetta {

// Reads and writes the device state (SystemState.h has the layout) at one path, usually
// DeviceHome::systemState().
//
// read() never fails (see SystemState.h for what a missing or torn file reads as).
// update() holds an exclusive advisory lock on "<file>.lock" (flock, created 0600) while it reads
// the file, lets `change` edit the record and writes back only the members the change touched,
// through a temporary file renamed over the old one (0600): readers see the old or the new file,
// never half of one, and members the change did not touch (the record's or unknown ones) are kept
// as they were. It returns the record as written, or why the disk refused (the file is then as it
// was).
//
// Threads and processes: any, at once; writers serialise on the lock. A value; it holds no file
// open between calls.
class SystemStateFile {
public:
    explicit SystemStateFile(std::filesystem::path file)
        : file_(std::move(file))
    {
    }

    SystemState read() const;
    std::expected<SystemState, std::string> update(
        const std::function<void(SystemState& state)>& change) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace lumetta
