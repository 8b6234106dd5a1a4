/*
 * Exercises UserDefaultsUtility against real suite files in a temporary home. The tests cover
 * fresh-install defaults, the exact JSON data each setter stores, reads through a second utility
 * that stands for the other program, the fallback to defaults for unreadable values, the list of
 * shared keys, the generic value and setValue, the one-time reset after an upgrade, and the
 * process-wide instances. Each fixture test gets its own home, a utility over two paths, and a raw
 * suite on the shared path, used to inspect or plant values as a tool would. Only the last test
 * touches the process-wide instances.
 */
#include "platform/config/DeviceHome.h"
#include "state/settings/ApplicationStorageManager.h"
#include "state/settings/SharedSuiteReset.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/TemporaryHome.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace lumetta {
namespace {

namespace fs = std::filesystem;

// Members are initialized in declaration order: home comes first because both paths derive from
// it, and settings and raw are built from those paths.
class UserDefaultsUtilityTest : public ::testing::Test {
protected:
    testing::TemporaryHome home;
    fs::path sharedPath = home.path() / "AppGroups" / "group.test" / "suite.db";
    fs::path standardPath = home.path() / "Apps" / "app.test" / "defaults.db";
    UserDefaultsUtility settings { sharedPath, standardPath };
    // The suite as the other program, or a tool, sees it.
    KeyValueSuite raw { sharedPath };

