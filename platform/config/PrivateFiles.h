#pragma once

#include <filesystem>
#include <system_error>

namespace lumetta {

// The device home is private to its user: it holds the endpoint table with its access tokens, the
// keychain file and the user's settings. Everything under it is created with folders 0700 and files
// 0600, whichever library creates them, and an existing home has its modes repaired when a program
// first opens it (DeviceHome::current()). Safe from any thread.

inline constexpr std::filesystem::perms privateFolderMode = std::filesystem::perms::owner_all;
inline constexpr std::filesystem::perms privateFileMode
    = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Creates `folder` and every missing parent with mode 0700 (existing ones are left as they are).
std::error_code createPrivateDirectories(const std::filesystem::path& folder);

// Gives every folder under `root` (and `root` itself) mode 0700 and every regular file 0600.
// Symbolic links are neither followed nor changed. A missing `root` is not an error.
std::error_code repairPrivateModes(const std::filesystem::path& root);

} // namespace lumetta
