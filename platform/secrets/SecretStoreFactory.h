#pragma once

#include "platform/config/DeviceHome.h"
#include "platform/secrets/SecretServiceStore.h"
#include "platform/secrets/SecretStore.h"

#include <memory>

namespace lumetta {

// The session's Secret Service (when it answers within options.probeTimeout with an unlocked
// default keyring) combined with the file store under `home`, so that every process finds the
// one item whichever of the two it could open (CombinedSecretStore). Probes at once; never fails.
std::unique_ptr<SecretStore> makeSecretStore(const DeviceHome& home, SecretServiceOptions options = {});

} // namespace lumetta
