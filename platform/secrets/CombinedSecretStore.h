#pragma once

#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/SecretStore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace lumetta {

// The store both programs use: the session's Secret Service when it answers, with the file store
// under the device home as its fallback, arranged so that every process finds the one item
// whichever of the two it could open.
//
// - A write goes to the Secret Service when it answers, and then removes any copy from the file;
//   only while the service cannot be opened does it go to the file. So a copy in the file is
//   always the newest value.
// - A read looks in the file first. An item found there while the service answers moves into
//   the service (saved there, then removed from the file); otherwise the read asks the service.
// - A remove removes the item from both stores it can reach.
// - While the service cannot be opened (no bus, keyring locked, bus too slow), each call tries
//   again at most once per `retryInterval`, so a keyring unlocked later is found without a
//   restart; until then an item that only the service holds reads as absent.
//
// describe() names where a write would go now. Safe from any thread; calls are serialized.
class CombinedSecretStore final : public SecretStore {
public:
    using OpenService = std::function<SecretResult<std::unique_ptr<SecretStore>>()>;

    // Tries to open the service at once.
    CombinedSecretStore(OpenService openService, std::unique_ptr<FileSecretStore> file,
        std::chrono::steady_clock::duration retryInterval = std::chrono::seconds(5));

    SecretResult<void> save(const SecretItemKey& key, std::string_view value) override;
    SecretResult<std::optional<std::string>> read(const SecretItemKey& key) override;
    SecretResult<void> remove(const SecretItemKey& key) override;
    std::string describe() const override;

private:
    // The service if it is open or opens now (subject to the retry interval). Caller holds mutex_.
    SecretStore* service();

    OpenService openService_;
    std::unique_ptr<FileSecretStore> file_;
    std::chrono::steady_clock::duration retryInterval_;
    mutable std::mutex mutex_;
    std::unique_ptr<SecretStore> service_;
    std::optional<std::chrono::steady_clock::time_point> lastAttempt_;
};

} // namespace lumetta
