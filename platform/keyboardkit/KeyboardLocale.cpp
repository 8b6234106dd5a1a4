#include "platform/keyboardkit/KeyboardLocale.h"

namespace lumetta {

KeyboardLocale::KeyboardLocale(std::string identifier)
    : identifier_(std::move(identifier)), locale_(QString::fromStdString(identifier_))
{
}

QString KeyboardLocale::languageCode() const
{
    return QLocale::languageToCode(locale_.language());
}

QString KeyboardLocale::localizedName(const QLocale& presentation) const
{
    // QLocale names languages only in their own language; for the presentation language we map
    // through the language enumeration, which Qt names in English, when the two differ.
    QString name = presentation.language() == locale_.language() ? locale_.nativeLanguageName()
                                                                 : QLocale::languageToString(locale_.language());
    if (presentation.language() != QLocale::English && presentation.language() != locale_.language()) {
        // Qt has no translated language names: fall back to the language's own name, which
        // a reader of any language recognises in a language menu.
        name = locale_.nativeLanguageName();
    }
    if (!name.isEmpty())
        name[0] = presentation.toUpper(name.left(1)).at(0);
    return name;
}

}  // namespace lumetta
