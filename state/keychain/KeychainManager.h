#pragma once

#include "platform/secrets/SecretStore.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// Account names of the items in the shared keychain group.
enum class KeychainKey {
    userId, // "Zyl-ID": the per-installation user identifier
};

std::string_view accountName(KeychainKey key);

// Accessor of the keychain items that the companion application and the keyboard share: generic
// passwords with service = service(), account = the key's account name, access group =
// accessGroup(), value = the text's UTF-8 bytes.
//
// Failures are not reported beyond read()'s absent result and save()'s false, and nothing is
// logged. Each call builds its own query and keeps no state, so calls from any thread and from
// both programs at once are fine.
class KeychainManager {
public:
    // Uses the session's Secret Service together with the file store under the device home, so
    // both programs find the one item whichever store each could open (CombinedSecretStore).
    // Probes the session on each construction (a few ms, at most about a second on a bus that
    // never answers): prefer shared(), which probes once per process.
    KeychainManager(std::string service, std::string accessGroup);
    // Uses `store` (tests, tools).
    KeychainManager(std::string service, std::string accessGroup, std::shared_ptr<SecretStore> store);

    // The process's manager: service and access group from DeploymentSettings::current()
    // (keychainService, keychainGroup); its store is chosen once, on first use.
    static KeychainManager& shared();

    const std::string& service() const { return service_; }
    const std::string& accessGroup() const { return accessGroup_; }

    // The stored text, or nullopt when there is no item, its bytes are not UTF-8, or the store fails.
    std::optional<std::string> read(KeychainKey key) const;
    // Replaces the item's value; true exactly when it was stored. A value that is not UTF-8 is not
    // stored (false). A failed save leaves any previous value in place.
    bool save(KeychainKey key, std::string_view value) const;

private:
    SecretItemKey itemKey(KeychainKey key) const;

    std::string service_;
    std::string accessGroup_;
    std::shared_ptr<SecretStore> store_;
};

// A new random user identifier: a version-4 UUID in canonical upper-case text form
// ("8-4-4-4-12" hexadecimal digits, 36 characters).
std::string makeUserIdentifier();

} // namespace lumetta
