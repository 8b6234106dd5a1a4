// The phone's set-up paths across processes: Settings adding the keyboard, Lumetta reading that
// state, the keyboard's links into Settings and into Lumetta, and the languages Lumetta chooses.
#include "device/tests/DeviceEndToEnd.h"

#include <gtest/gtest.h>

namespace lumetta::testing {
namespace {

using nlohmann::json;

class SetupEndToEnd : public DeviceEndToEnd {
protected:
    // A phone whose Lumetta has shown its onboarding (it opens on its home), with the keyboard
    // added and granted full access; null after a failed expectation.
    std::unique_ptr<DeviceProcess> onboardedDevice()
    {
        const CtlResult shown
            = ctl({ "defaults", "write-bool", "--suite", "app.lumetta", "showOnboarding", "true" });
        EXPECT_EQ(shown.status, 0) << shown.errors;
        auto device = startDevice(nullptr);
        EXPECT_TRUE(device.has_value()) << (device ? std::string() : device.error());
        if (shown.status != 0 || !device)
            return nullptr;
        auto set = (*device)->ok(addedWithFullAccess());
        EXPECT_TRUE(set.has_value()) << (set ? std::string() : set.error());
        return set ? std::move(*device) : nullptr;
    }
};

TEST_F(SetupEndToEnd, SettingsAddsTheKeyboardWithFullAccessAndLumettaShowsItReady)
{
    // Lumetta has run before (its first launch's reset of the shared suite is behind it) and comes
    // back to its keyboard set-up step, where that run left it.
    const CtlResult ran = ctl({ "defaults", "write-bool", "--suite", "app.lumetta", "v2Migration", "true" });
    ASSERT_EQ(ran.status, 0) << ran.errors;
    const CtlResult reached
        = ctl({ "defaults", "write", "--suite", "shared", "OnboardingKeyboardSetupReached", "true" });
    ASSERT_EQ(reached.status, 0) << reached.errors;
    auto device = startDevice(nullptr);
    ASSERT_TRUE(device.has_value()) << device.error();
    DeviceProcess& phone = **device;

    DEVICE_OK(before, phone, { { "cmd", "system" } });
    EXPECT_FALSE(before["system"]["keyboardAdded"].get<bool>());
    EXPECT_FALSE(before["system"]["fullAccess"].get<bool>());

    // Settings → General → Keyboards → Add keyboard → Lumetta, then its full access.
    for (const char* step :
        { "settingsAppIcon", "generalRow", "keyboardsRow", "addKeyboardRow", "addLumettaRow" }) {
        DEVICE_OK(waited, phone, waitFor(step));
        DEVICE_OK(tapped, phone, tap(step));
    }
    DEVICE_OK(added, phone, waitFor("lumettaKeyboardRow"));
    DEVICE_OK(opened, phone, tap("lumettaKeyboardRow"));
    DEVICE_OK(onPage, phone, waitFor("fullAccessSwitch"));
    DEVICE_OK(switched, phone, tap("fullAccessSwitch"));
    DEVICE_OK(warned, phone, waitFor("allowFullAccessButton"));
    DEVICE_OK(allowed, phone, tap("allowFullAccessButton"));

    auto state = pollUntil(
        phone, { { "cmd", "system" } }, [](const json& a) { return a["system"]["fullAccess"] == true; });
    ASSERT_TRUE(state.has_value()) << state.error();
    EXPECT_TRUE((*state)["system"]["keyboardAdded"].get<bool>());
    // The file other programs read says the same.
    const json file = json::parse(readFile(home() / "system.json"), nullptr, false);
    ASSERT_TRUE(file.is_object()) << readFile(home() / "system.json");
    EXPECT_EQ(file.value("keyboards", json::array()), json::array({ "app.lumetta.keys" })) << file.dump();
    EXPECT_EQ(file.value("fullAccess", json::array()), json::array({ "app.lumetta.keys" })) << file.dump();

    // Lumetta's set-up step shows every step done and leads on to its home, which says ready.
    auto launched = launchLumetta(phone);
    ASSERT_TRUE(launched.has_value()) << launched.error();
    DEVICE_OK(onSetup, phone, inLumetta(waitFor("KeyboardSetupController")));
    DEVICE_OK(button, phone, inLumetta({ { "cmd", "text" }, { "name", "openButton" } }));
    EXPECT_EQ(button["text"], "Continue");
    DEVICE_OK(noFix, phone, inLumetta({ { "cmd", "tree" } }));
    EXPECT_FALSE(findNode(noFix, "fixButton").has_value()) << "the set-up step still asks to fix something";
    DEVICE_OK(continued, phone, inLumetta(tap("openButton")));
    DEVICE_OK(onHome, phone, inLumetta(waitFor("HomeController")));
    DEVICE_OK(status, phone, inLumetta({ { "cmd", "text" }, { "name", "keyboardStatusDescriptionLabel" } }));
    EXPECT_EQ(status["text"], "Lumetta is ready to use.");
}

TEST_F(SetupEndToEnd, WithoutFullAccessTheAssistantLeadsToLumettasPageInSettings)
{
    auto device = startDevice(nullptr);
    ASSERT_TRUE(device.has_value()) << device.error();
    DeviceProcess& phone = **device;
    DEVICE_OK(set, phone,
        { { "cmd", "system" },
            { "set",
                { { "keyboardAdded", true }, { "fullAccess", false }, { "activeKeyboard", "lumetta" } } } });
    DEVICE_OK(focused, phone, { { "cmd", "focus" }, { "field", "notes" } });
    EXPECT_EQ(focused["keyboard"], "lumetta");
    DEVICE_OK(toolbar, phone, waitFor("assistantButton"));
    DEVICE_OK(assist, phone, tap("assistantButton"));
    DEVICE_OK(panel, phone, waitFor("allowFullAccessView"));
    DEVICE_OK(noSuggestions, phone, { { "cmd", "tree" } });
    EXPECT_FALSE(findNode(noSuggestions, "suggestionContentView").has_value());

    DEVICE_OK(settings, phone, tap("settingsButton"));
    DEVICE_OK(page, phone, waitFor("lumettaAppPage"));
    DEVICE_OK(tree, phone, { { "cmd", "tree" } });
    EXPECT_TRUE(findNode(tree, "SettingsApp").has_value());
    // The application's page leads on to its keyboard's switches.
    EXPECT_TRUE(findNode(tree, "Keyboards").has_value()) << tree.dump();
}

TEST_F(SetupEndToEnd, TheToolbarSettingsButtonOpensLumettaOnItsSettings)
{
    auto device = onboardedDevice();
    ASSERT_NE(device, nullptr);
    DeviceProcess& phone = *device;
    DEVICE_OK(focused, phone, { { "cmd", "focus" }, { "field", "notes" } });
    DEVICE_OK(toolbar, phone, waitFor("settingsToolbarButton"));
    DEVICE_OK(settings, phone, tap("settingsToolbarButton"));

    // Lumetta is started by the link; its automation socket answers once it is up.
    auto up = pollUntil(
        phone, inLumetta({ { "cmd", "wait" }, { "ms", 0 } }), [](const json&) { return true; }, 20000);
    ASSERT_TRUE(up.has_value()) << up.error() << "\n" << phone.standardError();
    DEVICE_OK(onSettings, phone, inLumetta(waitFor("SettingsController", 15000)));
    DEVICE_OK(rows, phone, inLumetta({ { "cmd", "tree" } }));
    EXPECT_TRUE(findNode(rows, "languages").has_value());
    EXPECT_TRUE(findNode(rows, "autoCorrection").has_value());
}

bool hasKey(const json& tree, const std::string& name)
{
    return findNode(tree, name).has_value();
}

TEST_F(SetupEndToEnd, LanguagesChosenInLumettaReachTheKeyboardAndItsLastLocaleIsKept)
{
    auto device = onboardedDevice();
    ASSERT_NE(device, nullptr);
    DeviceProcess& phone = *device;

    // English alone: no language key, the English letters.
    DEVICE_OK(focused, phone, { { "cmd", "focus" }, { "field", "notes" } });
    DEVICE_OK(keys, phone, waitFor("space"));
    DEVICE_OK(english, phone, { { "cmd", "tree" } });
    EXPECT_FALSE(hasKey(english, "nextLocale"));
    EXPECT_FALSE(hasKey(english, "ü"));
    EXPECT_EQ(findNode(english, "space").value_or(json::object()).value("text", ""), "English");
    DEVICE_OK(home1, phone, tap("homeButton"));

    // Deutsch added in Lumetta's settings.
    auto launched = launchLumetta(phone);
    ASSERT_TRUE(launched.has_value()) << launched.error();
    DEVICE_OK(onHome, phone, inLumetta(waitFor("HomeController")));
    DEVICE_OK(toSettings, phone, inLumetta(tap("settingsButton")));
    DEVICE_OK(onSettings, phone, inLumetta(waitFor("languages")));
    DEVICE_OK(toLanguages, phone, inLumetta(tap("languages")));
    DEVICE_OK(rows, phone, inLumetta(waitFor("deutsch")));
    // In words, not the keys of the texts.
    DEVICE_OK(screen, phone, inLumetta({ { "cmd", "tree" } }));
    const auto untranslated = nodesWhere(
        screen, [](const json& node) { return node.value("text", "").starts_with("KeyboardLanguages."); });
    EXPECT_TRUE(untranslated.empty()) << untranslated.front().dump();
    DEVICE_OK(chosen, phone, inLumetta(tap("deutsch")));
    // The rows show no checked state to automation; the store is what the keyboard reads.
    auto checked = pollUntil(phone, { { "cmd", "wait" }, { "ms", 0 } }, [&](const json&) {
        return ctl({ "defaults", "read", "selectedLanguages" }).output.find("deutsch") != std::string::npos;
    });
    ASSERT_TRUE(checked.has_value()) << checked.error();
    const CtlResult languages = ctl({ "defaults", "read", "selectedLanguages" });
    EXPECT_NE(languages.output.find("deutsch"), std::string::npos) << languages.output << languages.errors;

    // The next keyboard load has both: English first, the language key to German.
    DEVICE_OK(refocused, phone, { { "cmd", "focus" }, { "field", "notes" } });
    DEVICE_OK(keys2, phone, waitFor("nextLocale"));
    DEVICE_OK(stillEnglish, phone, { { "cmd", "tree" } });
    EXPECT_FALSE(hasKey(stillEnglish, "ü"));
    DEVICE_OK(next, phone, tap("nextLocale"));
    DEVICE_OK(german, phone, waitFor("ü"));
    DEVICE_OK(typed, phone, { { "cmd", "type" }, { "text", "üz" } });
    EXPECT_EQ(typed["text"], "üz");

    // Closed in German, it opens in German.
    DEVICE_OK(home2, phone, tap("homeButton"));
    const CtlResult persisted = ctl({ "defaults", "read", "persistedLocaleId" });
    EXPECT_NE(persisted.output.find("de"), std::string::npos) << persisted.output << persisted.errors;
    DEVICE_OK(again, phone, { { "cmd", "focus" }, { "field", "notes" } });
    DEVICE_OK(keys3, phone, waitFor("space"));
    DEVICE_OK(reopened, phone, { { "cmd", "tree" } });
    EXPECT_TRUE(hasKey(reopened, "ü")) << "the keyboard did not open in the locale it closed with";
    // The space bar names the language in use.
    EXPECT_EQ(findNode(reopened, "space").value_or(json::object()).value("text", ""), "Deutsch");
}

} // namespace
} // namespace lumetta::testing
