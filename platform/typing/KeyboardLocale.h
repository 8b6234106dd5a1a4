#pragma once

#include <QLocale>
#include <QString>
#include <string>

namespace lumetta {

// A keyboard language: the identifier it was named by ("en", "de", "pt_PT", ...) and the Qt
// locale behind it. The identifier is kept as given, so a stored identifier compares equal to the
// one it was read from (QLocale("de").name() would be "de_DE").
class KeyboardLocale {
public:
    KeyboardLocale()
        : KeyboardLocale("en")
    {
    }
    explicit KeyboardLocale(std::string identifier);

    const std::string& identifier() const { return identifier_; }
    const QLocale& locale() const { return locale_; }
    // ISO 639 language code ("pt" for "pt_PT").
    QString languageCode() const;
    // The language's name in `presentation`, capitalised for a menu ("Deutsch" in German,
    // "German" in English).
    QString localizedName(const QLocale& presentation) const;

    bool operator==(const KeyboardLocale& other) const { return identifier_ == other.identifier_; }

    // The toolkit's keyboard locales.
    static KeyboardLocale english() { return KeyboardLocale("en"); }
    static KeyboardLocale german() { return KeyboardLocale("de"); }
    static KeyboardLocale french() { return KeyboardLocale("fr"); }
    static KeyboardLocale spanish() { return KeyboardLocale("es"); }
    static KeyboardLocale portuguese() { return KeyboardLocale("pt_PT"); }

private:
    std::string identifier_;
    QLocale locale_;
};

} // namespace lumetta
