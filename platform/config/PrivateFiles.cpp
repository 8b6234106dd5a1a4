/*
 * Creates owner-only folders and narrows the modes of an existing tree, using POSIX mkdir and
 * std::filesystem, with failures reported as std::error_code instead of thrown.
 * createPrivateDirectories creates the missing parents before the folder itself.
 * repairPrivateModes walks the whole tree without following links.
 */
#include "platform/config/PrivateFiles.h"

#include <cerrno>
#include <sys/stat.h>

namespace lumetta {

std::error_code createPrivateDirectories(const std::filesystem::path& folder)
{
    if (folder.empty())
        return {};
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return {};
    // Recursion stops when a parent is its own parent, as "/" is. For a relative "a/b", the chain
    // ends at an empty path, which returns at once.
    if (const auto parent = folder.parent_path(); parent != folder) {
        if (auto failed = createPrivateDirectories(parent))
            return failed;
    }
    // mkdir's mode is narrowed by the umask only, never widened: 0700 stays 0700 or less.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return { errno, std::generic_category() };
    return {};
}

std::error_code repairPrivateModes(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // symlink_status means that a root which is itself a link is left alone, as is a root that is
    // a file.
    const auto status = fs::symlink_status(root, error);
    if (error || !fs::exists(status))
        return {};
    if (!fs::is_directory(status))
        return {};
    fs::permissions(root, privateFolderMode, error);
    if (error)
        return error;
    for (auto it
         = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Each entry is judged by its own status, so a link is neither followed nor given a mode.
        const auto kind = it->symlink_status(error);
        if (error)
            break;
        std::error_code ignored; // a file removed meanwhile by another process is fine
        if (fs::is_directory(kind))
            fs::permissions(it->path(), privateFolderMode, ignored);
        else if (fs::is_regular_file(kind))
            fs::permissions(it->path(), privateFileMode, ignored);
    }
    // Only stat or iteration errors come back; a failed chmod on a single entry is not reported.
    return error;
}

} // namespace lumetta
