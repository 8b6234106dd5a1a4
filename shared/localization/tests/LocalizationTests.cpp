/*
 * Tests the runtime side of localization: localized() with and without an installed language,
 * LanguageInstallation stacking and fallback, and preferredLanguage's mapping of system language
 * tags. It also tests xibLocKey handling, both when NibLoader loads a test file and when a key is
 * set directly.
 */
#include "shared/localization/Localizable.h"
#include "shared/localization/NibLoader.h"
#include "shared/localization/XIBLocalizable.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

TEST(LocalizableTest, MissingKeyShowsTheKeyItself)
{
    EXPECT_EQ(localized(u"No.Such.key"), "No.Such.key") << "no language installed";
    LanguageInstallation german("de");
    ASSERT_TRUE(german.isLoaded());
    EXPECT_EQ(localized(u"No.Such.key"), "No.Such.key");
    // An empty key gives an empty string.
    EXPECT_EQ(localized(u""), "");
}

// One row per catalogue: the language code and the expected texts of two keys.
struct LanguageCase {
    const char* language;
    const char* english;
    const char* cont;
};

class LanguageSwitchTest : public ::testing::TestWithParam<LanguageCase> { };

TEST_P(LanguageSwitchTest, PicksTheCatalogueOfTheInstalledLanguage)
{
    const LanguageCase& c = GetParam();
    LanguageInstallation installation(c.language);
    ASSERT_TRUE(installation.isLoaded());
    // language() reports the code actually in use, which here equals the requested one.
    EXPECT_EQ(installation.language(), c.language);
    EXPECT_EQ(localized(u"KeyboardLanguages.Language.english"), QString::fromUtf8(c.english));
    EXPECT_EQ(localized(u"KeyboardSetup.Button.continue"), QString::fromUtf8(c.cont));
}

INSTANTIATE_TEST_SUITE_P(Catalogues, LanguageSwitchTest,
    ::testing::Values(LanguageCase { "en", "English", "Continue" },
        LanguageCase { "de", "Englisch", "Weiter" }, LanguageCase { "fr", "Anglais", "Continuer" },
        LanguageCase { "es", "Inglés", "Continuar" }, LanguageCase { "pt_PT", "Inglês", "Continuar" }));

TEST(LanguageInstallationTest, LatestInstallationWinsAndRemovalRestoresThePrevious)
{
    LanguageInstallation german("de");
    {
        // While it lives, the inner installation overrides the outer one. Its destruction brings
        // German back.
        LanguageInstallation french("fr");
        EXPECT_EQ(localized(u"KeyboardLanguages.Language.deutsch"), "Allemand");
    }
    EXPECT_EQ(localized(u"KeyboardLanguages.Language.deutsch"), "Deutsch");
}

TEST(LanguageInstallationTest, UnsupportedLanguageInstallsEnglish)
{
    // An unknown code still installs a catalogue, English, and language() reports that.
    LanguageInstallation klingon("tlh");
    EXPECT_EQ(klingon.language(), "en");
    EXPECT_EQ(localized(u"KeyboardLanguages.Language.deutsch"), "German");
}

TEST(PreferredLanguageTest, MapsTheSystemLanguagesToACatalogue)
{
    // The first tag with a catalogue wins, so it-IT is passed over for es-ES. The region is
    // ignored, and every Portuguese variant maps to pt_PT. An unmatched or empty list gives en.
    const std::vector<std::pair<QStringList, QString>> cases {
        { { "de-DE", "en-US" }, "de" },
        { { "fr-CA" }, "fr" },
        { { "pt-BR" }, "pt_PT" },
        { { "pt" }, "pt_PT" },
        { { "it-IT", "es-ES" }, "es" },
        { { "ja-JP" }, "en" },
        { {}, "en" },
        { { "EN_gb" }, "en" },
    };
    for (const auto& [ui, expected] : cases)
        EXPECT_EQ(preferredLanguage(ui), expected) << ui.join(',').toStdString();
}

TEST(XibLocKeyTest, InterfaceFileKeysAreAppliedOnLoadAndNotKept)
{
    LanguageInstallation german("de");
    std::unique_ptr<QWidget> panel = NibLoader::instantiate("XibLocalizedPanel");
    ASSERT_NE(panel, nullptr);
    auto* title = panel->findChild<QLabel*>("titleLabel");
    auto* button = panel->findChild<QPushButton*>("actionButton");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(button, nullptr);
    // German texts here show that the file's keys were applied on load.
    EXPECT_EQ(title->text(), "Englisch");
    EXPECT_EQ(button->text(), "Nutzungsbedingungen");
    EXPECT_EQ(panel->findChild<QLabel*>("plainLabel")->text(), "Plain")
        << "a label without a key keeps its text";

    // The property is removed after it is applied, so a loaded widget keeps no key and the getters
    // report none.
    EXPECT_FALSE(title->property(xibLocKeyPropertyName).isValid());
    EXPECT_FALSE(button->property(xibLocKeyPropertyName).isValid());
    EXPECT_EQ(xibLocKey(*title), std::nullopt);
    EXPECT_EQ(xibLocKey(*button), std::nullopt);
}

TEST(XibLocKeyTest, SettingAKeyLocalizesAndAnAbsentKeyClears)
{
    LanguageInstallation spanish("es");
    QLabel label("old");
    QPushButton button("old");
    setXibLocKey(label, QString("KeyboardLanguages.Language.french"));
    setXibLocKey(button, QString("WebView.BackButtonTitle.back"));
    EXPECT_EQ(label.text(), "Francés");
    EXPECT_EQ(button.text(), "Atrás");
    // Even right after setting, the key is not stored.
    EXPECT_EQ(xibLocKey(label), std::nullopt);

    setXibLocKey(label, std::nullopt);
    setXibLocKey(button, std::nullopt);
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(button.text(), "");

    // A key missing from the table shows itself, as localized() does.
    setXibLocKey(label, QString("Not.In.Table"));
    EXPECT_EQ(label.text(), "Not.In.Table");
}

} // namespace
} // namespace lumetta
