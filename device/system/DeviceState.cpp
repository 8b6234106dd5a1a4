/*
 * Validates and writes the system state file for one keyboard bundle id and reports, through
 * changed(), each time the shown snapshot differs. Every setter ends in one locked update of the
 * file followed by recheck(), which rereads the file, compares with the last emitted snapshot and
 * emits only on a difference; the file watcher calls the same recheck() for writes of other
 * processes.
 */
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

// Either a boolean, or a string that must equal one of exactly two `values`; for booleans the
// values are empty and never read.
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

// The first problem found is returned and nothing is written. For {"appearance": "dim"} the
// message is "system set: \"appearance\" must be \"light\" or \"dark\"". An empty object passes.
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

// recordFeedback is not carried into the snapshot, so a change of it alone never makes recheck()
// emit.
SystemSnapshot snapshotOf(const SystemState& state, const std::string& id)
{
    return SystemSnapshot { .keyboardAdded = state.isAdded(id),
        .fullAccess = state.hasFullAccess(id),
        .lumettaActive = state.isActive(id),
        .airplane = state.airplane,
        .dark = state.appearance == Appearance::dark,
        .badge = state.badge };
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
    (void)createPrivateDirectories(state_.file().parent_path());
    // When the file cannot be watched, watcher_ and notifier_ stay empty and only this object's
    // own writes lead to changed().
    if (auto watching = SystemStateWatcher::open(state_.file())) {
        watcher_ = std::move(*watching);
        notifier_ = std::make_unique<QSocketNotifier>(watcher_->fd(), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
            if (watcher_->takeChange())
                recheck();
        });
    }
    // Seeding last_ means the first recheck() emits only for a real change since construction.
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
    // keyboardAdded is applied first inside the single update, so a set that adds the keyboard and
    // also grants or activates it lands in that order.
    auto written = state_.update([&](SystemState& state) {
        if (auto it = set.find("keyboardAdded"); it != set.end())
            state.setAdded(id, it->get<bool>());
        if (auto it = set.find("fullAccess"); it != set.end())
            state.setFullAccess(id, it->get<bool>());
        if (auto it = set.find("activeKeyboard"); it != set.end())
            state.activeKeyboard
                = it->get<std::string>() == "lumetta" ? id : std::string(SystemState::systemKeyboard);
        if (auto it = set.find("airplane"); it != set.end())
            state.airplane = it->get<bool>();
        if (auto it = set.find("appearance"); it != set.end())
            state.appearance = it->get<std::string>() == "dark" ? Appearance::dark : Appearance::light;
    });
    // Runs whether or not the write succeeded, so whatever the file now holds is emitted before
    // the result is returned.
    recheck();
    if (!written)
        return std::unexpected(written.error());
    return {};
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
    // Bypasses apply(): recordFeedback is not a member the "system" set accepts, so no validation
    // or added-keyboard rule applies.
    auto written = state_.update([record](SystemState& state) { state.recordFeedback = record; });
    recheck();
    if (!written)
        return std::unexpected(written.error());
    return {};
}

void DeviceState::recheck()
{
    const SystemSnapshot now = read();
    if (now == last_)
        return;
    last_ = now;
    Q_EMIT changed(now);
}

} // namespace lumetta::device
