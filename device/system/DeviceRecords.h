#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta::device {

// What the device recorded of its programs, read afresh from the device home on each call:
//   "prompts"  every "prompt" line of Analytics/<app>.jsonl, then of Analytics/<keyboard>.jsonl
//              (DevicePrompts writes them), in file order;
//   "reviews"  the prompts named "review";
//   "haptics"  every "haptics" line: the application's taps (its Analytics file, HapticsManager),
//              then the keyboard's key presses (Feedback/<keyboard>.jsonl.1, then .jsonl;
//              FeedbackRecorder).
// Each record is {"name": ..., "parameters": {...}, "time": "...", "from": "<bundle id>"} ("time"
// only when the line has one). Missing files are empty; lines that are not JSON objects (a line
// torn by a full disk) are skipped. Any thread.
class DeviceRecords {
public:
    DeviceRecords(std::filesystem::path home, std::string appBundleId, std::string keyboardBundleId);
    // The device home and bundle identifiers of DeploymentSettings::current().
    static DeviceRecords current();

    // An unknown kind is an error that lists the kinds.
    std::expected<nlohmann::json, std::string> records(std::string_view kind) const;

    static const std::vector<std::string_view>& kinds();

    // The record a prompt or haptics line becomes, or null for another kind of line.
    static nlohmann::json recordOf(
        const nlohmann::json& line, std::string_view client, std::string_view from);

private:
    nlohmann::json read(
        const std::filesystem::path& file, std::string_view client, std::string_view from) const;

    std::filesystem::path home_;
    std::string app_;
    std::string keyboard_;
};

} // namespace lumetta::device
