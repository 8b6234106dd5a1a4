/*
 * Builds the store callers get: a CombinedSecretStore over the Secret Service and the file store
 * under home. The service is opened through a function the combined store calls, which turns the
 * SecretServiceStore result into a plain SecretStore pointer.
 */
#include "platform/secrets/SecretStoreFactory.h"

#include "platform/secrets/CombinedSecretStore.h"
#include "platform/secrets/FileSecretStore.h"

namespace lumetta {

std::unique_ptr<SecretStore> makeSecretStore(const DeviceHome& home, SecretServiceOptions options)
{
    // options is captured by value, so the function stays valid after this call returns.
    auto openService = [options]() -> SecretResult<std::unique_ptr<SecretStore>> {
        auto opened = SecretServiceStore::open(options);
        if (!opened)
            return std::unexpected(opened.error());
        return std::unique_ptr<SecretStore>(std::move(*opened));
    };
    return std::make_unique<CombinedSecretStore>(openService, std::make_unique<FileSecretStore>(home));
}

} // namespace lumetta
