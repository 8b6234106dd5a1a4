/*
 * Tests KeyValueSuite only through its public operations, on a suite file under a temporary home.
 * Several tests open a second object on the same path, so values and stamps have to come from the
 * file rather than from one object's memory. The parameterised cases first build a broken file,
 * then check that the first read moves it aside, prints one line to standard error and leaves a
 * working empty suite.
 */
#include "platform/storage/KeyValueSuite.h"
#include "testing/TemporaryHome.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace lumetta {
namespace {

namespace fs = std::filesystem;

class KeyValueSuiteTest : public ::testing::Test {
protected:
    testing::TemporaryHome home;
    // Both folders above the file are missing at first, so the first operation must create them.
    fs::path file = home.path() / "AppGroups" / "group.test" / "suite.db";

    static StoredValue read(const KeyValueSuite& suite, std::string_view key)
    {
        auto value = suite.value(key);
        EXPECT_TRUE(value.has_value()) << value.error().description;
        EXPECT_TRUE(value->has_value()) << "no value under " << key;
        // The placeholder lets the caller's comparison fail visibly instead of touching an empty
        // optional after a failed expectation.
        return value->value_or(StoredValue::data("<absent>"));
    }
};

TEST_F(KeyValueSuiteTest, FreshSuiteCreatesItsFolderAndIsEmpty)
{
    KeyValueSuite suite(file);
    auto value = suite.value("anything");
    ASSERT_TRUE(value.has_value()) << value.error().description;
    EXPECT_FALSE(value->has_value());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(suite.keys().value(), std::vector<std::string> {});
}

TEST_F(KeyValueSuiteTest, EachValueKeepsItsKind)
{
    KeyValueSuite suite(file);
    // The length argument keeps the bytes after the embedded NUL; the literal alone would stop at
    // it.
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(suite.setData("data", "true"));
    ASSERT_TRUE(suite.setBool("bool", true));
    ASSERT_TRUE(suite.setNumber("number", 3.5));
    ASSERT_TRUE(suite.setString("string", "true"));
    ASSERT_TRUE(suite.setData("binary", binary));
    ASSERT_TRUE(suite.setData("empty", ""));

    // A second object on the same file shows that the kinds come back from the database, not from
    // the writer's memory.
    KeyValueSuite other(file);
    EXPECT_EQ(read(other, "data"), StoredValue::data("true"));
    EXPECT_EQ(read(other, "bool"), StoredValue::boolean(true));
    EXPECT_EQ(read(other, "number"), StoredValue::number(3.5));
    EXPECT_EQ(read(other, "string"), StoredValue::string("true"));
    EXPECT_EQ(read(other, "binary"), StoredValue::data(binary));
    EXPECT_EQ(read(other, "empty"), StoredValue::data(""));
    // The data "true" and the boolean true are not the same value.
    EXPECT_NE(read(other, "data"), read(other, "bool"));
    EXPECT_FALSE(read(other, "data").boolValue());
    EXPECT_FALSE(read(other, "bool").dataBytes());
}

TEST_F(KeyValueSuiteTest, WriteReplacesValueAndKind)
{
    KeyValueSuite suite(file);
    ASSERT_TRUE(suite.setBool("tapHaptic", true));
    ASSERT_TRUE(suite.setData("tapHaptic", "false"));
    EXPECT_EQ(read(suite, "tapHaptic"), StoredValue::data("false"));
    EXPECT_EQ(suite.keys().value(), std::vector<std::string> { "tapHaptic" });
}

TEST_F(KeyValueSuiteTest, RemoveReportsWhetherAValueWasThere)
{
    KeyValueSuite suite(file);
    ASSERT_TRUE(suite.setData("a", "1"));
    EXPECT_EQ(suite.remove("a").value(), true);
    EXPECT_EQ(suite.remove("a").value(), false);
    EXPECT_FALSE(suite.value("a").value().has_value());
}

TEST_F(KeyValueSuiteTest, KeysAreListedInByteOrderAndRemoveAllEmptiesTheSuite)
{
    KeyValueSuite suite(file);
    for (const char* key : { "b", "OnboardingKeyboardSetupReached", "a", "AttCompleted" })
        ASSERT_TRUE(suite.setData(key, "true"));
    // Byte order puts uppercase letters (0x41 to 0x5A) before lowercase ones (0x61 to 0x7A), so
    // "AttCompleted" and "OnboardingKeyboardSetupReached" come before "a" and "b".
    EXPECT_EQ(suite.keys().value(),
        (std::vector<std::string> { "AttCompleted", "OnboardingKeyboardSetupReached", "a", "b" }));
    ASSERT_TRUE(suite.removeAll());
    EXPECT_TRUE(suite.keys().value().empty());
}

TEST_F(KeyValueSuiteTest, KeysAreDataNotSql)
{
    KeyValueSuite suite(file);
    // The key holds quotes and statement text; getting it back unchanged as the only key shows
    // that it was stored as plain data and that the table survived.
    const std::string hostile = "x'); DROP TABLE entries; --";
    ASSERT_TRUE(suite.setString(hostile, "v"));
    EXPECT_EQ(read(suite, hostile), StoredValue::string("v"));
    EXPECT_EQ(suite.keys().value(), std::vector<std::string> { hostile });
}

TEST_F(KeyValueSuiteTest, CachedHandleSeesWritesOfAnotherHandle)
{
    KeyValueSuite reader(file);
    KeyValueSuite writer(file);
    ASSERT_TRUE(reader.value("k")); // opens and caches its statements before the writes
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(writer.setData("k", std::to_string(i)));
        EXPECT_EQ(read(reader, "k"), StoredValue::data(std::to_string(i)));
    }
    ASSERT_TRUE(writer.remove("k"));
    // The reader also sees the other object's removal, not a value it cached earlier.
    EXPECT_FALSE(reader.value("k").value().has_value());
}

