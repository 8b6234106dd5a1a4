#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace lumetta {

// Names one generic-password item. All three attributes must be valid UTF-8 (they travel as
// D-Bus strings and JSON text); the value is opaque bytes.
struct SecretItemKey {
    std::string service;
    std::string account;
    std::string accessGroup;
    bool operator==(const SecretItemKey&) const = default;
};

struct SecretError {
    enum class Kind {
        unavailable, // the back end does not answer (no bus, no unlocked keyring, ...)
        timedOut, // the back end did not answer within its bound
        invalidAttributes, // an attribute is not valid UTF-8
        storageFailure, // the back end answered with an error, or a file operation failed
    };
    Kind kind;
    // Readable cause for diagnostics. Never contains an item's value.
    std::string description;
};

template <class T> using SecretResult = std::expected<T, SecretError>;

// A small generic-password store: one value per (service, account, access group).
//
// Contract for every implementation:
// - save() replaces any existing value as one step: a failed save leaves the previous value.
// - read() of an item that does not exist is success with nullopt; an error is a failure to look.
// - remove() of an item that does not exist is success.
// - Calls are safe from any thread and from several processes at once; each call keeps no state
//   between calls beyond the back end's own connection.
// - Calls never block without bound; nothing about a value is ever logged.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual SecretResult<void> save(const SecretItemKey& key, std::string_view value) = 0;
    virtual SecretResult<std::optional<std::string>> read(const SecretItemKey& key) = 0;
    virtual SecretResult<void> remove(const SecretItemKey& key) = 0;

    // "Secret Service" or "file <path>", for tools and diagnostics.
    virtual std::string describe() const = 0;
};

namespace detail {
bool isValidUtf8(std::string_view text);
// invalidAttributes when one of the key's attributes is not UTF-8.
SecretResult<void> checkAttributes(const SecretItemKey& key);
} // namespace detail

} // namespace lumetta
