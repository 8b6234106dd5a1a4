#pragma once

#include "platform/config/DeviceHome.h"
#include "platform/secrets/SecretStore.h"

#include <atomic>
#include <filesystem>

namespace lumetta {

// The secrets store used when no Secret Service answers: one JSON file per access group,
// DeviceHome::keychainFile(group), readable by the owner only.
//
// - The Keychain folder is created 0700 and each file 0600.
// - Every change writes a whole new file next to the old one (0600, fsynced) and renames it over,
//   so a reader in any process sees either the old or the new contents, and a crash mid-write
//   leaves the previous file intact. Writers (save/remove, from any process) take an exclusive
//   lock on the folder for their read-modify-write, so concurrent writers lose nothing.
// - A file that cannot be decoded (truncated, edited by hand) reads as empty; the first such read
//   writes one line to stderr (naming the file, never its contents) and the next change replaces
//   the file.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(DeviceHome home);

    SecretResult<void> save(const SecretItemKey& key, std::string_view value) override;
    SecretResult<std::optional<std::string>> read(const SecretItemKey& key) override;
    SecretResult<void> remove(const SecretItemKey& key) override;
    std::string describe() const override;

private:
    DeviceHome home_;
    std::atomic<bool> reportedCorruptFile_ = false;
};

} // namespace lumetta
