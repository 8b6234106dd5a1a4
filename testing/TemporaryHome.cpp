/*
 * Exports a fresh folder as LUMETTA_HOME, or any variable as given, remembering the earlier value
 * so the destructor puts it back.
 */
#include "testing/TemporaryHome.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace lumetta::testing {
namespace {
std::optional<std::string> getEnv(const std::string& name)
{
    const char* v = std::getenv(name.c_str());
    // The optional keeps an unset variable apart from one set to an empty string, so restoring
    // unsets it instead of leaving it empty.
    return v ? std::optional<std::string>(v) : std::nullopt;
}
void setEnv(const std::string& name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}
} // namespace

TemporaryHome::TemporaryHome()
    : folder_("lumetta-home")
    , previous_(getEnv("LUMETTA_HOME"))
{
    setEnv("LUMETTA_HOME", folder_.path().string());
}

TemporaryHome::~TemporaryHome()
{
    setEnv("LUMETTA_HOME", previous_);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name))
    , previous_(getEnv(name_))
{
    setEnv(name_, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    setEnv(name_, previous_);
}

} // namespace lumetta::testing
