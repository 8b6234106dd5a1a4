#include "platform/typing/KeyboardStateContext.h"

#include "platform/config/DeviceHome.h"
#include "platform/typing/DeviceSystemState.h"

#include <algorithm>
#include <fnmatch.h>

namespace lumetta {

KeyboardStateContext::KeyboardStateContext(
    std::string bundleIdPattern, NotificationCenter& center, std::filesystem::path systemStateFile)
    : pattern_(std::move(bundleIdPattern))
    , center_(&center)
    , file_(std::move(systemStateFile))
{
}

KeyboardStateContext::KeyboardStateContext(std::string bundleIdPattern, NotificationCenter& center)
    : KeyboardStateContext(std::move(bundleIdPattern), center, DeviceHome::current().systemState())
{
}

bool KeyboardStateContext::matches(const std::string& bundleId) const
{
    return ::fnmatch(pattern_.c_str(), bundleId.c_str(), 0) == 0;
}

bool KeyboardStateContext::isKeyboardEnabled() const
{
    const auto state = DeviceSystemState::read(file_);
    return std::ranges::any_of(state.keyboards, [&](const std::string& id) { return matches(id); });
}

bool KeyboardStateContext::isFullAccessEnabled() const
{
    const auto state = DeviceSystemState::read(file_);
    // Full access belongs to an added keyboard: a stale grant for a removed one does not count.
    return std::ranges::any_of(state.fullAccess, [&](const std::string& id) {
        return matches(id) && std::ranges::find(state.keyboards, id) != state.keyboards.end();
    });
}

bool KeyboardStateContext::isKeyboardActive() const
{
    const auto state = DeviceSystemState::read(file_);
    return matches(state.activeKeyboard)
        && std::ranges::find(state.keyboards, state.activeKeyboard) != state.keyboards.end();
}

} // namespace lumetta
