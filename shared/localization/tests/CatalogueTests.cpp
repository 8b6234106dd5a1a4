/*
 * Tests that guard the translation catalogues. LocalizationKeyFinder is first checked on a
 * temporary tree. The keys it finds in the real source tree are then looked up in each supported
 * language's compiled catalogue. The .ts files are compared key by key, and texts matched against
 * each other on screen are checked in every language.
 */
#include "LocalizationKeyFinder.h"
#include "shared/localization/Localizable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace lumetta {
namespace {

using testing::LocalizationKeyFinder;

QString sourceDir()
{
    // CTest sets it; a binary run by hand falls back to the tree it was built from.
    const char* dir = std::getenv("LUMETTA_SOURCE_DIR");
    return QString::fromUtf8(dir != nullptr ? dir : LUMETTA_SOURCE_DIR_DEFAULT);
}

// Parent folders are created first. A failed open marks the test failed, but ASSERT_TRUE returns
// only from this helper.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(LocalizationKeyFinderTest, FindsKeysInCallsMarkersAndInterfaceFilesButNotInTests)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    // Only the first four lines hold keys. QT_TRANSLATE_NOOP with another context is ignored, and
    // the word boundary rejects notlocalized(. The escaped quote is kept as written, backslash
    // included.
    write(tree.filePath("app/Home.cpp"),
        "label->setText(localized(u\"Home.title\"));\n"
        "auto t = localized( QStringLiteral(\"Home.Quoted\\\"key\") );\n"
        "setXibLocKey(*button, QString(\"Home.button\"));\n"
        "static const char* k = LUMETTA_LOCALIZATION_KEY(\"Home.marked\");\n"
        "QT_TRANSLATE_NOOP(\"Other\", \"Not.a.key\"); notlocalized(\"Nope\");\n");
    // This file sits under a tests folder, so it is skipped.
    write(tree.filePath("app/tests/HomeTests.cpp"), "localized(\"Test.only\");");
    // Only the string inside the xibLocKey property is a key; the text property's string is not.
    write(tree.filePath("resources/ui/Home.ui"),
        "<ui><widget class=\"QLabel\" name=\"l\"><property name=\"xibLocKey\" stdset=\"0\">"
        "<string>Home.fromFile</string></property><property name=\"text\"><string>Not.key</string>"
        "</property></widget></ui>");
    write(tree.filePath("keyboard/Panel.cpp"), "localized(\"Panel.title\");");

    // "absent" does not exist and is skipped. keyboard is left out here, so Panel.title is found
    // only through the default roots below.
    const auto found = LocalizationKeyFinder(tree.path(), { "app", "resources", "absent" }).find();
    const QStringList keys = found.keys();
    // QMap returns its keys sorted, and uppercase sorts before lowercase, hence "Home.Quoted…"
    // comes first.
    EXPECT_EQ(keys,
        (QStringList { "Home.Quoted\\\"key", "Home.button", "Home.fromFile", "Home.marked", "Home.title" }));
    EXPECT_EQ(found.value("Home.fromFile"), "resources/ui/Home.ui");

    EXPECT_TRUE(LocalizationKeyFinder(tree.path(), LocalizationKeyFinder::defaultRoots())
                    .find()
                    .contains("Panel.title"))
        << "the default roots cover the keyboard folder";
}

// Collects the text of every <source> element in a .ts file. An unreadable file gives an empty
// set.
std::set<QString> catalogueKeys(const QString& path)
{
    std::set<QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("source"))
            keys.insert(reader.readElementText());
    }
    return keys;
}

// The keys of `used` that the compiled catalogue of `language` lacks, each with where it is used.
QStringList missingFromCatalogue(const QMap<QString, QString>& used, const QString& language)
{
    QTranslator catalogue;
    // A language without a compiled catalogue yields a single entry naming it, so the caller's
    // emptiness check fails with a readable message.
    if (!catalogue.load(LanguageInstallation::catalogPath(language)))
        return { "(no catalogue for " + language + ")" };
    QStringList missing;
    for (auto it = used.begin(); it != used.end(); ++it) {
        const QByteArray key = it.key().toUtf8();
        // translate() gives an empty string when the Localizable context has no translation for
        // the key.
        if (catalogue.translate("Localizable", key.constData()).isEmpty())
            missing.append("\"" + it.key() + "\" (used in " + it.value() + ")");
    }
    return missing;
}

TEST(CatalogueTest, EveryKeyInUseIsInEveryCatalogue)
{
    // Fails early when the source directory is wrong, rather than finding no keys and passing.
    ASSERT_TRUE(QFileInfo(sourceDir() + "/shared/localization/Localizable.h").exists());
    const auto used = LocalizationKeyFinder(sourceDir(), LocalizationKeyFinder::configuredRoots()).find();
    for (const QString& language : supportedLanguages()) {
        const QStringList missing = missingFromCatalogue(used, language);
        EXPECT_TRUE(missing.isEmpty())
            << language.toStdString() << " lacks " << missing.join(", ").toStdString();
    }
}

TEST(CatalogueTest, AMissingKeyIsReportedForEveryLanguage)
{
    // One real key and one made-up key; only the made-up one may be reported, together with its
    // file.
    const QMap<QString, QString> used { { "KeyboardLanguages.Language.english", "a.ui" },
        { "Made.Up.key", "b.cpp" } };
    for (const QString& language : supportedLanguages())
        EXPECT_EQ(missingFromCatalogue(used, language), QStringList { "\"Made.Up.key\" (used in b.cpp)" })
            << language.toStdString();
}

TEST(CatalogueTest, AllLanguagesHaveTheSameKeys)
{
    const QString dir = sourceDir() + "/resources/translations/";
    const auto english = catalogueKeys(dir + "Localizable_en.ts");
    // The lower bound keeps an empty or unread English file from passing against equally empty
    // catalogues.
    ASSERT_GT(english.size(), 30u);
    for (const QString& language : supportedLanguages())
        EXPECT_EQ(catalogueKeys(dir + "Localizable_" + language + ".ts"), english) << language.toStdString();
}

// Texts whose parts are matched against each other on screen.
TEST(CatalogueTest, LinkedTextsMatchWithinEachLanguage)
{
    for (const QString& language : supportedLanguages()) {
        // Each installation lasts one loop pass, so each language's texts are read while that
        // language is installed.
        LanguageInstallation installation(language);
        const std::string name = language.toStdString();
        EXPECT_TRUE(localized(u"Tutorial.termsAndPolicyFullText").contains(localized(u"Tutorial.terms")))
            << name;
        EXPECT_TRUE(localized(u"Tutorial.termsAndPolicyFullText").contains(localized(u"Tutorial.policy")))
            << name;
        // Compared without case, so the highlighted part may differ in case from the title.
        EXPECT_TRUE(localized(u"KeyboardSetup.SecondItem.title")
                        .contains(localized(u"KeyboardSetup.SecondItem.titleHighlight"), Qt::CaseInsensitive))
            << name;
        EXPECT_EQ(localized(u"KeyboardChange.FirstItem.title").count('$'), 1)
            << name << ": the globe goes there";
    }
}

} // namespace
} // namespace lumetta
