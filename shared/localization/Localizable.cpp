/*
 * Looks up translated text and picks a supported language from the user's ordered preferences. A
 * LanguageInstallation installs one language's catalogue for as long as it lives. It falls back to
 * English when the language is unsupported or its catalogue fails to load.
 */
#include "shared/localization/Localizable.h"

#include <QCoreApplication>

namespace lumetta {

QString localized(QStringView key)
{
    // translate() takes a C string, so the key is converted to UTF-8 and kept alive through the
    // call.
    const QByteArray utf8 = key.toUtf8();
    // With no translation Qt returns the source text, which is the key.
    return QCoreApplication::translate("Localizable", utf8.constData());
}

const QStringList& supportedLanguages()
{
    static const QStringList languages { "en", "de", "fr", "es", "pt_PT" };
    return languages;
}

QString preferredLanguage(const QStringList& uiLanguages)
{
    for (const QString& name : uiLanguages) {
        QString normalized = name;
        normalized.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Only the first subtag counts: "de-DE" becomes "de_DE" and then the base "de". Because
        // "pt_PT" can never equal a base, Portuguese needs its own branch.
        const QString base = normalized.section(QLatin1Char('_'), 0, 0).toLower();
        // Portuguese texts are European Portuguese: every Portuguese speaker gets them.
        if (base == QLatin1String("pt"))
            return QStringLiteral("pt_PT");
        for (const QString& language : supportedLanguages()) {
            if (language == base)
                return language;
        }
    }
    // Also the result for an empty list.
    return QStringLiteral("en");
}

QString LanguageInstallation::catalogPath(const QString& language)
{
    return QStringLiteral(":/i18n/Localizable_%1.qm").arg(language);
}

LanguageInstallation::LanguageInstallation(const QString& language)
{
    language_ = supportedLanguages().contains(language) ? language : QStringLiteral("en");
    loaded_ = translator_.load(catalogPath(language_));
    // A supported language whose catalogue fails to load falls back to English. If English also
    // fails, nothing is installed and isLoaded() is false.
    if (!loaded_ && language_ != QLatin1String("en")) {
        language_ = QStringLiteral("en");
        loaded_ = translator_.load(catalogPath(language_));
    }
    if (loaded_)
        QCoreApplication::installTranslator(&translator_);
}

LanguageInstallation::~LanguageInstallation()
{
    if (loaded_)
        QCoreApplication::removeTranslator(&translator_);
}

} // namespace lumetta
