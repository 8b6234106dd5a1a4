#include "platform/typing/KeyboardLocale.h"

namespace lumetta {

KeyboardLocale::KeyboardLocale(std::string identifier)
    : identifier_(std::move(identifier))
    , locale_(QString::fromStdString(identifier_))
{
}

QString KeyboardLocale::languageCode() const
{
    return QLocale::languageToCode(locale_.language());
}

QString KeyboardLocale::localizedName(const QLocale& presentation) const
{
    // Qt names a language in English or in the language itself only. English menus and English
    // itself use the English name (the native name of "en" would be "American English"); other
    // languages are shown by their own names, which a reader of any language recognises.
    const bool english
        = presentation.language() == QLocale::English || locale_.language() == QLocale::English;
    QString name = english ? QLocale::languageToString(locale_.language()) : locale_.nativeLanguageName();
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

} // namespace lumetta
