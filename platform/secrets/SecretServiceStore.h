#pragma once

#include "platform/secrets/SecretStore.h"

#include <chrono>
#include <memory>

namespace lumetta {

struct SecretServiceOptions {
    // Bound for finding the session bus and an unlocked default keyring. Failure is normally
    // quick (a few ms without a bus, ~80 ms without a keyring); the bound covers a bus that
    // accepts and never answers.
    std::chrono::milliseconds probeTimeout { 1000 };
    // Bound for one store, lookup or delete.
    std::chrono::milliseconds callTimeout { 3000 };
};

// Items in the session's Secret Service (gnome-keyring, KWallet, ...) through libsecret, in the
// default collection, with the schema "app.lumetta.GenericPassword" and the attributes
// "service", "account" and "access-group".
//
// open() checks once that the session bus answers and the default collection exists and is
// unlocked; a store that opened keeps using that service (calls fail with an error if it goes
// away later, it never switches to another back end mid-life). Each call runs on a private GLib
// main context of the calling thread, so calls from different threads do not interfere, and is
// cancelled when it exceeds its bound. A bus that closes never ends the process.
class SecretServiceStore final : public SecretStore {
public:
    static SecretResult<std::unique_ptr<SecretServiceStore>> open(SecretServiceOptions options = {});
    ~SecretServiceStore() override;
    SecretServiceStore(const SecretServiceStore&) = delete;
    SecretServiceStore& operator=(const SecretServiceStore&) = delete;

    SecretResult<void> save(const SecretItemKey& key, std::string_view value) override;
    SecretResult<std::optional<std::string>> read(const SecretItemKey& key) override;
    SecretResult<void> remove(const SecretItemKey& key) override;
    std::string describe() const override;

private:
    struct Service; // the libsecret service proxy
    SecretServiceStore(std::unique_ptr<Service> service, SecretServiceOptions options);

    std::unique_ptr<Service> service_;
    SecretServiceOptions options_;
};

} // namespace lumetta
