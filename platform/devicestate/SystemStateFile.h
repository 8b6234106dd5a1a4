#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta {

// Reads and rewrites the device's state file (system.json) as one JSON object.
//
// read() never fails: a missing, unreadable or malformed file reads as an empty object.
// update() holds an exclusive advisory lock on "<file>.lock" (flock, created 0600) while it reads
// the object, lets `change` edit it and writes it back through a temporary file renamed over the
// old one (0600), so readers see the old or the new file, never half of one, and members the
// change does not touch are kept. Any thread or process; writers serialise on the lock.
class SystemStateFile {
public:
    explicit SystemStateFile(std::filesystem::path file)
        : file_(std::move(file))
    {
    }

    nlohmann::json read() const;
    std::expected<void, std::string> update(const std::function<void(nlohmann::json& state)>& change) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

} // namespace lumetta
