/*
 * Reads the device home's JSON-lines files for one kind of record and returns them as a single
 * JSON array. records() picks the files and their order by kind, read() turns each line of one
 * file into a record through recordOf(), and the constructor only stores the home and two bundle
 * identifiers, so every call reads the disk afresh.
 */
#include "device/system/DeviceRecords.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"

#include <fstream>

namespace lumetta::device {

using nlohmann::json;

DeviceRecords::DeviceRecords(
    std::filesystem::path home, std::string appBundleId, std::string keyboardBundleId)
    : home_(std::move(home))
    , app_(std::move(appBundleId))
    , keyboard_(std::move(keyboardBundleId))
{
}

DeviceRecords DeviceRecords::current()
{
    const auto& deployment = DeploymentSettings::current();
    return DeviceRecords(deployment.deviceHome, deployment.appBundleId, deployment.keyboardBundleId);
}

const std::vector<std::string_view>& DeviceRecords::kinds()
{
    static const std::vector<std::string_view> names { "prompts", "reviews", "haptics" };
    return names;
}

// A line counts only when its "client" string equals `client` and it has a "name" string; a
// missing or non-object "parameters" becomes {}, so {"client":"prompt","name":"review"} read with
// from "a.b" gives {"name":"review","parameters":{},"from":"a.b"}.
json DeviceRecords::recordOf(const json& line, std::string_view client, std::string_view from)
{
    if (!line.is_object())
        return nullptr;
    auto lineClient = line.find("client");
    auto name = line.find("name");
    if (lineClient == line.end() || !lineClient->is_string() || lineClient->get<std::string>() != client
        || name == line.end() || !name->is_string())
        return nullptr;
    json record = json::object();
    record["name"] = *name;
    auto parameters = line.find("parameters");
    record["parameters"] = parameters != line.end() && parameters->is_object() ? *parameters : json::object();
    if (auto time = line.find("time"); time != line.end() && time->is_string())
        record["time"] = *time;
    record["from"] = std::string(from);
    return record;
}

json DeviceRecords::read(
    const std::filesystem::path& file, std::string_view client, std::string_view from) const
{
    json out = json::array();
    // A file that cannot be opened makes the first getline fail, so the result is an empty array,
    // not an error.
    std::ifstream in(file, std::ios::binary);
    std::string text;
    while (std::getline(in, text)) {
        // Parsing without exceptions yields a discarded value for a torn line, which recordOf
        // turns into null, so the line is dropped.
        json record = recordOf(json::parse(text, nullptr, /*allow_exceptions=*/false), client, from);
        if (!record.is_null())
            out.push_back(std::move(record));
    }
    return out;
}

std::expected<json, std::string> DeviceRecords::records(std::string_view kind) const
{
    const DeviceHome home(home_);
    json out = json::array();
    const auto append = [&out](json part) {
        for (json& record : part)
            out.push_back(std::move(record));
    };
    if (kind == "prompts" || kind == "reviews") {
        append(read(home.analyticsFile(app_), "prompt", app_));
        append(read(home.analyticsFile(keyboard_), "prompt", keyboard_));
        if (kind == "reviews") {
            json reviews = json::array();
            for (json& record : out) {
                if (record["name"] == "review")
                    reviews.push_back(std::move(record));
            }
            return reviews;
        }
        return out;
    }
    if (kind == "haptics") {
        append(read(home.analyticsFile(app_), "haptics", app_));
        // The path with ".1" appended is read before the plain feedback file, so its lines come
        // first among the keyboard's.
        auto rotated = home.feedbackFile(keyboard_);
        rotated += ".1";
        append(read(rotated, "haptics", keyboard_));
        append(read(home.feedbackFile(keyboard_), "haptics", keyboard_));
        return out;
    }
    std::string known;
    // Builds "prompts, reviews, haptics" from kinds(), so the message follows that list.
    for (std::string_view name : kinds())
        known += (known.empty() ? "" : ", ") + std::string(name);
    return std::unexpected("unknown records kind \"" + std::string(kind) + "\" (kinds: " + known + ")");
}

} // namespace lumetta::device
