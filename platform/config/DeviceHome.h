#pragma once

#include <filesystem>
#include <string_view>

namespace lumetta {

// Where each kind of data lives under the device home. Every path of a run is derived here,
// so a test that points LUMETTA_HOME at a temporary folder is hermetic.
class DeviceHome {
public:
    explicit DeviceHome(std::filesystem::path root);
    // From DeploymentSettings::current(); the first call in a process repairs the home's modes
    // (PrivateFiles.h).
    static DeviceHome current();

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path systemState() const; // system.json
    std::filesystem::path sharedSuite(std::string_view appGroup) const; // AppGroups/<id>/suite.db
    std::filesystem::path standardSuite(std::string_view bundleId) const; // Apps/<id>/defaults.db
    std::filesystem::path keychainFile(std::string_view accessGroup) const; // Keychain/<group>.json
    std::filesystem::path remoteConfigFolder(std::string_view bundleId) const; // RemoteConfig/<id>/
    std::filesystem::path analyticsFile(std::string_view bundleId) const; // Analytics/<id>.jsonl
    std::filesystem::path feedbackFile(std::string_view bundleId) const; // Feedback/<id>.jsonl
    std::filesystem::path crashRecord(std::string_view bundleId) const; // Crashes/<id>.crash

private:
    std::filesystem::path root_;
};

} // namespace lumetta
