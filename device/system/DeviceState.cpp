#include "device/system/DeviceState.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/config/PrivateFiles.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace lumetta::device {
namespace {

using nlohmann::json;

bool listHas(const json& state, const char* key, const std::string& id)
{
    auto it = state.find(key);
    if (it == state.end() || !it->is_array())
        return false;
    return std::ranges::any_of(
        *it, [&](const json& item) { return item.is_string() && item.get<std::string>() == id; });
}

void listSet(json& state, const char* key, const std::string& id, bool present)
{
    json& list = state[key];
    if (!list.is_array())
        list = json::array();
    const auto same = [&](const json& item) { return item.is_string() && item.get<std::string>() == id; };
    if (present) {
        if (std::ranges::none_of(list, same))
            list.push_back(id);
    } else {
        list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
    }
}

std::string stringMember(const json& state, const char* key, std::string fallback)
{
    auto it = state.find(key);
    return it != state.end() && it->is_string() ? it->get<std::string>() : fallback;
}

struct Member {
    std::string_view name;
    bool boolean; // else one of `values`
    std::array<std::string_view, 2> values;
};

constexpr std::array<Member, 5> members { {
    { "keyboardAdded", true, {} },
    { "fullAccess", true, {} },
    { "activeKeyboard", false, { "lumetta", "system" } },
    { "airplane", true, {} },
    { "appearance", false, { "light", "dark" } },
} };

std::expected<void, std::string> validate(const json& set)
{
    if (!set.is_object())
        return std::unexpected(std::string("system set: expected an object"));
    for (const auto& [name, value] : set.items()) {
        auto member = std::ranges::find(members, std::string_view(name), &Member::name);
        if (member == members.end()) {
            std::string known;
            for (const Member& m : members)
                known += (known.empty() ? "" : ", ") + std::string(m.name);
            return std::unexpected("system set: unknown member \"" + name + "\" (known: " + known + ")");
        }
        if (member->boolean && !value.is_boolean())
            return std::unexpected("system set: \"" + name + "\" must be true or false");
        if (!member->boolean
            && (!value.is_string()
                || std::ranges::find(member->values, value.get<std::string>()) == member->values.end()))
            return std::unexpected("system set: \"" + name + "\" must be \"" + std::string(member->values[0])
                + "\" or \"" + std::string(member->values[1]) + "\"");
    }
    return {};
}

} // namespace

SystemSnapshot snapshotOf(const json& state, const std::string& id)
{
    SystemSnapshot snapshot;
    if (!state.is_object())
        return snapshot;
    snapshot.keyboardAdded = listHas(state, "keyboards", id);
    snapshot.fullAccess = snapshot.keyboardAdded && listHas(state, "fullAccess", id);
    snapshot.lumettaActive = snapshot.keyboardAdded && stringMember(state, "activeKeyboard", "system") == id;
    if (auto it = state.find("airplane"); it != state.end() && it->is_boolean())
        snapshot.airplane = it->get<bool>();
    snapshot.dark = stringMember(state, "appearance", "light") == "dark";
    if (auto it = state.find("badge"); it != state.end() && it->is_number_integer()) {
        const auto badge = it->get<std::int64_t>();
        if (badge >= 0 && badge <= std::numeric_limits<int>::max())
            snapshot.badge = static_cast<int>(badge);
    }
    return snapshot;
}

DeviceState::DeviceState(QObject* parent)
    : DeviceState(DeviceHome::current().systemState(), DeploymentSettings::current().keyboardBundleId, parent)
{
}

DeviceState::DeviceState(std::filesystem::path systemState, std::string keyboardBundleId, QObject* parent)
    : QObject(parent)
    , state_(std::move(systemState))
    , keyboardBundleId_(std::move(keyboardBundleId))
{
    const auto folder = state_.file().parent_path();
    (void)createPrivateDirectories(folder);
    // The folder sees a writer's rename; the file itself sees a rewrite in place.
    watcher_.addPath(QString::fromStdString(folder.string()));
    if (std::filesystem::exists(state_.file()))
        watcher_.addPath(QString::fromStdString(state_.file().string()));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { recheck(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { recheck(); });
    last_ = read();
}

SystemSnapshot DeviceState::read() const
{
    return snapshotOf(state_.read(), keyboardBundleId_);
}

std::expected<void, std::string> DeviceState::apply(const json& set)
{
    if (auto valid = validate(set); !valid)
        return valid;
    // A keyboard that is not added can be neither granted nor chosen.
    const bool added
        = set.contains("keyboardAdded") ? set["keyboardAdded"].get<bool>() : read().keyboardAdded;
    if (!added && set.value("fullAccess", false))
        return std::unexpected(
            "system set: \"fullAccess\" needs the keyboard " + keyboardBundleId_ + " added");
    if (!added && set.value("activeKeyboard", "") == "lumetta")
        return std::unexpected(
            "system set: \"activeKeyboard\" needs the keyboard " + keyboardBundleId_ + " added");

    const std::string& id = keyboardBundleId_;
    auto written = state_.update([&](json& state) {
        if (auto it = set.find("keyboardAdded"); it != set.end()) {
            listSet(state, "keyboards", id, it->get<bool>());
            if (!it->get<bool>()) {
                listSet(state, "fullAccess", id, false);
                if (stringMember(state, "activeKeyboard", "system") == id)
                    state["activeKeyboard"] = "system";
            }
        }
        if (auto it = set.find("fullAccess"); it != set.end())
            listSet(state, "fullAccess", id, it->get<bool>());
        if (auto it = set.find("activeKeyboard"); it != set.end())
            state["activeKeyboard"] = it->get<std::string>() == "lumetta" ? id : std::string("system");
        if (auto it = set.find("airplane"); it != set.end())
            state["airplane"] = it->get<bool>();
        if (auto it = set.find("appearance"); it != set.end())
            state["appearance"] = it->get<std::string>();
    });
    recheck();
    return written;
}

std::expected<void, std::string> DeviceState::setKeyboardAdded(bool added)
{
    return apply(json { { "keyboardAdded", added } });
}

std::expected<void, std::string> DeviceState::setFullAccess(bool granted)
{
    return apply(json { { "fullAccess", granted } });
}

std::expected<void, std::string> DeviceState::setLumettaActive(bool active)
{
    return apply(json { { "activeKeyboard", active ? "lumetta" : "system" } });
}

std::expected<void, std::string> DeviceState::setAirplane(bool on)
{
    return apply(json { { "airplane", on } });
}

std::expected<void, std::string> DeviceState::setDark(bool dark)
{
    return apply(json { { "appearance", dark ? "dark" : "light" } });
}

std::expected<void, std::string> DeviceState::setRecordFeedback(bool record)
{
    auto written = state_.update([record](json& state) { state["recordFeedback"] = record; });
    recheck();
    return written;
}

void DeviceState::recheck()
{
    // A renamed-in file is a new one: watch whatever the name holds now, then read it.
    const QString file = QString::fromStdString(state_.file().string());
    watcher_.removePath(file);
    if (std::filesystem::exists(state_.file()))
        watcher_.addPath(file);
    const SystemSnapshot now = read();
    if (now == last_)
        return;
    last_ = now;
    Q_EMIT changed(now);
}

} // namespace lumetta::device