TEST_F(KeyValueSuiteTest, StampMovesWithEveryCommittedWriteAndOnlyThen)
{
    KeyValueSuite reader(file);
    KeyValueSuite writer(file);
    ASSERT_TRUE(writer.setData("k", "0"));
    SuiteStamp last = reader.stamp().value();

    struct Step {
        const char* name;
        std::function<void()> act;
        bool moves;
    };
    // Each step gives whether the reader's stamp must change; reads by either object must leave it
    // alone, and each committed write, from either object, must move it.
    const std::vector<Step> steps {
        { "reads", [&] { (void)reader.value("k"), (void)reader.keys(), (void)writer.value("k"); }, false },
        { "another handle's write", [&] { ASSERT_TRUE(writer.setData("k", "1")); }, true },
        { "own write", [&] { ASSERT_TRUE(reader.setBool("b", true)); }, true },
        { "own remove", [&] { ASSERT_TRUE(reader.remove("b")); }, true },
        { "another handle's remove all", [&] { ASSERT_TRUE(writer.removeAll()); }, true },
        { "nothing", [] {}, false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const SuiteStamp now = reader.stamp().value();
        EXPECT_EQ(now != last, step.moves);
        // Only consecutive stamps are compared, so each step is judged on its own.
        last = now;
    }
}

TEST_F(KeyValueSuiteTest, StampMovesWhenTheFileIsReplaced)
{
    KeyValueSuite reader(file);
    ASSERT_TRUE(reader.value("k"));
    const SuiteStamp before = reader.stamp().value();
    // Because the new file is in the same folder, the rename replaces the suite in a single step
    // with a file of a different inode.
    const fs::path fresh = file.parent_path() / "fresh.db";
    {
        KeyValueSuite other(fresh);
        ASSERT_TRUE(other.setData("k", "new"));
    }
    fs::rename(fresh, file);
    EXPECT_NE(reader.stamp().value(), before);
}

TEST_F(KeyValueSuiteTest, ThreadsShareOneHandle)
{
    KeyValueSuite suite(file);
    // Each thread writes only its own key, so the final value of each key must be the last index
    // written, 199.
    constexpr int threads = 4;
    constexpr int writes = 200;
    std::vector<std::jthread> workers;
    std::atomic<int> failures = 0;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < writes; ++i) {
                const std::string key = "t" + std::to_string(t);
                if (!suite.setData(key, std::to_string(i)) || !suite.value(key))
                    ++failures;
            }
        });
    }
    // Destroying the jthreads joins them all before the counts are checked.
    workers.clear();
    EXPECT_EQ(failures.load(), 0);
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(read(suite, "t" + std::to_string(t)), StoredValue::data(std::to_string(writes - 1)));
}

