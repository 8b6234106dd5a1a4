/*
 * Spanish word tables for the writing rules, gathered into the one spanishRules object that
 * LanguageTables.h exports. Each Phrase pairs a text with its replacement for one feature, each
 * EmojiKeyword pairs a stem with an emoji, and plain word lists sit beside them. Every table is
 * constexpr inside an anonymous namespace, so only spanishRules can be reached from other files.
 */
#include "backend/writing/languages/LanguageTables.h"

#include <array>

namespace lumetta {
namespace {

using namespace std::string_view_literals;

// Formal replacements: casual greetings, chat shorthand and slang become their standard form, and
// "puedes"/"tienes" take the usted form. Several sources may share one target; "ok", "okey" and
// "vale" all give "de acuerdo".
constexpr std::array spanishFormal {
    Phrase { "hola", "buenos días" },
    Phrase { "holi", "buenos días" },
    Phrase { "gracias", "muchas gracias" },
    Phrase { "vale", "de acuerdo" },
    Phrase { "ok", "de acuerdo" },
    Phrase { "okey", "de acuerdo" },
    Phrase { "porfa", "por favor" },
    Phrase { "xfa", "por favor" },
    Phrase { "q", "que" },
    Phrase { "xq", "porque" },
    Phrase { "pq", "porque" },
    Phrase { "pa", "para" },
    Phrase { "tb", "también" },
    Phrase { "tmb", "también" },
    Phrase { "chao", "saludos cordiales" },
    Phrase { "besos", "saludos cordiales" },
    Phrase { "un abrazo", "saludos cordiales" },
    Phrase { "guay", "excelente" },
    Phrase { "genial", "excelente" },
    Phrase { "curro", "trabajo" },
    Phrase { "pasta", "dinero" },
    Phrase { "tío", "amigo" },
    Phrase { "puedes", "podría usted" },
    Phrase { "tienes", "tiene usted" },
    Phrase { "perdón", "disculpe" },
};

// Friendly replacements mostly run the other way: "de acuerdo" becomes "vale" and "podría usted"
// becomes "puedes", so they partly undo a formal rewrite. The pairs are not exact inverses, since
// formal maps "perdón" to "disculpe" but friendly maps "disculpe" to "perdona".
constexpr std::array spanishFriendly {
    Phrase { "buenos días", "hola" },
    Phrase { "estimado", "hola" },
    Phrase { "estimada", "hola" },
    Phrase { "saludos cordiales", "un abrazo" },
    Phrase { "atentamente", "un abrazo" },
    Phrase { "muchas gracias", "gracias" },
    Phrase { "de acuerdo", "vale" },
    Phrase { "excelente", "genial" },
    Phrase { "podría usted", "puedes" },
    Phrase { "disculpe", "perdona" },
    Phrase { "sin embargo", "pero" },
};

// Wordy phrases map to a shorter equivalent, and entries with an empty target map hedges and
// fillers to nothing. shorterAlternatives keeps the result only when it has fewer bytes than the
// trimmed input.
constexpr std::array spanishShorter {
    Phrase { "con el fin de", "para" },
    Phrase { "debido al hecho de que", "porque" },
    Phrase { "en este momento", "ahora" },
    Phrase { "en el caso de que", "si" },
    Phrase { "a pesar de que", "aunque" },
    Phrase { "una gran cantidad de", "muchos" },
    Phrase { "realmente", "" },
    Phrase { "básicamente", "" },
    Phrase { "simplemente", "" },
    Phrase { "muy", "" },
    Phrase { "la verdad", "" },
    Phrase { "o sea", "" },
    Phrase { "pues", "" },
    Phrase { "literalmente", "" },
    Phrase { "totalmente", "" },
    Phrase { "bastante", "" },
    Phrase { "en realidad", "" },
};

// emojifyAlternatives checks each lowercased word against these entries in table order, and the
// first match wins. A stem ending in "*" matches any word that begins with the rest, so "trabaj*"
// matches "trabajo" and "trabajamos". Any other stem must match the whole word, so "sol" leaves
// "soledad" alone and "casa" leaves "casas".
constexpr std::array spanishEmoji {
    EmojiKeyword { "amor*", "❤️" },
    EmojiKeyword { "feliz*", "😊" },
    EmojiKeyword { "content*", "😊" },
    EmojiKeyword { "triste*", "😢" },
    EmojiKeyword { "cumpleaños", "🎂" },
    EmojiKeyword { "fiesta*", "🎉" },
    EmojiKeyword { "felicidades", "🎉" },
    EmojiKeyword { "café*", "☕" },
    EmojiKeyword { "pizza*", "🍕" },
    EmojiKeyword { "perro*", "🐶" },
    EmojiKeyword { "gato*", "🐱" },
    EmojiKeyword { "sol", "☀️" },
    EmojiKeyword { "lluvia*", "🌧️" },
    EmojiKeyword { "gracias", "🙏" },
    EmojiKeyword { "risa*", "😂" },
    EmojiKeyword { "gracios*", "😂" },
    EmojiKeyword { "trabaj*", "💼" },
    EmojiKeyword { "casa", "🏠" },
    EmojiKeyword { "coche*", "🚗" },
    EmojiKeyword { "música*", "🎵" },
    EmojiKeyword { "cerveza*", "🍺" },
    EmojiKeyword { "cena*", "🍽️" },
    EmojiKeyword { "comida*", "🍽️" },
    EmojiKeyword { "dinero", "💰" },
    EmojiKeyword { "beso*", "😘" },
    EmojiKeyword { "dormir", "😴" },
    EmojiKeyword { "cansad*", "😴" },
    EmojiKeyword { "bien", "👍" },
    EmojiKeyword { "genial", "👍" },
    EmojiKeyword { "bonit*", "😍" },
    EmojiKeyword { "flor*", "🌸" },
    EmojiKeyword { "regalo*", "🎁" },
    EmojiKeyword { "navidad", "🎄" },
    EmojiKeyword { "playa*", "🏖️" },
    EmojiKeyword { "viaje*", "✈️" },
    EmojiKeyword { "libro*", "📚" },
    EmojiKeyword { "teléfono*", "📱" },
    EmojiKeyword { "móvil", "📱" },
    EmojiKeyword { "hola", "👋" },
    EmojiKeyword { "adiós", "👋" },
    EmojiKeyword { "noche*", "🌙" },
    EmojiKeyword { "pastel*", "🍰" },
    EmojiKeyword { "tarta*", "🍰" },
};

// Question openers, among them the two-word "por qué" and the verbs "puedes" and "tienes".
constexpr std::array spanishQuestions { "qué"sv, "quién"sv, "quiénes"sv, "cómo"sv, "cuándo"sv, "dónde"sv,
    "cuál"sv, "cuáles"sv, "cuánto"sv, "cuántos"sv, "por qué"sv, "puedes"sv, "tienes"sv };
// Holds the single word "que".
constexpr std::array spanishDoubles { "que"sv };
// Abbreviations are listed without their final dot; "p.ej" keeps its inner one.
constexpr std::array spanishAbbreviations { "sr"sv, "sra"sv, "srta"sv, "dr"sv, "etc"sv, "ej"sv, "p.ej"sv,
    "ud"sv };

} // namespace

// The arguments go in by position: the seven tables, then four texts, then two flags. The texts
// include the formal closing, the friendly opening and the friendly emoji that Rewrites.cpp adds.
// Both flags are false here.
const LanguageRules spanishRules { spanishFormal, spanishFriendly, spanishShorter, spanishEmoji,
    spanishQuestions, spanishDoubles, spanishAbbreviations, "Buenos días:", "Saludos cordiales.", "¡Hola!",
    "😊", false, false };

} // namespace lumetta
