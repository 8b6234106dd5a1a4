/*
 * Checks that ApplicationStorageManager reads its three flags from a standard suite only when it
 * is constructed, and only from native booleans, and checks the raw key names those flags are
 * stored under. Each table case writes its values into a fresh temporary suite, builds a manager
 * over it, and compares all three flags. A stored showOnboarding or showKeyboardSettings of true
 * turns its flag off, while keyboardSettingsAlreadyShown is read as it is stored.
 */
#include "state/settings/ApplicationStorageManager.h"
#include "testing/TemporaryHome.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace lumetta {
namespace {

// One scenario: the values written before construction and the three flags expected afterwards.
struct FlagsCase {
    const char* name;
    std::vector<std::pair<ApplicationStorageKey, StoredValue>> stored;
    bool shouldShowOnboarding;
    bool shouldShowKeyboardSettings;
    bool keyboardSettingsAlreadyShown;
};

TEST(ApplicationStorageManagerTest, FlagsAreReadFromNativeBooleansAtCreation)
{
    using enum ApplicationStorageKey;
    // With nothing stored the flags are true, true and false; "all set" gives false, false and
    // true. Data "true", string "true" and number 1 change nothing, so only native booleans count.
    const FlagsCase cases[] = {
        { "nothing stored", {}, true, true, false },
        { "onboarding shown", { { showOnboarding, StoredValue::boolean(true) } }, false, true, false },
        { "onboarding not shown", { { showOnboarding, StoredValue::boolean(false) } }, true, true, false },
        { "settings shown", { { showKeyboardSettings, StoredValue::boolean(true) } }, true, false, false },
        { "already shown", { { keyboardSettingsAlreadyShown, StoredValue::boolean(true) } }, true, true,
            true },
        { "all set",
            { { showOnboarding, StoredValue::boolean(true) },
                { showKeyboardSettings, StoredValue::boolean(true) },
                { keyboardSettingsAlreadyShown, StoredValue::boolean(true) } },
            false, false, true },
        { "wrong kinds ignored",
            { { showOnboarding, StoredValue::data("true") },
                { showKeyboardSettings, StoredValue::string("true") },
                { keyboardSettingsAlreadyShown, StoredValue::number(1) } },
            true, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new home for each case, so no value written by an earlier case is read.
        testing::TemporaryHome home;
        KeyValueSuite standard(home.path() / "Apps" / "app.test" / "defaults.db");
        // Keys are written by their raw names, the same strings the manager looks up.
        for (const auto& [key, value] : c.stored)
            ASSERT_TRUE(standard.set(rawValue(key), value));
        // The flags are read here, in the constructor.
        const ApplicationStorageManager manager(standard);
        EXPECT_EQ(manager.shouldShowOnboarding, c.shouldShowOnboarding);
        EXPECT_EQ(manager.shouldShowKeyboardSettings, c.shouldShowKeyboardSettings);
        EXPECT_EQ(manager.keyboardSettingsAlreadyShown, c.keyboardSettingsAlreadyShown);
    }
}

TEST(ApplicationStorageManagerTest, LaterChangesToTheSuiteAreNotSeenByTheFields)
{
    testing::TemporaryHome home;
    KeyValueSuite standard(home.path() / "defaults.db");
    const ApplicationStorageManager manager(standard);
    // Written after construction: the existing manager keeps its true, and only a manager built
    // afterwards reads false.
    ASSERT_TRUE(standard.setBool("showOnboarding", true));
    EXPECT_TRUE(manager.shouldShowOnboarding);
    EXPECT_FALSE(ApplicationStorageManager(standard).shouldShowOnboarding);
}

TEST(ApplicationStorageKeyTest, RawValues)
{
    EXPECT_EQ(rawValue(ApplicationStorageKey::showOnboarding), "showOnboarding");
    EXPECT_EQ(rawValue(ApplicationStorageKey::showKeyboardSettings), "showKeyboardSettings");
    EXPECT_EQ(rawValue(ApplicationStorageKey::keyboardSettingsAlreadyShown), "keyboardSettingsAlreadyShown");
}

} // namespace
} // namespace lumetta
