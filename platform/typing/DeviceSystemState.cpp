/*
 * Reads the device's JSON state file into a DeviceSystemState. It starts from the struct's
 * defaults and overwrites only the members that are present with the right JSON kind. A file that
 * cannot be opened, or text that is not a JSON object, returns the defaults untouched.
 */
#include "platform/typing/DeviceSystemState.h"

#include "platform/json/Json.h"

#include <fstream>
#include <sstream>

namespace lumetta {
namespace {

// Collects the string items of an array member and skips items of any other kind. A missing or
// non-array member gives an empty list.
std::vector<std::string> stringList(const Json& json, const char* key)
{
    std::vector<std::string> out;
    auto it = json.find(key);
    if (it == json.end() || !it->is_array())
        return out;
    for (const Json& item : *it) {
        if (item.is_string())
            out.push_back(item.get<std::string>());
    }
    return out;
}

} // namespace

DeviceSystemState DeviceSystemState::read(const std::filesystem::path& file)
{
    DeviceSystemState state;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return state;
    std::stringstream text;
    text << in.rdbuf();
    // Parsing failure and a non-object top level are treated alike: both return the defaults.
    auto parsed = parseJson(text.str());
    if (!parsed || !parsed->is_object())
        return state;
    const Json& json = *parsed;
    state.keyboards = stringList(json, "keyboards");
    state.fullAccess = stringList(json, "fullAccess");
    if (auto it = json.find("activeKeyboard"); it != json.end() && it->is_string())
        state.activeKeyboard = it->get<std::string>();
    if (auto it = json.find("airplane"); it != json.end() && it->is_boolean())
        state.airplane = it->get<bool>();
    // Any appearance string other than exactly "dark" reads as light.
    if (auto it = json.find("appearance"); it != json.end() && it->is_string())
        state.darkAppearance = it->get<std::string>() == "dark";
    return state;
}

} // namespace lumetta
