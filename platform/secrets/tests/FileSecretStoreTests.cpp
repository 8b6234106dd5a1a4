/*
 * Checks FileSecretStore against the shared SecretStoreBehaviour suite, and then against what only
 * a file store must show: the modes of the folder and the file, that values are not kept verbatim,
 * how a stray temporary file and damaged contents are handled, and that separate processes see one
 * consistent file. Each fixture test gets its own temporary home, a store built on it, and the
 * keychain file path for the key's access group. Several tests build more stores on the same home,
 * or fork, to act as other processes.
 */
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/tests/SecretStoreBehaviour.h"

#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumetta {
namespace {

// Maker for the typed behaviour suite: each test gets a file store rooted in that test's own
// temporary home.
struct MakeFileStore {
    static std::unique_ptr<SecretStore> make(const DeviceHome& home)
    {
        return std::make_unique<FileSecretStore>(home);
    }
};

// Runs every registered SecretStoreBehaviour test against the file store, under the instance name
// File.
INSTANTIATE_TYPED_TEST_SUITE_P(File, SecretStoreBehaviour, ::testing::Types<MakeFileStore>);

// Permission bits only, since the mask 07777 drops the file type. A failed stat is recorded as a
// test failure and then reads as 0 from the zeroed struct.
mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// The whole file as raw bytes. A missing file gives an empty string, because the stream fails at
// once.
std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file with exactly these bytes, with no newline translation, and creates it if it is
// absent.
void writeFile(const std::filesystem::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Members are built in declaration order, and each initialiser reads the one above it: home before
// deviceHome, deviceHome before store, key before file.
class FileSecretStoreTest : public ::testing::Test {
protected:
    testing::TemporaryHome home;
    DeviceHome deviceHome { home.path() };
    FileSecretStore store { deviceHome };
    const SecretItemKey key { "app.lumetta.identity", "Zyl-ID", "group.app.lumetta.shared" };
    const std::filesystem::path file = deviceHome.keychainFile(key.accessGroup);
};

TEST_F(FileSecretStoreTest, FileIsOwnerOnlyWhateverTheUmaskOrTheOldFileMode)
{
    // With umask 0 nothing is masked away, so 0700 and 0600 can only come from the store setting
    // the modes itself.
    const mode_t previous = ::umask(0);
    ASSERT_TRUE(store.save(key, "first").has_value());
    EXPECT_EQ(modeOf(file.parent_path()), 0700);
    EXPECT_EQ(modeOf(file), 0600);

    ::chmod(file.c_str(), 0644);
    // The file was widened to 0644 first, so a save that kept the existing file's mode would fail
    // the last check.
    ASSERT_TRUE(store.save(key, "second").has_value());
    ::umask(previous);
    EXPECT_EQ(modeOf(file), 0600);
}

TEST_F(FileSecretStoreTest, ValueIsNotStoredAsPlainText)
{
    // Not a protection, but a value must not be greppable as-is (and binary values fit in JSON).
    ASSERT_TRUE(store.save(key, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F").has_value());
    // Searching for the value's first group alone is enough to find any verbatim copy of the
    // value.
    EXPECT_EQ(contents(file).find("E621E1F8"), std::string::npos);
}

TEST_F(FileSecretStoreTest, StrayTemporaryFileNeitherHidesTheValueNorOutlivesTheNextSave)
{
    ASSERT_TRUE(store.save(key, "good").has_value());
    // What a writer that died between writing and renaming leaves behind.
    const auto stray = file.parent_path() / ("." + file.filename().string() + ".tmp-Ab12Cd");
    writeFile(stray, "{\"items\":[{\"service\":\"app.lu");

    // The read must come from the real file and ignore the stray.
    EXPECT_EQ(store.read(key).value(), "good");
    ASSERT_TRUE(store.save(key, "better").has_value());
    EXPECT_EQ(store.read(key).value(), "better");
    EXPECT_FALSE(std::filesystem::exists(stray));
    // After the next save the folder must hold exactly one entry, the keychain file: the stray is
    // gone and the save has left no temporary of its own.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(FileSecretStoreTest, DamagedFileReadsEmptyWithOneLineAndIsReplacedOnTheNextSave)
{
    // A second item in the same access group, so the file holds two entries and the damage must
    // lose both.
    const SecretItemKey other { key.service, "Other-ID", key.accessGroup };
    ASSERT_TRUE(store.save(key, "first-secret-value").has_value());
    ASSERT_TRUE(store.save(other, "second-secret-value").has_value());
    const auto whole = contents(file);
    const struct {
        const char* name;
        std::string text;
    } damages[] = {
        { "truncated", whole.substr(0, whole.size() / 2) },
        { "not JSON", "first-secret-value" },
        { "wrong shape", R"({"items":{"service":"x"}})" },
        { "bad base64",
            R"({"items":[{"service":"app.lumetta.identity","account":"Zyl-ID","data":"@@@@"}]})" },
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A new store for each case, because each store reports damage only once; a reused store
        // would print nothing after the first case.
        FileSecretStore fresh(deviceHome); // reports once per store
        writeFile(file, damage.text);

        ::testing::internal::CaptureStderr();
        // Both reads from the damaged file must succeed and find no value, rather than fail.
        EXPECT_EQ(fresh.read(key).value(), std::nullopt);
        EXPECT_EQ(fresh.read(other).value(), std::nullopt);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        // Two reads give one line: the report names the file and never the stored values, both of
        // which contain "secret-value".
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find(file.string()), std::string::npos) << printed;
        EXPECT_EQ(printed.find("secret-value"), std::string::npos) << printed;

        // The save must write a fresh file holding only the new item, so other stays absent.
        ASSERT_TRUE(fresh.save(key, "recovered").has_value());
        EXPECT_EQ(fresh.read(key).value(), "recovered");
        EXPECT_EQ(fresh.read(other).value(), std::nullopt);
    }
}

TEST_F(FileSecretStoreTest, RemovingTheLastItemKeepsAValidFile)
{
    ASSERT_TRUE(store.save(key, "v").has_value());
    ASSERT_TRUE(store.remove(key).has_value());
    ::testing::internal::CaptureStderr();
    // A new store reads the file left after the last item is removed, and must print nothing, as
    // it would if that file were taken for damage.
    EXPECT_EQ(FileSecretStore(deviceHome).read(key).value(), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(FileSecretStoreTest, UnusableHomeIsAnErrorNotAnAbsentItem)
{
    // The device home is a plain file: nothing can be created below it.
    const auto blocked = home.path() / "blocked";
    writeFile(blocked, "x");
    // A DeviceHome that points at a plain file, so creating the keychain folder below it must
    // fail.
    FileSecretStore broken { DeviceHome(blocked) };
    auto saved = broken.save(key, "v");
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().kind, SecretError::Kind::storageFailure);
    // The description must not quote the value as it would appear written in JSON.
    EXPECT_EQ(saved.error().description.find("v\""), std::string::npos);

    // An unreadable file (a folder in its place) fails the read rather than hiding the item.
    std::filesystem::create_directories(file);
    // The fixture's own store now finds a directory at the file's path. That must be a storage
    // failure, not an absent item.
    auto read = store.read(key);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, SecretError::Kind::storageFailure);
}

// Runs `body` in a child process and returns its exit status (0 = success).
template <class Body> int inChildProcess(Body body)
{
    // The child leaves through _exit, so atexit handlers and static destructors do not run a
    // second time. A child ended by a signal is reported as 128.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST_F(FileSecretStoreTest, AnotherProcessReadsWhatThisOneSaved)
{
    ASSERT_TRUE(store.save(key, "from the app").has_value());
    // The child opens its own store on the same home, so the value can only have come through the
    // file.
    const int status = inChildProcess([&] {
        auto value = FileSecretStore(deviceHome).read(key);
        return value && *value == "from the app" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(FileSecretStoreTest, ReaderInAnotherProcessNeverSeesAHalfWrittenFile)
{
    // Values long enough that a file written in place would be seen part-way.
    const std::string values[] = { std::string(20000, 'a'), std::string(30000, 'b') };
    ASSERT_TRUE(store.save(key, values[0]).has_value());
    // The pipe only signals the end. The reader polls it with a zero timeout, and once the parent
    // closes the write end the read end reports end of file and the loop stops.
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(done[1]);
        FileSecretStore other(deviceHome);
        int reads = 0;
        for (pollfd p { done[0], POLLIN, 0 }; ::poll(&p, 1, 0) == 0; ++reads) {
            auto value = other.read(key);
            // A failed read, an absent value, or any value other than the two full ones means a
            // partial or mixed file was seen.
            if (!value || !*value || (**value != values[0] && **value != values[1]))
                ::_exit(1);
        }
        ::_exit(reads > 0 ? 0 : 2);
    }
    ::close(done[0]);
    // 40 saves alternate between the two values, and each one rewrites the whole file while the
    // child reads.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(store.save(key, values[i % 2]).has_value());
    ::close(done[1]);
    int status = -1;
    ::waitpid(reader, &status, 0);
    // The child exits with 1 if a bad read was seen, and with 2 if it never read at all before the
    // saves ended.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(FileSecretStoreTest, ConcurrentWritersInTwoProcessesLoseNothing)
{
    constexpr int perWriter = 25;
    // Each process saves 25 accounts of its own in one access group. A save that dropped items the
    // other process wrote in the meantime shows up below as a missing account.
    auto writeAccounts = [&](const std::string& prefix) {
        FileSecretStore writer(deviceHome);
        for (int i = 0; i < perWriter; ++i) {
            if (!writer.save({ key.service, prefix + std::to_string(i), key.accessGroup }, prefix)
                     .has_value())
                return 1;
        }
        return 0;
    };
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(writeAccounts("child-"));
    EXPECT_EQ(writeAccounts("parent-"), 0);
    int status = -1;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // All 50 accounts must be found, each holding its writer's prefix as its value.
    for (const std::string prefix : { "child-", "parent-" }) {
        for (int i = 0; i < perWriter; ++i)
            EXPECT_EQ(
                store.read({ key.service, prefix + std::to_string(i), key.accessGroup }).value(), prefix)
                << i;
    }
}

} // namespace
} // namespace lumetta
