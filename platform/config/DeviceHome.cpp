#include "platform/config/DeviceHome.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/PrivateFiles.h"

#include <string>

namespace lumetta {
namespace {

// Identifiers become single path components: anything that could climb out of the home
// (separators, "..") is replaced, so a hostile identifier cannot name another folder.
std::string component(std::string_view id)
{
    std::string out(id);
    for (char& c : out) {
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    }
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    return out;
}

} // namespace

DeviceHome::DeviceHome(std::filesystem::path root)
    : root_(std::move(root))
{
}

DeviceHome DeviceHome::current()
{
    // The first time a program opens its home, modes that a former version (or another tool)
    // left readable by others are narrowed.
    static const bool repaired = [] {
        (void)repairPrivateModes(DeploymentSettings::current().deviceHome);
        return true;
    }();
    (void)repaired;
    return DeviceHome(DeploymentSettings::current().deviceHome);
}

std::filesystem::path DeviceHome::systemState() const
{
    return root_ / "system.json";
}

std::filesystem::path DeviceHome::sharedSuite(std::string_view appGroup) const
{
    return root_ / "AppGroups" / component(appGroup) / "suite.db";
}

std::filesystem::path DeviceHome::standardSuite(std::string_view bundleId) const
{
    return root_ / "Apps" / component(bundleId) / "defaults.db";
}

std::filesystem::path DeviceHome::keychainFile(std::string_view accessGroup) const
{
    return root_ / "Keychain" / (component(accessGroup) + ".json");
}

std::filesystem::path DeviceHome::remoteConfigFolder(std::string_view bundleId) const
{
    return root_ / "RemoteConfig" / component(bundleId);
}

std::filesystem::path DeviceHome::analyticsFile(std::string_view bundleId) const
{
    return root_ / "Analytics" / (component(bundleId) + ".jsonl");
}

std::filesystem::path DeviceHome::crashRecord(std::string_view bundleId) const
{
    return root_ / "Crashes" / (component(bundleId) + ".crash");
}

std::filesystem::path DeviceHome::feedbackFile(std::string_view bundleId) const
{
    return root_ / "Feedback" / (component(bundleId) + ".jsonl");
}

} // namespace lumetta
