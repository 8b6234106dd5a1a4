/*
 * Tests KeyboardLayoutSettings against a real controller. Each test gets a fresh controller on a
 * temporary device home and a settings store over two database files in that directory. load()
 * runs both application steps in the order the controller runs them; localeIds and layout then
 * read back the resulting locales and the layout built from the installed provider.
 */
#include "keyboard/layout/KeyboardLayoutSettings.h"
#include "keyboard/layout/ZylLayoutProvider.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/SystemKeyboardView.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/VirtualTimeTest.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace lumetta {
namespace {

// A keyboard controller on its own device home, with a settings store over temporary suites.
class KeyboardLayoutSettingsTest : public testing::VirtualTimeTest {
protected:
    void SetUp() override
    {
        // The temporary directory can fail to be created, and every path below depends on it.
        ASSERT_TRUE(home.isValid());
        const std::filesystem::path root = home.path().toStdString();
        settings = std::make_unique<UserDefaultsUtility>(root / "shared.db", root / "standard.db");
        KeyboardInputViewController::Environment environment;
        environment.deviceHome = root;
        environment.bundleId = "app.lumetta.keys";
        environment.autocompleteProvider = std::make_shared<HunspellAutocompleteProvider>("/nonexistent");
        controller = std::make_unique<KeyboardInputViewController>(environment);
    }

    // Both application steps, as the controller runs them.
    void load()
    {
        KeyboardLayoutSettings::applySettingsAtLoad(*controller, *settings);
        KeyboardLayoutSettings::applyLocalesAndLayout(*controller, *settings);
    }

    std::vector<std::string> localeIds() const
    {
        std::vector<std::string> ids;
        for (const auto& l : controller->keyboardContext().locales())
            ids.push_back(l.identifier());
        return ids;
    }

    KeyboardLayout layout() const
    {
        return controller->services().layoutProvider->keyboardLayout(controller->keyboardContext());
    }

