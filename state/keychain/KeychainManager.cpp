/*
 * Stores and reads one text value per keychain key through a SecretStore. Items are addressed by
 * the manager's service, the key's account name and the access group. Text that is not valid UTF-8
 * is rejected both on save and on read. The shared manager is built once from the deployment
 * settings. makeUserIdentifier produces the random identifier kept under the userId key.
 */
#include "state/keychain/KeychainManager.h"

#include "platform/config/DeploymentSettings.h"
#include "platform/config/DeviceHome.h"
#include "platform/secrets/SecretStoreFactory.h"

#include <array>
#include <cstdint>
#include <random>

namespace lumetta {

std::string_view accountName(KeychainKey key)
{
    switch (key) {
    case KeychainKey::userId:
        return "Zyl-ID";
    }
    return "";
}

KeychainManager::KeychainManager(std::string service, std::string accessGroup)
    : KeychainManager(std::move(service), std::move(accessGroup), makeSecretStore(DeviceHome::current()))
{
}

KeychainManager::KeychainManager(
    std::string service, std::string accessGroup, std::shared_ptr<SecretStore> store)
    : service_(std::move(service))
    , accessGroup_(std::move(accessGroup))
    , store_(std::move(store))
{
}

KeychainManager& KeychainManager::shared()
{
    static KeychainManager manager(
        DeploymentSettings::current().keychainService, DeploymentSettings::current().keychainGroup);
    return manager;
}

SecretItemKey KeychainManager::itemKey(KeychainKey key) const
{
    return SecretItemKey { service_, std::string(accountName(key)), accessGroup_ };
}

std::optional<std::string> KeychainManager::read(KeychainKey key) const
{
    auto value = store_->read(itemKey(key));
    // The outer result is empty when the store fails and the inner one when no item exists; both
    // cases read as absent, as do non-UTF-8 bytes.
    if (!value || !*value || !detail::isValidUtf8(**value))
        return std::nullopt;
    return std::move(*value);
}

bool KeychainManager::save(KeychainKey key, std::string_view value) const
{
    if (!detail::isValidUtf8(value))
        return false;
    // The store replaces in one step, so a failed save cannot leave the item deleted.
    return store_->save(itemKey(key), value).has_value();
}

std::string makeUserIdentifier()
{
    std::random_device entropy; // the kernel's random source
    std::array<std::uint8_t, 16> bytes;
    // Each 32-bit draw fills four bytes, lowest byte first, so four draws cover all 16.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = entropy();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant

    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A dash before bytes 4, 6, 8 and 10 splits the 32 hex digits into 8-4-4-4-12 groups,
        // giving 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace lumetta
