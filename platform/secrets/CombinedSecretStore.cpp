#include "platform/secrets/CombinedSecretStore.h"

namespace lumetta {

CombinedSecretStore::CombinedSecretStore(OpenService openService, std::unique_ptr<FileSecretStore> file,
    std::chrono::steady_clock::duration retryInterval)
    : openService_(std::move(openService))
    , file_(std::move(file))
    , retryInterval_(retryInterval)
{
    const std::lock_guard lock(mutex_);
    service(); // at once, so describe() tells from the start where writes go
}

SecretStore* CombinedSecretStore::service()
{
    if (service_)
        return service_.get();
    const auto now = std::chrono::steady_clock::now();
    if (lastAttempt_ && now - *lastAttempt_ < retryInterval_)
        return nullptr;
    lastAttempt_ = now;
    if (auto opened = openService_())
        service_ = std::move(*opened);
    return service_.get();
}

SecretResult<void> CombinedSecretStore::save(const SecretItemKey& key, std::string_view value)
{
    if (auto checked = detail::checkAttributes(key); !checked)
        return checked;
    const std::lock_guard lock(mutex_);
    SecretStore* const keyring = service();
    if (keyring == nullptr)
        return file_->save(key, value);
    if (auto saved = keyring->save(key, value); !saved)
        return saved;
    // The service now holds the newest value; an older copy in the file would shadow it.
    return file_->remove(key);
}

SecretResult<std::optional<std::string>> CombinedSecretStore::read(const SecretItemKey& key)
{
    if (auto checked = detail::checkAttributes(key); !checked)
        return std::unexpected(checked.error());
    const std::lock_guard lock(mutex_);
    auto inFile = file_->read(key);
    SecretStore* const keyring = service();
    if (inFile && *inFile) {
        // Written while the service could not be opened: move it there now that it answers. If
        // the move fails the file keeps the item and the next read tries again.
        if (keyring != nullptr && keyring->save(key, **inFile))
            (void)file_->remove(key);
        return inFile;
    }
    if (keyring == nullptr)
        return inFile; // absent, or the file's own failure
    return keyring->read(key);
}

SecretResult<void> CombinedSecretStore::remove(const SecretItemKey& key)
{
    if (auto checked = detail::checkAttributes(key); !checked)
        return checked;
    const std::lock_guard lock(mutex_);
    if (SecretStore* const keyring = service()) {
        if (auto removed = keyring->remove(key); !removed)
            return removed;
    }
    return file_->remove(key);
}

std::string CombinedSecretStore::describe() const
{
    const std::lock_guard lock(mutex_);
    return service_ ? service_->describe() : file_->describe();
}

} // namespace lumetta
