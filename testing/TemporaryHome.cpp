#include "testing/TemporaryHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace lumetta::testing {
namespace {
std::optional<std::string> getEnv(const std::string& name)
{
    const char* v = std::getenv(name.c_str());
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
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumetta-home-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = getEnv("LUMETTA_HOME");
    setEnv("LUMETTA_HOME", path_.string());
}

TemporaryHome::~TemporaryHome()
{
    setEnv("LUMETTA_HOME", previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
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
