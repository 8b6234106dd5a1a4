/*
 * Answers whether a keyboard is enabled, has full access, or is active, for bundle ids matching a
 * glob pattern. Each query reads the system state file anew and tests the relevant ids against the
 * pattern with fnmatch. The notification center is only stored and handed back; nothing here
 * subscribes to it or caches state.
 */
#include "platform/typing/KeyboardStateContext.h"

#include "platform/config/DeviceHome.h"
#include "platform/devicestate/SystemStateFile.h"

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
    // With flags 0, `*` also matches '/' and a leading '.', and fnmatch returns 0 only on a match.
    return ::fnmatch(pattern_.c_str(), bundleId.c_str(), 0) == 0;
}

bool KeyboardStateContext::isKeyboardEnabled() const
{
    const SystemState state = SystemStateFile(file_).read();
    // True when any listed keyboard id matches the pattern.
    return std::ranges::any_of(state.keyboards, [&](const std::string& id) { return matches(id); });
}

bool KeyboardStateContext::isFullAccessEnabled() const
{
    const SystemState state = SystemStateFile(file_).read();
    // An id must both match the pattern and be reported by hasFullAccess; appearing in the list
    // alone is not enough.
    return std::ranges::any_of(
        state.fullAccess, [&](const std::string& id) { return matches(id) && state.hasFullAccess(id); });
}

bool KeyboardStateContext::isKeyboardActive() const
{
    const SystemState state = SystemStateFile(file_).read();
    // Only the single active keyboard id is checked: it must match the pattern and also pass
    // isActive.
    return matches(state.activeKeyboard) && state.isActive(state.activeKeyboard);
}

} // namespace lumetta
