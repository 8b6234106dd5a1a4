/*
 * Copies the file's bytes into a string through its stream buffer and hands them to parseJson. A
 * missing file, a parse failure, a non-object, or any member value other than boolean true each
 * return false.
 */
#include "platform/network/AirplaneSwitch.h"

#include "platform/json/Json.h"

#include <fstream>
#include <sstream>

namespace lumetta {

bool isAirplaneModeOn(const std::filesystem::path& systemState)
{
    std::ifstream in(systemState, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    auto json = parseJson(text.str());
    if (!json || !json->is_object())
        return false;
    auto airplane = json->find("airplane");
    return airplane != json->end() && airplane->is_boolean() && airplane->get<bool>();
}

} // namespace lumetta
