#include "testing/TemporaryDirectory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace lumetta::testing {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path)
{
    std::ofstream(path) << "x";
}

TEST(TemporaryDirectoryTest, MakesAPrivateFolderOfItsOwnAndRemovesItWithItsContents)
{
    fs::path kept;
    {
        TemporaryDirectory folder("lumetta-tempdir-test");
        TemporaryDirectory other("lumetta-tempdir-test");
        kept = folder.path();
        EXPECT_NE(folder.path(), other.path());
        EXPECT_TRUE(folder.path().filename().string().starts_with("lumetta-tempdir-test-"));
        struct stat info { };
        ASSERT_EQ(::stat(folder.path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        fs::create_directories(folder.path() / "a" / "b");
        writeFile(folder.path() / "a" / "b" / "file");
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TemporaryDirectoryTest, OwnershipMovesWithTheObject)
{
    auto made = TemporaryDirectory::create("lumetta-tempdir-test");
    ASSERT_TRUE(made.has_value()) << made.error();
    const fs::path first = made->path();
    std::optional<TemporaryDirectory> owner;
    {
        TemporaryDirectory moved(std::move(*made));
        EXPECT_TRUE(made->path().empty());
        EXPECT_EQ(moved.path(), first);
        owner.emplace(std::move(moved));
    } // the moved-from objects remove nothing
    EXPECT_TRUE(fs::is_directory(first));

    // Assigning over a folder removes the folder it held.
    TemporaryDirectory second("lumetta-tempdir-test");
    const fs::path secondPath = second.path();
    second = std::move(*owner);
    EXPECT_FALSE(fs::exists(secondPath));
    EXPECT_EQ(second.path(), first);
    owner.reset();
    EXPECT_TRUE(fs::is_directory(first));
}

TEST(TemporaryDirectoryTest, AFolderThatCannotBeMadeIsAnErrorNamingIt)
{
    auto made = TemporaryDirectory::create("no-such-parent/lumetta");
    ASSERT_FALSE(made.has_value());
    EXPECT_NE(made.error().find("no-such-parent"), std::string::npos);
    EXPECT_THROW(TemporaryDirectory("no-such-parent/lumetta"), std::runtime_error);
}

} // namespace
} // namespace lumetta::testing
