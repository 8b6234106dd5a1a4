#pragma once

#include "state/settings/Setting.h"
#include "state/settings/StructStorage.h"

#include <memory>
#include <string>
#include <utility>

namespace lumetta {

// One key of a suite with its default: reads decode the stored JSON data (the default when there
// is nothing usable), writes store the JSON text of the new value at once. Keeps no copy of the
// value, so every read sees the latest write of either program.
//
// Immutable after construction; safe to use from any thread (the suite serialises its operations).
template <class T> class GenericLocalStorageWrapper {
public:
    GenericLocalStorageWrapper(std::shared_ptr<KeyValueSuite> suite, std::string key, T defaultValue)
        : key(std::move(key))
        , defaultValue(std::move(defaultValue))
        , suite_(std::move(suite))
    {
    }

    // The declared setting's key and default.
    GenericLocalStorageWrapper(std::shared_ptr<KeyValueSuite> suite, const Setting<T>& setting)
        : GenericLocalStorageWrapper(std::move(suite), std::string(setting.key), setting.defaultValue)
    {
    }

    const std::string key;
    const T defaultValue;

    T wrappedValue() const { return structData<T>(*suite_, key).value_or(defaultValue); }

    // The value is stored wrapped as a present optional, so an absent optional T is stored "null".
    StorageResult<void> setWrappedValue(const T& value) const
    {
        return setStruct<T>(*suite_, std::optional<T>(value), key);
    }

private:
    std::shared_ptr<KeyValueSuite> suite_;
};

} // namespace lumetta