TEST_F(KeyValueSuiteTest, UnusableLocationIsAnErrorValue)
{
    // The suite's folder would have to be inside a regular file.
    std::ofstream(home.path() / "blocker") << "x";
    // Creating the folder fails because "blocker" is a regular file, and the error has to name
    // that path.
    KeyValueSuite suite(home.path() / "blocker" / "suite.db");
    auto value = suite.value("k");
    ASSERT_FALSE(value.has_value());
    EXPECT_NE(value.error().description.find("blocker"), std::string::npos) << value.error().description;
    // A later setter fails too: each operation tries to open the file again and fails again.
    EXPECT_FALSE(suite.setData("k", "1").has_value());
}

// A file that is not a usable database is moved aside with one line on standard error, and a
// fresh suite takes its place.
struct BrokenFile {
    const char* name;
    void (*make)(const fs::path& file);
};

void writeText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void truncateDatabase(const fs::path& file)
{
    {
        KeyValueSuite suite(file);
        // 200 values of 200 bytes each make the file well over 8192 bytes, so cutting it to 4096
        // removes real pages. The object is closed before the file is checked.
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(suite.setData("key" + std::to_string(i), std::string(200, 'x')));
    }
    // The ASSERT macros here only return from this helper; the test then goes on with whatever
    // file exists.
    ASSERT_GT(fs::file_size(file), 8192u);
    fs::resize_file(file, 4096);
}

class BrokenSuiteFile : public KeyValueSuiteTest, public ::testing::WithParamInterface<BrokenFile> { };

TEST_P(BrokenSuiteFile, IsMovedAsideAndReplacedByAFreshSuite)
{
    GetParam().make(file);
    ::testing::internal::CaptureStderr();
    KeyValueSuite suite(file);
    auto first = suite.value("key1");
    const std::string errors = ::testing::internal::GetCapturedStderr();

    ASSERT_TRUE(first.has_value()) << first.error().description;
    EXPECT_FALSE(first->has_value());
    // Exactly one line must be printed, even though recovery might be reached from more than one
    // place.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(file.string()), std::string::npos) << errors;
    EXPECT_NE(errors.find("moved it to"), std::string::npos) << errors;

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with("suite.db.corrupt-"))
            aside.push_back(entry.path());
    }
    // There must be exactly one ".corrupt-" file, and the printed line must name that same path.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(errors.find(aside.front().string()), std::string::npos) << errors;

    // The fresh suite must accept writes that another object can then read back.
    ASSERT_TRUE(suite.setData("key1", "after"));
    KeyValueSuite reopened(file);
    EXPECT_EQ(read(reopened, "key1"), StoredValue::data("after"));
}

// The zero-length case is caught by the empty-file check before SQLite opens the file; the other
// cases are non-empty, so that check leaves them for the open to reject.
INSTANTIATE_TEST_SUITE_P(Files, BrokenSuiteFile,
    ::testing::Values(
        BrokenFile { "GarbageText", [](const fs::path& f) { writeText(f, "not a database\n"); } },
        BrokenFile { "TruncatedDatabase", truncateDatabase },
        BrokenFile { "ZeroLength", [](const fs::path& f) { writeText(f, ""); } },
        BrokenFile { "DamagedHeader",
            [](const fs::path& f) {
                truncateDatabase(f);
                // The whole file is overwritten with 4096 copies of one filler byte, so the
                // database header is gone even though the size is a full page.
                writeText(f, std::string(4096, '\x5a'));
            } }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Opening a sound file must print nothing and keep its values.
TEST_F(KeyValueSuiteTest, HealthyFileIsKeptSilently)
{
    {
        KeyValueSuite suite(file);
        ASSERT_TRUE(suite.setData("k", "1"));
    }
    ::testing::internal::CaptureStderr();
    KeyValueSuite suite(file);
    EXPECT_EQ(read(suite, "k"), StoredValue::data("1"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace lumetta