    QTemporaryDir home;
    std::unique_ptr<UserDefaultsUtility> settings;
    std::unique_ptr<KeyboardInputViewController> controller;
};

TEST_F(KeyboardLayoutSettingsTest, EnglishOnlyHasNoNextLanguageKeyButKeepsTheLanguageMenu)
{
    ASSERT_TRUE(settings->setLanguageTypes({ LanguageType::english }));
    load();
    // A single language gives one locale and no next-language key, yet the long-press menu is
    // still set.
    EXPECT_EQ(localeIds(), (std::vector<std::string> { "en" }));
    EXPECT_FALSE(layout().find(KeyboardAction::nextLocale()));
    EXPECT_EQ(controller->keyboardContext().spaceLongPressBehavior(),
        SpaceLongPressBehavior::openLocaleContextMenu);
}

TEST_F(KeyboardLayoutSettingsTest, TwoLanguagesInToolkitOrderWithANextLanguageKeyAfterSpace)
{
    ASSERT_TRUE(settings->setLanguageTypes({ LanguageType::deutsch, LanguageType::english }));
    load();
    // The selection order is Deutsch, English, but the locales follow the providers' order.
    EXPECT_EQ(localeIds(), (std::vector<std::string> { "en", "de" }));
    const KeyboardLayout l = layout();
    auto space = l.find(KeyboardAction::space());
    auto next = l.find(KeyboardAction::nextLocale());
    ASSERT_TRUE(space && next);
    // A found item is a (row, position) pair; the new key sits in the bottom row just after space.
    EXPECT_EQ(next->first, *l.bottomRowIndex());
    EXPECT_EQ(next->second, space->second + 1);

    // The keyboard shown redraws with the new provider.
    controller->present();
    auto* view = qobject_cast<SystemKeyboardView*>(controller->keyboardView());
    ASSERT_NE(view, nullptr);
    // The presented view has a key for the next-language action.
    EXPECT_NE(view->key("nextLocale"), nullptr);
}

TEST_F(KeyboardLayoutSettingsTest, StartsInThePersistedLocaleOnlyWhileItIsSelected)
{
    struct Case {
        std::vector<LanguageType> selected;
        std::optional<std::string> persisted;
        std::string expected;
    };
    // A persisted locale is used only while its language is selected: "de" without Deutsch falls
    // back to "en", and pt_PT is kept through portuguese.
    const Case cases[] = {
        { { LanguageType::deutsch, LanguageType::english }, "de", "de" },
        { { LanguageType::english }, "de", "en" },
        { { LanguageType::portuguese, LanguageType::franch }, "pt_PT", "pt_PT" },
        { { LanguageType::spanish }, std::nullopt, "en" },
    };
    // One controller and store serve every case; each load reads the settings afresh.
    for (const Case& c : cases) {
        ASSERT_TRUE(settings->setLanguageTypes(c.selected));
        ASSERT_TRUE(settings->setPersistedLocaleId(c.persisted));
        load();
        EXPECT_EQ(controller->keyboardContext().locale().identifier(), c.expected)
            << c.persisted.value_or("none");
    }
}

TEST_F(KeyboardLayoutSettingsTest, FeedbackAndAutocorrectFollowTheirSettings)
{
    struct Case {
        bool tapVoice, tapHaptic, autoCorrection, predictive;
    };
    // Predictive is varied too, to show that it changes neither autocorrect nor autocomplete.
    for (const Case c : { Case { false, false, false, true }, Case { true, true, true, false },
             Case { false, true, false, true }, Case { true, false, true, true } }) {
        ASSERT_TRUE(settings->setTapVoice(c.tapVoice));
        ASSERT_TRUE(settings->setTapHaptic(c.tapHaptic));
        ASSERT_TRUE(settings->setAutoCorrection(c.autoCorrection));
        ASSERT_TRUE(settings->setPredictive(c.predictive));
        KeyboardLayoutSettings::applySettingsAtLoad(*controller, *settings);
        const auto& feedback = controller->feedbackContext();
        EXPECT_EQ(feedback.isAudioFeedbackEnabled, c.tapVoice);
        EXPECT_EQ(feedback.isHapticFeedbackEnabled, c.tapHaptic);
        EXPECT_EQ(feedback.hapticFeedbackForKeyPress,
            c.tapHaptic ? HapticFeedback::lightImpact : HapticFeedback::none);
        EXPECT_EQ(controller->autocompleteContext().isAutocorrectEnabled(), c.autoCorrection);
        EXPECT_EQ(controller->autocompleteContext().isAutocompleteEnabled(), c.autoCorrection);
    }
}

TEST_F(KeyboardLayoutSettingsTest, PresentationLocaleIsThePersistedOne)
{
    ASSERT_TRUE(settings->setPersistedLocaleId(std::string("de")));
    KeyboardLayoutSettings::applySettingsAtLoad(*controller, *settings);
    EXPECT_EQ(controller->keyboardContext().localePresentationLocale().language(), QLocale::German);
}

TEST_F(KeyboardLayoutSettingsTest, GoingAwayPersistsTheCurrentLocaleForTheNextAppearance)
{
    ASSERT_TRUE(settings->setLanguageTypes({ LanguageType::english, LanguageType::franch }));
    load();
    // Moves from English to French, the next locale in the list.
    controller->keyboardContext().selectNextLocale();
    KeyboardLayoutSettings::persistLocale(*controller, *settings);
    EXPECT_EQ(settings->persistedLocaleId(), std::optional<std::string>("fr"));

    // A new controller on the same environment needs only the layout step to start in the
    // persisted French.
    KeyboardInputViewController next(controller->environment());
    KeyboardLayoutSettings::applyLocalesAndLayout(next, *settings);
    EXPECT_EQ(next.keyboardContext().locale(), KeyboardLocale::french());
}

TEST_F(KeyboardLayoutSettingsTest, CurrenciesOfTheBaseProvider)
{
    KeyboardContext context;
    // With no localized provider for this locale, the characters come from the base provider.
    context.setLocale(KeyboardLocale("it")); // no localized provider: the base one
    ZylLayoutProvider provider(ZylLayoutProvider::standardBaseProvider(), {});
    auto characters = [&](KeyboardType type) {
        context.setKeyboardType(type);
        QStringList out;
        const KeyboardLayout l = provider.keyboardLayout(context);
        // The second row of items.
        for (const auto& item : l.itemRows[1])
            out << item.action.text;
        return out;
    };
    EXPECT_TRUE(characters(KeyboardType::numeric).contains("$"));
    const QStringList symbols = characters(KeyboardType::symbolic);
    const auto euro = symbols.indexOf(QString::fromUtf8("€"));
    ASSERT_GE(euro, 0);
    EXPECT_EQ(symbols.mid(euro, 3),
        (QStringList { QString::fromUtf8("€"), QString::fromUtf8("£"), QString::fromUtf8("¥") }));
}

TEST_F(KeyboardLayoutSettingsTest, SubscriptionRunsAfterProvidersAreChosenAndBeforeLocalesAreSet)
{
    ASSERT_TRUE(settings->setLanguageTypes({ LanguageType::english, LanguageType::spanish }));
    // A sentinel of 99 makes a reading of 0 show that the callback ran before the locales were
    // set.
    std::size_t localesAtSubscription = 99;
    KeyboardLayoutSettings::applyLocalesAndLayout(*controller, *settings,
        [&] { localesAtSubscription = controller->keyboardContext().locales().size(); });
    EXPECT_EQ(localesAtSubscription, 0u);
    EXPECT_EQ(localeIds(), (std::vector<std::string> { "en", "es" }));
}

} // namespace
} // namespace lumetta
