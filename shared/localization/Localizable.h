#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTranslator>

namespace lumetta {

// The localized text of `key` in the program's "Localizable" table (the Qt translation context
// "Localizable", source text = key) of the language installed with LanguageInstallation. A key
// the table lacks, or any key while no language is installed, yields the key itself.
// Main thread (like every Qt translation lookup made while languages may change).
QString localized(QStringView key);

// Marks a key for the catalogue checks where it is not passed to localized() directly (a key
// kept in a table and localized later). Evaluates to the key.
#define LUMETTA_LOCALIZATION_KEY(key) QT_TRANSLATE_NOOP("Localizable", key)

// The languages the programs carry a catalogue for: "en", "de", "fr", "es", "pt_PT".
const QStringList& supportedLanguages();

// The supported language that best matches `uiLanguages` (BCP 47 names in order of preference,
// as QLocale::uiLanguages() gives them: "de-DE", "pt-PT", "pt"); "en" when none matches.
QString preferredLanguage(const QStringList& uiLanguages);

// Installs the "Localizable" catalogue of one language (":/i18n/Localizable_<language>.qm")
// into the application for as long as the object lives; the most recent installation wins.
// An unsupported language, or a catalogue that is missing, installs English. Create it after
// the QApplication, on the main thread.
class LanguageInstallation {
public:
    explicit LanguageInstallation(const QString& language);
    ~LanguageInstallation();
    LanguageInstallation(const LanguageInstallation&) = delete;
    LanguageInstallation& operator=(const LanguageInstallation&) = delete;

    // The language whose catalogue is installed.
    const QString& language() const { return language_; }
    bool isLoaded() const { return loaded_; }

    // The catalogue's resource path for `language`.
    static QString catalogPath(const QString& language);

private:
    QTranslator translator_;
    QString language_;
    bool loaded_ = false;
};

} // namespace lumetta
