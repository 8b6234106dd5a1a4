#include "platform/secrets/SecretStoreFactory.h"

#include "platform/secrets/FileSecretStore.h"

namespace lumetta {

std::unique_ptr<SecretStore> makeSecretStore(const DeviceHome& home, SecretServiceOptions options)
{
    if (auto service = SecretServiceStore::open(options))
        return std::move(*service);
    return std::make_unique<FileSecretStore>(home);
}

}  // namespace lumetta
