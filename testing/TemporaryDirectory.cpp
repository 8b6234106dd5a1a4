/*
 * Makes a uniquely named folder with mkdtemp and deletes it recursively when its owner goes; an
 * empty path_ marks an object that owns nothing, which remove() checks before deleting anything.
 */
#include "testing/TemporaryDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace lumetta::testing {

std::expected<TemporaryDirectory, std::string> TemporaryDirectory::create(std::string_view prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return std::unexpected("No temporary folder: " + error.message());
    // With prefix "lumetta" and a base of /tmp the pattern is "/tmp/lumetta-XXXXXX"; mkdtemp
    // overwrites the six X's in place, so pattern then holds the real path.
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::unexpected("Cannot make " + pattern + ": " + std::strerror(errno));
    return TemporaryDirectory(Made { std::move(pattern) });
}

TemporaryDirectory::TemporaryDirectory(std::string_view prefix)
{
    auto made = create(prefix);
    if (!made)
        throw std::runtime_error(made.error());
    // Taking the path leaves made's path_ empty, so the temporary's destructor does not delete the
    // folder.
    path_ = std::exchange(made->path_, {});
}

TemporaryDirectory::TemporaryDirectory(Made made)
    : path_(std::move(made.path))
{
}

TemporaryDirectory::~TemporaryDirectory()
{
    remove();
}

TemporaryDirectory::TemporaryDirectory(TemporaryDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {}))
{
}

TemporaryDirectory& TemporaryDirectory::operator=(TemporaryDirectory&& other) noexcept
{
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TemporaryDirectory::remove()
{
    if (path_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    // Clearing makes any later remove() do nothing.
    path_.clear();
}

} // namespace lumetta::testing
