#pragma once

namespace lumetta {

class Pallo;
class UserDefaultsUtility;
class KeychainManager;

// What a service call reads and sends through: the settings store (endpoint table, language),
// the keychain (user identifier) and the request facade. The programs use shared(); tests and
// tools pass their own. Every member must outlive the calls made with it, until they complete.
struct ServiceEnvironment {
    const UserDefaultsUtility& settings;
    const KeychainManager& keychain;
    Pallo& pallo;

    // The process's instances: UserDefaultsUtility::userDefaultsManager(), KeychainManager::shared()
    // and Pallo::shared(), each made on first use.
    static ServiceEnvironment shared();
};

} // namespace lumetta
