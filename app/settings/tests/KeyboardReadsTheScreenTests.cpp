// What the settings screen writes is what the keyboard applies when it next loads: the two
// programs meet only in the shared suite, so this runs the real screen and the keyboard's real
// reader over one device home.
#include "SettingsScreenTest.h"
#include "app/settings/SettingsController.h"
#include "keyboard/layout/KeyboardLayoutSettings.h"
#include "platform/typing/AutocompleteProvider.h"
#include "state/settings/SharedSettings.h"

#include <functional>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

class KeyboardReadsTheScreenTest : public SettingsScreenTest {
protected:
    SettingsController& show() { return present(std::make_unique<SettingsController>(services())); }

    // A keyboard loading in its own process: its own settings handle on the device's suites.
    std::unique_ptr<KeyboardInputViewController> loadKeyboard() const
    {
        KeyboardInputViewController::Environment environment;
        environment.deviceHome = home.path();
        environment.bundleId = "app.lumetta.keys";
        environment.autocompleteProvider = std::make_shared<HunspellAutocompleteProvider>("/nonexistent");
        auto controller = std::make_unique<KeyboardInputViewController>(environment);
        const UserDefaultsUtility keyboardSettings(DeploymentSettings::fromEnvironment(), "app.lumetta.keys");
        KeyboardLayoutSettings::applySettingsAtLoad(*controller, keyboardSettings);
        return controller;
    }
};

TEST_F(KeyboardReadsTheScreenTest, EachSwitchTurnsOnWhatTheKeyboardAppliesAndNothingElse)
{
    // What the keyboard does with each switch of the screen.
    struct Effect {
        const Setting<bool>& setting;
        std::function<bool(KeyboardInputViewController&)> applied;
    };
    const SharedSettings& declared = SharedSettings::declared();
    const Effect effects[] = {
        { declared.autoCorrection,
            [](KeyboardInputViewController& k) {
                return k.autocompleteContext().isAutocorrectEnabled()
                    && k.autocompleteContext().isAutocompleteEnabled();
            } },
        { declared.tapVoice,
            [](KeyboardInputViewController& k) { return k.feedbackContext().isAudioFeedbackEnabled; } },
        { declared.tapHaptic,
            [](KeyboardInputViewController& k) {
                return k.feedbackContext().isHapticFeedbackEnabled
                    && k.feedbackContext().hapticFeedbackForKeyPress == HapticFeedback::lightImpact;
            } },
    };

    show();
    auto before = loadKeyboard();
    for (const Effect& e : effects)
        EXPECT_FALSE(e.applied(*before)) << e.setting.key << " is off before the screen writes";

    for (const Effect& e : effects) {
        const QString name = QString::fromUtf8(e.setting.key.data(), qsizetype(e.setting.key.size()));
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(pressControl(name));
        queue.runUntilIdle();
        auto keyboard = loadKeyboard();
        EXPECT_TRUE(e.applied(*keyboard));
        // Each switch reaches the keyboard only through its own setting.
        for (const Effect& other : effects)
            EXPECT_EQ(other.applied(*keyboard), &other <= &e) << other.setting.key;
    }

    // And back off.
    ASSERT_TRUE(pressControl(QStringLiteral("tapHaptic")));
    queue.runUntilIdle();
    EXPECT_FALSE(effects[2].applied(*loadKeyboard()));
}

} // namespace
} // namespace lumetta::app::testing
