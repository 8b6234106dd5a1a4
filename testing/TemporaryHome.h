#pragma once

#include "testing/TemporaryDirectory.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lumetta::testing {

// A fresh device home for one test: a temporary folder, exported as LUMETTA_HOME while the
// object lives, removed afterwards.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryDirectory folder_; // removed after the destructor restored LUMETTA_HOME
    std::optional<std::string> previous_;
};

// Sets an environment variable for the life of the object, restoring the old value after.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

} // namespace lumetta::testing
