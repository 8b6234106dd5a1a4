/*
 * Builds the German LanguageRules: phrase swaps for the formal, friendly and shorter rewrites,
 * emoji keywords, question openers, allowed doubled words, abbreviations and the fixed opening and
 * closing. Keys are lower-case, as Phrase requires, while replacements keep noun capitals ("kohle"
 * → "Geld", "sorry" → "Entschuldigung"). All arrays are constexpr with static storage, so the
 * spans in germanRules stay valid.
 */
#include "backend/writing/languages/LanguageTables.h"

#include <array>

namespace lumetta {
namespace {

using namespace std::string_view_literals;

// Several entries turn a du-form into the polite Sie-form ("hast du" → "haben Sie"). "tschüss",
// "ciao", "lg" and "liebe grüße" all become the full closing formula.
constexpr std::array germanFormal {
    Phrase { "hallo", "guten Tag" },
    Phrase { "hi", "guten Tag" },
    Phrase { "hey", "guten Tag" },
    Phrase { "servus", "guten Tag" },
    Phrase { "danke", "vielen Dank" },
    Phrase { "thx", "vielen Dank" },
    Phrase { "tschüss", "mit freundlichen Grüßen" },
    Phrase { "ciao", "mit freundlichen Grüßen" },
    Phrase { "lg", "mit freundlichen Grüßen" },
    Phrase { "liebe grüße", "mit freundlichen Grüßen" },
    Phrase { "kannst du", "könnten Sie" },
    Phrase { "hast du", "haben Sie" },
    Phrase { "bist du", "sind Sie" },
    Phrase { "gibt's", "gibt es" },
    Phrase { "geht's", "geht es" },
    Phrase { "hab", "habe" },
    Phrase { "nen", "einen" },
    Phrase { "nicht so toll", "nicht zufriedenstellend" },
    Phrase { "okay", "in Ordnung" },
    Phrase { "ok", "in Ordnung" },
    Phrase { "super", "ausgezeichnet" },
    Phrase { "klar", "selbstverständlich" },
    Phrase { "jap", "ja" },
    Phrase { "jo", "ja" },
    Phrase { "nö", "nein" },
    Phrase { "kriegen", "erhalten" },
    Phrase { "sorry", "Entschuldigung" },
    Phrase { "bitte mal", "bitte" },
    Phrase { "kohle", "Geld" },
};

// Mostly the reverse of germanFormal. "gibt es" → "gibt's" and "geht es" → "geht's" undo the
// formal expansion of those contractions.
constexpr std::array germanFriendly {
    Phrase { "guten tag", "hallo" },
    Phrase { "sehr geehrte damen und herren", "hallo zusammen" },
    Phrase { "mit freundlichen grüßen", "liebe Grüße" },
    Phrase { "vielen dank", "danke" },
    Phrase { "selbstverständlich", "klar" },
    Phrase { "in ordnung", "okay" },
    Phrase { "ausgezeichnet", "super" },
    Phrase { "jedoch", "aber" },
    Phrase { "erhalten", "bekommen" },
    Phrase { "entschuldigung", "sorry" },
    Phrase { "gibt es", "gibt's" },
    Phrase { "geht es", "geht's" },
};

// An empty replacement deletes a filler such as "sehr" or "halt". Multi-word keys like "im grunde"
// use single spaces.
constexpr std::array germanShorter {
    Phrase { "aus diesem grund", "daher" },
    Phrase { "zum jetzigen zeitpunkt", "jetzt" },
    Phrase { "im moment", "jetzt" },
    Phrase { "in der lage sein", "können" },
    Phrase { "eine menge", "viele" },
    Phrase { "eigentlich", "" },
    Phrase { "wirklich", "" },
    Phrase { "sehr", "" },
    Phrase { "halt", "" },
    Phrase { "eben", "" },
    Phrase { "irgendwie", "" },
    Phrase { "quasi", "" },
    Phrase { "sozusagen", "" },
    Phrase { "ziemlich", "" },
    Phrase { "einfach", "" },
    Phrase { "total", "" },
    Phrase { "echt", "" },
    Phrase { "gewissermaßen", "" },
    Phrase { "im grunde", "" },
};

// Keys without "*" ("freue", "freut", "freude", "hause", "auto", "buch") match only that exact
// word, so "auto" does not tag "autor".
constexpr std::array germanEmoji {
    EmojiKeyword { "lieb*", "❤️" },
    EmojiKeyword { "glücklich*", "😊" },
    EmojiKeyword { "freue", "😊" },
    EmojiKeyword { "freut", "😊" },
    EmojiKeyword { "freude", "😊" },
    EmojiKeyword { "traurig*", "😢" },
    EmojiKeyword { "geburtstag*", "🎂" },
    EmojiKeyword { "party*", "🎉" },
    EmojiKeyword { "glückwunsch*", "🎉" },
    EmojiKeyword { "kaffee*", "☕" },
    EmojiKeyword { "pizza*", "🍕" },
    EmojiKeyword { "hund*", "🐶" },
    EmojiKeyword { "katze*", "🐱" },
    EmojiKeyword { "sonne*", "☀️" },
    EmojiKeyword { "regen*", "🌧️" },
    EmojiKeyword { "dank*", "🙏" },
    EmojiKeyword { "lach*", "😂" },
    EmojiKeyword { "arbeit*", "💼" },
    EmojiKeyword { "hause", "🏠" },
    EmojiKeyword { "auto", "🚗" },
    EmojiKeyword { "musik*", "🎵" },
    EmojiKeyword { "bier*", "🍺" },
    EmojiKeyword { "essen*", "🍽️" },
    EmojiKeyword { "geld*", "💰" },
    EmojiKeyword { "kuss*", "😘" },
    EmojiKeyword { "schlaf*", "😴" },
    EmojiKeyword { "müde", "😴" },
    EmojiKeyword { "gut", "👍" },
    EmojiKeyword { "super", "👍" },
    EmojiKeyword { "schön*", "😍" },
    EmojiKeyword { "blume*", "🌸" },
    EmojiKeyword { "geschenk*", "🎁" },
    EmojiKeyword { "weihnacht*", "🎄" },
    EmojiKeyword { "strand*", "🏖️" },
    EmojiKeyword { "reise*", "✈️" },
    EmojiKeyword { "buch", "📚" },
    EmojiKeyword { "bücher", "📚" },
    EmojiKeyword { "handy*", "📱" },
    EmojiKeyword { "hallo", "👋" },
    EmojiKeyword { "tschüss", "👋" },
    EmojiKeyword { "morgen", "🌅" },
    EmojiKeyword { "nacht", "🌙" },
    EmojiKeyword { "kuchen*", "🍰" },
};

// Besides wh-words, this list holds verbs, so "Kannst du kommen" opens as a question. For German,
// closingOf still filters each match: "wo er ist" asks nothing because a subject follows the
// wh-word. "Wenn du Zeit hast, können wir gehen" asks nothing either, because the clause after the
// comma follows a sentence opening with "wenn".
constexpr std::array germanQuestions { "wer"sv, "was"sv, "wann"sv, "wo"sv, "warum"sv, "wieso"sv, "weshalb"sv,
    "wie"sv, "welche"sv, "welcher"sv, "welches"sv, "kannst"sv, "können"sv, "hast"sv, "haben"sv, "bist"sv,
    "sind"sv, "ist"sv, "gibt"sv, "willst"sv, "wollen"sv, "magst"sv };
// Repeats that are good grammar, such as the article and relative pronoun in "die die Zeitung
// liest".
constexpr std::array germanDoubles { "die"sv, "der"sv, "das"sv, "sie"sv };
// Lower-case, with the final dot left out and inner dots kept, as in "z.b" and "d.h".
constexpr std::array germanAbbreviations { "z.b"sv, "bzw"sv, "usw"sv, "ca"sv, "nr"sv, "dr"sv, "d.h"sv,
    "u.a"sv };

} // namespace

// Positional, in LanguageRules field order. Both flags are false, so no space goes before ; : ! ?
// and no lone "i" is capitalised; splitWords stays empty.
const LanguageRules germanRules { germanFormal, germanFriendly, germanShorter, germanEmoji, germanQuestions,
    germanDoubles, germanAbbreviations, "Guten Tag,", "Mit freundlichen Grüßen", "Hey!", "😊", false, false };

} // namespace lumetta