    // nullopt means the key is absent from the shared suite file.
    std::optional<StoredValue> stored(std::string_view key) const { return raw.value(key).value(); }
};

TEST_F(UserDefaultsUtilityTest, FreshInstallationReadsTheDefaults)
{
    // Defaults: english alone, no locale, and every boolean false.
    EXPECT_EQ(settings.languageTypes(), std::vector<LanguageType> { LanguageType::english });
    EXPECT_EQ(settings.persistedLocaleId(), std::nullopt);
    for (bool value : { settings.predictive(), settings.autoCorrection(), settings.tapVoice(),
             settings.tapHaptic(), settings.onboardingKeyboardSetupReached(), settings.attCompleted() })
        EXPECT_FALSE(value);
    // An empty suite afterwards shows that reads fell back to defaults without writing them.
    EXPECT_TRUE(raw.keys().value().empty()) << "reading must not store anything";
}

// Each write stores exactly the JSON text under the property's key, and another program reading
// the same files sees the value.
struct WriteCase {
    // Names the case in failure traces.
    const char* name;
    // Calls one setter on the fixture's utility.
    std::function<void(const UserDefaultsUtility&)> write;
    const char* key;
    // The exact JSON text expected under key, stored as data.
    std::string bytes;
    // Checks the value through a different utility over the same shared file.
    std::function<void(const UserDefaultsUtility&)> expectRead;
};

TEST_F(UserDefaultsUtilityTest, WritesStoreJsonDataThatTheOtherProgramReads)
{
    // Some keys differ from their property names: languageTypes is "selectedLanguages", and the
    // onboarding and att keys start with a capital letter. false and an absent locale are stored
    // as "false" and "null" rather than removing the key.
    const WriteCase cases[] = {
        { "languages",
            [](auto& s) {
                s.setLanguageTypes({ LanguageType::deutsch, LanguageType::franch });
            },
            "selectedLanguages", R"([{"deutsch":{}},{"franch":{}}])",
            [](auto& s) {
                EXPECT_EQ(s.languageTypes(),
                    (std::vector<LanguageType> { LanguageType::deutsch, LanguageType::franch }));
            } },
        { "tapHaptic", [](auto& s) { s.setTapHaptic(true); }, "tapHaptic", "true",
            [](auto& s) { EXPECT_TRUE(s.tapHaptic()); } },
        { "tapVoice", [](auto& s) { s.setTapVoice(true); }, "tapVoice", "true",
            [](auto& s) { EXPECT_TRUE(s.tapVoice()); } },
        { "predictive", [](auto& s) { s.setPredictive(true); }, "predictive", "true",
            [](auto& s) { EXPECT_TRUE(s.predictive()); } },
        { "autoCorrection", [](auto& s) { s.setAutoCorrection(true); }, "autoCorrection", "true",
            [](auto& s) { EXPECT_TRUE(s.autoCorrection()); } },
        { "onboarding", [](auto& s) { s.setOnboardingKeyboardSetupReached(true); },
            "OnboardingKeyboardSetupReached", "true",
            [](auto& s) { EXPECT_TRUE(s.onboardingKeyboardSetupReached()); } },
        { "att", [](auto& s) { s.setAttCompleted(true); }, "AttCompleted", "true",
            [](auto& s) { EXPECT_TRUE(s.attCompleted()); } },
        { "attBackToFalse", [](auto& s) { s.setAttCompleted(false); }, "AttCompleted", "false",
            [](auto& s) { EXPECT_FALSE(s.attCompleted()); } },
        { "locale", [](auto& s) { s.setPersistedLocaleId("pt_PT"); }, "persistedLocaleId", R"("pt_PT")",
            [](auto& s) { EXPECT_EQ(s.persistedLocaleId(), "pt_PT"); } },
        { "localeAbsent", [](auto& s) { s.setPersistedLocaleId(std::nullopt); }, "persistedLocaleId", "null",
            [](auto& s) { EXPECT_EQ(s.persistedLocaleId(), std::nullopt); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one fixture in sequence, so attBackToFalse overwrites att's "true" and
        // localeAbsent overwrites locale's text.
        c.write(settings);
        // The stored kind must be data, not a native boolean or string.
        EXPECT_EQ(stored(c.key), StoredValue::data(c.bytes));
        // A second utility opens its own suite objects over the same shared file, so it sees the
        // value only through the file.
        UserDefaultsUtility otherProgram(sharedPath, home.path() / "Apps" / "other" / "defaults.db");
        c.expectRead(otherProgram);
    }
}

// For every declaration of the table, a value other than its default as the JSON another program
// would store. A declaration without one here fails the test below, so a new setting gets one.
const std::map<std::string_view, std::string> otherValues {
    { "selectedLanguages", R"([{"deutsch":{}},{"franch":{}}])" },
    { "persistedLocaleId", R"("pt_PT")" },
    { "predictive", "true" },
    { "autoCorrection", "true" },
    { "tapVoice", "true" },
    { "tapHaptic", "true" },
    { "OnboardingKeyboardSetupReached", "true" },
    { "AttCompleted", "true" },
};

TEST_F(UserDefaultsUtilityTest, EveryDeclaredSettingReadsItsDefaultAndRoundTripsThroughTheSuiteFile)
{
    // Equal sizes, together with the find check below for each declaration, make the map and the
    // table match one for one, given distinct keys.
    ASSERT_EQ(SharedSettings::declared().entries().size(), otherValues.size());
    for (const auto& entry : SharedSettings::declared().entries()) {
        std::visit(
            [&]<class T>(const Setting<T>* setting) {
                SCOPED_TRACE(std::string(setting->key));
                EXPECT_EQ(settings.value(*setting), setting->defaultValue) << "absent";
                const auto other = otherValues.find(setting->key);
                ASSERT_NE(other, otherValues.end());
                // The map's text is decoded to obtain a value of type T to write.
                const std::optional<T> value = decodeStoredJson<T>(other->second);
                ASSERT_TRUE(value);
                // A value that differs from the default proves that the read below comes from the
                // write, not from the fallback.
                ASSERT_NE(*value, setting->defaultValue);

                ASSERT_TRUE(settings.setValue(*setting, *value));
                // The encoder must give back exactly the map's text, so that text has to be in the
                // encoder's form, with no extra spaces.
                EXPECT_EQ(stored(setting->key), StoredValue::data(other->second));
                UserDefaultsUtility otherProgram(sharedPath, home.path() / "Apps" / "other" / "defaults.db");
                EXPECT_EQ(otherProgram.value(*setting), *value);

                // Removing the key through the raw suite makes the other program read the default
                // again, so that utility holds no copy of its own.
                ASSERT_TRUE(raw.remove(setting->key));
                EXPECT_EQ(otherProgram.value(*setting), setting->defaultValue) << "removed";
            },
            entry);
    }
}

// The named properties are the declarations' own: a write through one is read through the other.
TEST_F(UserDefaultsUtilityTest, PropertiesUseTheirDeclarations)
{
    const auto& declared = SharedSettings::declared();
    // The two non-boolean properties are checked by key only; the boolean ones below are also
    // checked by a write and read.
    EXPECT_EQ(settings._languageTypes.key, declared.languageTypes.key);
    EXPECT_EQ(settings._persistedLocaleId.key, declared.persistedLocaleId.key);
    struct Case {
        const GenericLocalStorageWrapper<bool>& property;
        const Setting<bool>& setting;
    };
    const Case cases[] = {
        { settings._predictive, declared.predictive },
        { settings._autoCorrection, declared.autoCorrection },
        { settings._tapVoice, declared.tapVoice },
        { settings._tapHaptic, declared.tapHaptic },
        { settings._onboardingKeyboardSetupReached, declared.onboardingKeyboardSetupReached },
        { settings._attCompleted, declared.attCompleted },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property.key);
        EXPECT_EQ(c.property.key, c.setting.key);
        // A write through the property is read back through the generic value with the
        // declaration, so the two share both key and suite.
        ASSERT_TRUE(c.property.setWrappedValue(true));
        EXPECT_TRUE(settings.value(c.setting));
    }
}

// Whatever is under a key that is not the JSON of the property's type reads as the default and
// stays where it is.
struct UnreadableCase {
    // The shared key the bad value is planted under.
    const char* key;
    // Any stored kind, including data that is not valid JSON for the property's type.
    StoredValue value;
};

TEST_F(UserDefaultsUtilityTest, UnreadableValuesReadAsTheDefault)
{
    // Native boolean, string and number values fail, as do data "1" (JSON, but a number) and "tru"
    // (not JSON). So do an object, an empty element, one unknown case spoiling the whole list,
    // empty data, a number as the locale, and a native string.
    const UnreadableCase cases[] = {
        { "tapHaptic", StoredValue::boolean(true) },
        { "tapHaptic", StoredValue::string("true") },
        { "tapHaptic", StoredValue::number(1) },
        { "tapHaptic", StoredValue::data("1") },
        { "tapHaptic", StoredValue::data("tru") },
        { "selectedLanguages", StoredValue::data("{}") },
        { "selectedLanguages", StoredValue::data("[{}]") },
        { "selectedLanguages", StoredValue::data(R"([{"deutsch":{}},{"klingon":{}}])") },
        { "selectedLanguages", StoredValue::data("") },
        { "persistedLocaleId", StoredValue::data("5") },
        { "persistedLocaleId", StoredValue::string("de") },
    };
    for (const auto& c : cases) {
        // The trace shows the bytes when the value is data, and the kind's name otherwise.
        SCOPED_TRACE(std::string(c.key) + " <- "
            + std::string(c.value.dataBytes().value_or(StoredValue::kindName(c.value.kind()))));
        ASSERT_TRUE(raw.set(c.key, c.value));
        // All three properties are checked in every case, so a bad value under one key must not
        // disturb the others.
        EXPECT_FALSE(settings.tapHaptic());
        EXPECT_EQ(settings.languageTypes(), std::vector<LanguageType> { LanguageType::english });
        EXPECT_EQ(settings.persistedLocaleId(), std::nullopt);
        // Reads neither delete nor rewrite an unreadable value.
        EXPECT_EQ(stored(c.key), c.value) << "a read must leave the value in place";
        // Removed so that the next case starts from an empty suite.
        ASSERT_TRUE(raw.remove(c.key));
    }
}

// Tools refuse native values under exactly these keys, so the list must name every property.
TEST_F(UserDefaultsUtilityTest, SharedKeysAreTheKeysThePropertiesWrite)
{
    // Each property writes once here, so its key appears in the suite.
    ASSERT_TRUE(settings.setLanguageTypes({ LanguageType::deutsch }));
    ASSERT_TRUE(settings.setPersistedLocaleId("de"));
    for (auto setter : { &UserDefaultsUtility::setPredictive, &UserDefaultsUtility::setAutoCorrection,
             &UserDefaultsUtility::setTapVoice, &UserDefaultsUtility::setTapHaptic,
             &UserDefaultsUtility::setOnboardingKeyboardSetupReached, &UserDefaultsUtility::setAttCompleted })
        ASSERT_TRUE((settings.*setter)(true));
    // Sorted because the comparison below expects raw.keys() in ascending order.
    std::vector<std::string> declared(
        UserDefaultsUtility::sharedKeys().begin(), UserDefaultsUtility::sharedKeys().end());
    std::ranges::sort(declared);
    // Equality means no property writes an undeclared key and no declared key lacks a property.
    EXPECT_EQ(raw.keys().value(), declared);
    for (const auto& key : declared)
        EXPECT_EQ(stored(key).value().kind(), StoredValue::Kind::data) << key;
}

TEST_F(UserDefaultsUtilityTest, ValueThatCannotBeEncodedRemovesTheKey)
{
    ASSERT_TRUE(settings.setPersistedLocaleId("de"));
    // These bytes are not valid UTF-8; the setter still reports success, and the earlier "de" is
    // removed rather than kept.
    ASSERT_TRUE(settings.setPersistedLocaleId(std::string("\xff\xfe")));
    EXPECT_EQ(stored("persistedLocaleId"), std::nullopt);
    EXPECT_EQ(settings.persistedLocaleId(), std::nullopt);
}

TEST_F(UserDefaultsUtilityTest, WrapperUsesItsKeyAndDefault)
{
    // A wrapper built directly from a key and a default, outside the table.
    GenericLocalStorageWrapper<std::vector<LanguageType>> wrapper(
        settings.sharedSuite, "customLanguages", { LanguageType::spanish });
    EXPECT_EQ(wrapper.key, "customLanguages");
    EXPECT_EQ(wrapper.wrappedValue(), std::vector<LanguageType> { LanguageType::spanish });
    // An empty list is stored as "[]" and reads back empty, not as the default.
    ASSERT_TRUE(wrapper.setWrappedValue({}));
    EXPECT_EQ(stored("customLanguages"), StoredValue::data("[]"));
    EXPECT_EQ(wrapper.wrappedValue(), std::vector<LanguageType> {});
}

TEST_F(UserDefaultsUtilityTest, ResetAfterUpgradeClearsTheSharedSuiteOnce)
{
    // Opens the same standard file as the fixture's utility.
    KeyValueSuite standard(standardPath);
    ASSERT_TRUE(settings.setTapHaptic(true));
    // A native value that no property writes is planted, to show that the reset clears the whole
    // shared suite.
    ASSERT_TRUE(raw.setBool("strayNative", true));
    ASSERT_TRUE(standard.setBool("showOnboarding", true));

    // The first call returns true, empties the shared suite, and records v2Migration as a native
    // true in the standard suite, leaving that suite's other keys.
    EXPECT_EQ(resetSharedSuiteAfterUpgrade(standard, raw).value(), true);
    EXPECT_TRUE(raw.keys().value().empty());
    EXPECT_FALSE(settings.tapHaptic());
    EXPECT_EQ(standard.value("v2Migration").value(), StoredValue::boolean(true));
    EXPECT_EQ(standard.value("showOnboarding").value(), StoredValue::boolean(true)) << "own suite untouched";

    ASSERT_TRUE(settings.setTapHaptic(true));
    // The marker is now present, so the second call returns false and leaves the new write in
    // place.
    EXPECT_EQ(resetSharedSuiteAfterUpgrade(standard, raw).value(), false);
    EXPECT_TRUE(settings.tapHaptic());
}

TEST_F(UserDefaultsUtilityTest, ResetAfterUpgradeAcceptsAMarkerOfAnyKind)
{
    KeyValueSuite standard(standardPath);
    // A marker stored as data "false" still stops the reset, so only the key's presence counts.
    ASSERT_TRUE(standard.setData("v2Migration", "false"));
    ASSERT_TRUE(settings.setTapVoice(true));
    EXPECT_EQ(resetSharedSuiteAfterUpgrade(standard, raw).value(), false);
    EXPECT_TRUE(settings.tapVoice());
}

// The process-wide instances. This is the only test of the binary that touches them, since the
// deployment settings are read once per process.
TEST(SharedInstancesTest, MadeOnceFromTheDeploymentAndTheCurrentBundle)
{
    // The temporary home must be where DeploymentSettings::current points, which the assertion
    // below checks.
    testing::TemporaryHome home;
    const auto& deployment = DeploymentSettings::current();
    ASSERT_EQ(deployment.deviceHome, home.path());
    // This succeeds only because no call to userDefaultsManager has happened yet in this process.
    ASSERT_TRUE(UserDefaultsUtility::setCurrentBundleId(deployment.keyboardBundleId));
    KeyValueSuite keyboardSuite(DeviceHome(home.path()).standardSuite(deployment.keyboardBundleId));
    // Planted in the keyboard's own suite; the false at the end shows the shared manager read it
    // there.
    ASSERT_TRUE(keyboardSuite.setBool("showOnboarding", true));

    std::vector<const UserDefaultsUtility*> seen(8);
    {
        // The jthreads join at the end of this scope, so every slot is filled before the checks.
        std::vector<std::jthread> threads;
        for (auto& slot : seen)
            threads.emplace_back([&slot] { slot = &UserDefaultsUtility::userDefaultsManager(); });
    }
    for (const auto* instance : seen)
        EXPECT_EQ(instance, seen.front());

    const auto& shared = UserDefaultsUtility::userDefaultsManager();
    EXPECT_EQ(
        shared.userDefaults->path(), DeviceHome(home.path()).standardSuite(deployment.keyboardBundleId));
    EXPECT_EQ(shared.sharedSuite->path(), DeviceHome(home.path()).sharedSuite(deployment.appGroup));
    // The instance exists now, so the change is refused and the keyboard id stays.
    EXPECT_FALSE(UserDefaultsUtility::setCurrentBundleId(deployment.appBundleId)) << "too late once made";
    EXPECT_EQ(UserDefaultsUtility::currentBundleId(), deployment.keyboardBundleId);

    // A write through the instance lands as data "true" in the app group's suite file.
    ASSERT_TRUE(shared.setTapVoice(true));
    EXPECT_EQ(
        KeyValueSuite(DeviceHome(home.path()).sharedSuite(deployment.appGroup)).value("tapVoice").value(),
        StoredValue::data("true"));

    // A stored showOnboarding of true reads as false, showing that the shared manager opened the
    // keyboard's standard suite.
    EXPECT_FALSE(ApplicationStorageManager::shared().shouldShowOnboarding);
    EXPECT_EQ(&ApplicationStorageManager::shared(), &ApplicationStorageManager::shared());
}

} // namespace
} // namespace lumetta
