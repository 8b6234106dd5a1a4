/*
 * Checks the modes that the private-file helpers produce under a umask that would otherwise leave
 * things readable by others. Folders created inside a 0755 parent come out 0700, and the parent
 * itself is not changed. A repair narrows folders to 0700 and files to 0600, leaves the target of
 * a symbolic link alone, and treats a missing root as no error.
 */
#include "platform/config/PrivateFiles.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumetta {
namespace {

// lstat reads a link's own mode, not its target's. The 07777 mask drops the file-type bits and
// keeps the permission and special bits.
mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info { };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A umask that would let others read what is created, as on many desktops.
class PermissiveUmask {
public:
    // With umask 022, a plain 0777 mkdir would give 0755, so a 0700 result shows that the mode
    // came from the helper.
    PermissiveUmask()
        : previous_(::umask(022))
    {
    }
    ~PermissiveUmask() { ::umask(previous_); }

private:
    mode_t previous_;
};

TEST(PrivateFilesTest, CreatedFoldersAreTheOwnersOnlyAndExistingOnesAreLeftAlone)
{
    PermissiveUmask umask;
    testing::TemporaryHome home;
    const auto open = home.path() / "open";
    // chmod sets 0755 no matter what the umask is.
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0755);

    EXPECT_FALSE(createPrivateDirectories(open / "a" / "b"));
    EXPECT_EQ(modeOf(open / "a"), 0700u);
    EXPECT_EQ(modeOf(open / "a" / "b"), 0700u);
    EXPECT_EQ(modeOf(open), 0755u);
    EXPECT_FALSE(createPrivateDirectories(open / "a" / "b")); // already there

    std::ofstream(home.path() / "file") << "x";
    // mkdir on "file" reports EEXIST and passes, but mkdir on "below" then fails with ENOTDIR, so
    // an error comes back.
    EXPECT_TRUE(createPrivateDirectories(home.path() / "file" / "below"));
}

TEST(PrivateFilesTest, RepairNarrowsEveryFolderAndFileButNoLinkTarget)
{
    PermissiveUmask umask;
    testing::TemporaryHome home;
    const auto root = home.path() / "home";
    std::filesystem::create_directories(root / "AppGroups" / "group");
    std::ofstream(root / "AppGroups" / "group" / "suite.db") << "x";
    std::ofstream(root / "system.json") << "{}";
    const auto outside = home.path() / "outside.txt";
    std::ofstream(outside) << "not ours";
    ::chmod(outside.c_str(), 0644);
    // The link points outside the root. The check for 0644 on outside shows the repair did not
    // follow it.
    std::filesystem::create_symlink(outside, root / "link");
    ::chmod((root / "system.json").c_str(), 0666);

    EXPECT_FALSE(repairPrivateModes(root));
    EXPECT_EQ(modeOf(root), 0700u);
    EXPECT_EQ(modeOf(root / "AppGroups"), 0700u);
    EXPECT_EQ(modeOf(root / "AppGroups" / "group"), 0700u);
    EXPECT_EQ(modeOf(root / "AppGroups" / "group" / "suite.db"), 0600u);
    EXPECT_EQ(modeOf(root / "system.json"), 0600u);
    EXPECT_EQ(modeOf(outside), 0644u);
    EXPECT_FALSE(repairPrivateModes(home.path() / "missing"));
}

} // namespace
} // namespace lumetta
