/*
 * Maps the device-state record to and from its JSON object, and keeps the keyboard lists
 * consistent. Each member kind has a decode overload, which turns a file value into that kind or
 * into nothing when the value is of the wrong kind, and an encode overload that turns it back. A
 * tuple of key and member-pointer rows drives both fromJson and writeChanges through a fold over
 * std::apply, so both walk the same keys in the same order. "notifications" sits outside the table
 * because its text maps to a flag in a way no shared overload expresses. The keyboard helpers make
 * full access and the active choice count only for an added keyboard.
 */
#include "platform/devicestate/SystemState.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>

namespace lumetta {
namespace {

using nlohmann::json;

// How one kind of member is read from and written to the file. A member of the wrong kind reads
// as nothing (std::nullopt), so the record keeps its default.
std::optional<bool> decode(const json& value, const bool*)
{
    if (!value.is_boolean())
        return std::nullopt;
    return value.get<bool>();
}
json encode(bool value)
{
    return value;
}

std::optional<std::string> decode(const json& value, const std::string*)
{
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}
json encode(const std::string& value)
{
    return value;
}

std::optional<std::vector<std::string>> decode(const json& value, const std::vector<std::string>*)
{
    if (!value.is_array())
        return std::nullopt;
    std::vector<std::string> out;
    for (const json& item : value) {
        // Items that are not strings are dropped and the rest are kept, so ["a", 3, "b"] reads as
        // {"a", "b"}.
        if (item.is_string())
            out.push_back(item.get<std::string>());
    }
    return out;
}
json encode(const std::vector<std::string>& value)
{
    return value;
}

std::optional<int> decode(const json& value, const int*)
{
    // A float such as 3.5 is not an integer, so it reads as nothing and the record keeps badge 0.
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<std::int64_t>();
    // Negative values, and values above int's maximum such as 99999999999, also read as nothing
    // rather than being clamped or truncated.
    if (number < 0 || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}
json encode(int value)
{
    return value;
}

std::optional<Appearance> decode(const json& value, const Appearance*)
{
    if (!value.is_string())
        return std::nullopt;
    // Any string other than exactly "dark" reads as light, so "Dark" is light; only a value that
    // is not a string keeps the default.
    return value.get<std::string>() == "dark" ? Appearance::dark : Appearance::light;
}
json encode(Appearance value)
{
    return value == Appearance::dark ? "dark" : "light";
}

std::optional<TrackingAuthorizationStatus> decode(const json& value, const TrackingAuthorizationStatus*)
{
    if (!value.is_string())
        return std::nullopt;
    const std::string text = value.get<std::string>();
    // notDetermined is not in the loop because it is the fallback: unknown text such as "maybe"
    // yields notDetermined instead of nothing.
    for (auto status : { TrackingAuthorizationStatus::authorized, TrackingAuthorizationStatus::denied,
             TrackingAuthorizationStatus::restricted }) {
        if (text == rawValue(status))
            return status;
    }
    return TrackingAuthorizationStatus::notDetermined;
}
json encode(TrackingAuthorizationStatus value)
{
    // Writes the same raw text the decoder above compares against, so a written status reads back
    // as itself.
    return rawValue(value);
}

// One table row: the file key and a pointer to the record's field; T selects which decode and
// encode overloads the folds call.
template <class T> struct Member {
    const char* key;
    T SystemState::*field;
};

// Every member of the file but "notifications", a text read as a flag: only "granted" grants, and a
// refusal writes "denied".
constexpr auto members
    = std::make_tuple(Member<std::vector<std::string>> { "keyboards", &SystemState::keyboards },
        Member<std::vector<std::string>> { "fullAccess", &SystemState::fullAccess },
        Member<std::string> { "activeKeyboard", &SystemState::activeKeyboard },
        Member<bool> { "airplane", &SystemState::airplane },
        Member<Appearance> { "appearance", &SystemState::appearance },
        Member<int> { "badge", &SystemState::badge },
        Member<bool> { "recordFeedback", &SystemState::recordFeedback },
        Member<TrackingAuthorizationStatus> { "tracking", &SystemState::tracking });

constexpr const char* notificationsKey = "notifications";

bool contains(const std::vector<std::string>& list, std::string_view id)
{
    return std::ranges::find(list, id) != list.end();
}

void setPresent(std::vector<std::string>& list, const std::string& id, bool present)
{
    // Adding checks first, so the list never gains a duplicate; removing erases every copy of the
    // id.
    if (present && !contains(list, id))
        list.push_back(id);
    if (!present)
        std::erase(list, id);
}

} // namespace

std::string_view rawValue(TrackingAuthorizationStatus status)
{
    // Each enumerator returns inside the switch; the trailing return only covers a value outside
    // the enum.
    switch (status) {
    case TrackingAuthorizationStatus::notDetermined:
        return "notDetermined";
    case TrackingAuthorizationStatus::restricted:
        return "restricted";
    case TrackingAuthorizationStatus::denied:
        return "denied";
    case TrackingAuthorizationStatus::authorized:
        return "authorized";
    }
    return "notDetermined";
}

bool SystemState::isAdded(std::string_view bundleId) const
{
    return contains(keyboards, bundleId);
}

bool SystemState::hasFullAccess(std::string_view bundleId) const
{
    // The id must be in both lists, so a grant left in fullAccess after removal does not count.
    return isAdded(bundleId) && contains(fullAccess, bundleId);
}

bool SystemState::isActive(std::string_view bundleId) const
{
    return isAdded(bundleId) && activeKeyboard == bundleId;
}

void SystemState::setAdded(const std::string& bundleId, bool added)
{
    setPresent(keyboards, bundleId, added);
    // Adding touches only keyboards; only removal cascades to full access and the active choice.
    if (added)
        return;
    setPresent(fullAccess, bundleId, false);
    if (activeKeyboard == bundleId)
        activeKeyboard = std::string(systemKeyboard);
}

void SystemState::setFullAccess(const std::string& bundleId, bool granted)
{
    setPresent(fullAccess, bundleId, granted);
}

SystemState SystemState::fromJson(const json& file)
{
    SystemState state;
    // Any value that is not an object, such as the array [1, 2], yields the all-default record.
    if (!file.is_object())
        return state;
    std::apply(
        [&](const auto&... member) {
            (
                [&] {
                    const auto found = file.find(member.key);
                    // A missing key leaves that field at its initialiser.
                    if (found == file.end())
                        return;
                    // The pointer argument only selects the decode overload by the field's type;
                    // the field is assigned only when decoding succeeded, so a wrong kind keeps
                    // the default.
                    if (auto value = decode(*found, &(state.*member.field)))
                        state.*member.field = std::move(*value);
                }(),
                ...);
        },
        members);
    if (const auto found = file.find(notificationsKey); found != file.end())
        state.notificationsGranted = found->is_string() && found->get<std::string>() == "granted";
    return state;
}

void SystemState::writeChanges(const SystemState& before, json& file) const
{
    // A non-object is replaced by an empty object so the keys below can be assigned.
    if (!file.is_object())
        file = json::object();
    std::apply(
        [&](const auto&... member) {
            (
                [&] {
                    // Only fields that differ from `before` are written, so an untouched member
                    // keeps its original text: "Dark" reads as light but stays "Dark" unless
                    // appearance is changed.
                    if (this->*member.field != before.*member.field)
                        file[member.key] = encode(this->*member.field);
                }(),
                ...);
        },
        members);
    if (notificationsGranted != before.notificationsGranted)
        file[notificationsKey] = notificationsGranted ? "granted" : "denied";
}

} // namespace lumetta
