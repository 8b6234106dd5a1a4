#pragma once

#include "platform/analytics/CollectorUploader.h"

#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace lumetta {

// Objects that keep their members in insertion order: event parameters are written in the
// order the caller gave them.
using OrderedJson = nlohmann::ordered_json;

// One line of an event file:
//   {"time":"2026-01-02T03:04:05.678Z","client":"analytics","name":"k3s9fa","parameters":{...}}
// `client` is "analytics", "attribution", "haptics" or "sound"; lifecycle lines use names that no event
// token can have ("configured", "launched", at least seven characters).
struct EventRecord {
    std::string client;
    std::string name;
    OrderedJson parameters = OrderedJson::object();

    OrderedJson toJson(std::chrono::system_clock::time_point time) const;
};

// Appends event records as JSON lines to one file (created with its folder on first use), and
// hands each to a collector uploader when one is given.
//
// Each record is one write(2) on a descriptor opened with O_APPEND, so lines from any number of
// threads and processes never interleave. Safe from any thread.
class EventLog {
public:
    explicit EventLog(std::filesystem::path file, std::shared_ptr<CollectorUploader> uploader = nullptr);

    // Fails (and writes nothing) when the file cannot be opened or the disk refuses the line.
    std::expected<void, std::string> append(const EventRecord& record) const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::shared_ptr<CollectorUploader> uploader_;
};

// For clients whose callers hear of no failure: says once per process, on stderr, that events
// are being lost.
void reportEventLogFailure(const std::string& error);

} // namespace lumetta
