/*
 * Holds the fixed word tables for five writing languages, English, German, French, Spanish and
 * Portuguese, and hands them out one language at a time. Each language has the same seven tables:
 * formal, friendly and shorter phrase swaps, emoji keywords, question words, a list named doubles
 * and abbreviations. A language's tables, four fixed strings and two flags are bundled into one
 * LanguageRules entry. All entries sit in a single array in internal linkage, so the only way in
 * from outside is languageRules, which indexes that array by the language's enumeration value.
 * Nothing is built or changed at run time beyond that array's initialization.
 */
#include "backend/LanguageRules.h"

#include <array>

namespace lumetta {
namespace {

using namespace std::string_view_literals;

// English -----------------------------------------------------------------------------------

constexpr std::array englishFormal{
    Phrase{"can't", "cannot"}, Phrase{"won't", "will not"}, Phrase{"don't", "do not"},
    Phrase{"doesn't", "does not"}, Phrase{"didn't", "did not"}, Phrase{"isn't", "is not"},
    Phrase{"aren't", "are not"}, Phrase{"wasn't", "was not"}, Phrase{"weren't", "were not"},
    Phrase{"haven't", "have not"}, Phrase{"hasn't", "has not"}, Phrase{"hadn't", "had not"},
    Phrase{"wouldn't", "would not"}, Phrase{"couldn't", "could not"}, Phrase{"shouldn't", "should not"},
    Phrase{"i'm", "I am"}, Phrase{"i've", "I have"}, Phrase{"i'll", "I will"}, Phrase{"i'd", "I would"},
    Phrase{"you're", "you are"}, Phrase{"you've", "you have"}, Phrase{"you'll", "you will"},
    Phrase{"we're", "we are"}, Phrase{"we've", "we have"}, Phrase{"we'll", "we will"},
    Phrase{"they're", "they are"}, Phrase{"they've", "they have"}, Phrase{"they'll", "they will"},
    Phrase{"it's", "it is"}, Phrase{"that's", "that is"}, Phrase{"there's", "there is"},
    Phrase{"what's", "what is"}, Phrase{"let's", "let us"}, Phrase{"he's", "he is"}, Phrase{"she's", "she is"},
    Phrase{"gonna", "going to"}, Phrase{"wanna", "want to"}, Phrase{"gotta", "have to"},
    Phrase{"hi", "hello"}, Phrase{"hey", "hello"}, Phrase{"thanks", "thank you"}, Phrase{"thx", "thank you"},
    Phrase{"yeah", "yes"}, Phrase{"yep", "yes"}, Phrase{"yup", "yes"}, Phrase{"nope", "no"},
    Phrase{"ok", "all right"}, Phrase{"okay", "all right"}, Phrase{"pls", "please"}, Phrase{"plz", "please"},
    Phrase{"asap", "as soon as possible"}, Phrase{"btw", "by the way"}, Phrase{"kids", "children"},
    Phrase{"guys", "everyone"}, Phrase{"awesome", "excellent"}, Phrase{"cool", "very good"},
    Phrase{"stuff", "things"}, Phrase{"a lot of", "many"}, Phrase{"get back to you", "respond to you"},
    Phrase{"cheers", "kind regards"}, Phrase{"bye", "goodbye"},
};

constexpr std::array englishFriendly{
    Phrase{"cannot", "can't"}, Phrase{"will not", "won't"}, Phrase{"do not", "don't"},
    Phrase{"does not", "doesn't"}, Phrase{"did not", "didn't"}, Phrase{"is not", "isn't"},
    Phrase{"are not", "aren't"}, Phrase{"was not", "wasn't"}, Phrase{"have not", "haven't"},
    Phrase{"would not", "wouldn't"}, Phrase{"could not", "couldn't"}, Phrase{"i am", "I'm"},
    Phrase{"i have", "I've"}, Phrase{"i will", "I'll"}, Phrase{"you are", "you're"}, Phrase{"we are", "we're"},
    Phrase{"it is", "it's"}, Phrase{"that is", "that's"}, Phrase{"let us", "let's"},
    Phrase{"hello", "hi"}, Phrase{"good morning", "morning"}, Phrase{"thank you", "thanks"},
    Phrase{"kind regards", "cheers"}, Phrase{"best regards", "cheers"},
    Phrase{"sincerely", "cheers"}, Phrase{"children", "kids"}, Phrase{"excellent", "awesome"},
    Phrase{"however", "but"}, Phrase{"therefore", "so"}, Phrase{"purchase", "buy"},
    Phrase{"assist", "help"}, Phrase{"regarding", "about"}, Phrase{"i apologise", "sorry"},
};

// Wordy phrases map to short ones, and filler words map to an empty replacement. "a lot of" also
// appears in englishFormal with the same replacement, so both tables give "many" for it. Several
// keys overlap: "in spite of the fact that" contains "the fact that", and "kind of" contains "of".
constexpr std::array englishShorter{
    Phrase{"in order to", "to"}, Phrase{"due to the fact that", "because"}, Phrase{"at this point in time", "now"},
    Phrase{"at the moment", "now"}, Phrase{"in the event that", "if"}, Phrase{"a lot of", "many"},
    Phrase{"for the purpose of", "for"}, Phrase{"in spite of the fact that", "although"},
    Phrase{"is able to", "can"}, Phrase{"are able to", "can"}, Phrase{"with regard to", "about"},
    Phrase{"just", ""}, Phrase{"really", ""}, Phrase{"very", ""}, Phrase{"actually", ""},
    Phrase{"basically", ""}, Phrase{"literally", ""}, Phrase{"totally", ""}, Phrase{"simply", ""},
    Phrase{"quite", ""}, Phrase{"kind of", ""}, Phrase{"sort of", ""}, Phrase{"definitely", ""},
    Phrase{"honestly", ""}, Phrase{"you know", ""}, Phrase{"i mean", ""},
};

// Each entry pairs a lowercase keyword with one emoji. Some keywords end in "*" ("lov*",
// "birthday*") while others list each form separately ("cat" and "cats", "happy" and "happiness").
// Several keywords share an emoji ("food", "dinner*" and "lunch*"). "cool", "ok" and "hi" also
// appear as keys in the phrase tables above.
constexpr std::array englishEmoji{
    EmojiKeyword{"lov*", "❤️"}, EmojiKeyword{"happy", "😊"}, EmojiKeyword{"happiness", "😊"}, EmojiKeyword{"sad", "😢"},
    EmojiKeyword{"birthday*", "🎂"}, EmojiKeyword{"party", "🎉"}, EmojiKeyword{"parties", "🎉"}, EmojiKeyword{"congrat*", "🎉"},
    EmojiKeyword{"coffee*", "☕"}, EmojiKeyword{"pizza*", "🍕"}, EmojiKeyword{"dog*", "🐶"},
    EmojiKeyword{"cat", "🐱"}, EmojiKeyword{"cats", "🐱"}, EmojiKeyword{"sun", "☀️"}, EmojiKeyword{"sunny", "☀️"}, EmojiKeyword{"sunshine", "☀️"}, EmojiKeyword{"rain*", "🌧️"},
    EmojiKeyword{"thank*", "🙏"}, EmojiKeyword{"laugh*", "😂"}, EmojiKeyword{"funny", "😂"},
    EmojiKeyword{"work*", "💼"}, EmojiKeyword{"home", "🏠"}, EmojiKeyword{"car", "🚗"},
    EmojiKeyword{"music*", "🎵"}, EmojiKeyword{"beer*", "🍺"}, EmojiKeyword{"food", "🍽️"},
    EmojiKeyword{"dinner*", "🍽️"}, EmojiKeyword{"lunch*", "🍽️"}, EmojiKeyword{"money", "💰"},
    EmojiKeyword{"fire", "🔥"}, EmojiKeyword{"cool", "😎"}, EmojiKeyword{"kiss*", "😘"},
    EmojiKeyword{"sleep*", "😴"}, EmojiKeyword{"tired", "😴"}, EmojiKeyword{"great", "👍"},
    EmojiKeyword{"good", "👍"}, EmojiKeyword{"ok", "👌"}, EmojiKeyword{"okay", "👌"},
    EmojiKeyword{"beautiful", "😍"}, EmojiKeyword{"flower*", "🌸"}, EmojiKeyword{"gift*", "🎁"},
    EmojiKeyword{"christmas", "🎄"}, EmojiKeyword{"beach*", "🏖️"}, EmojiKeyword{"travel*", "✈️"},
    EmojiKeyword{"flight*", "✈️"}, EmojiKeyword{"book*", "📚"}, EmojiKeyword{"phone*", "📱"},
    EmojiKeyword{"sorry", "😔"}, EmojiKeyword{"hello", "👋"}, EmojiKeyword{"hi", "👋"},
    EmojiKeyword{"bye", "👋"}, EmojiKeyword{"morning", "🌅"}, EmojiKeyword{"night", "🌙"},
    EmojiKeyword{"cake*", "🍰"}, EmojiKeyword{"win", "🏆"}, EmojiKeyword{"winner*", "🏆"}, EmojiKeyword{"idea*", "💡"},
};

// Lowercase question words and auxiliary verbs for English. Every entry is a single word here,
// unlike the Spanish list, which has a two-word entry.
constexpr std::array englishQuestions{"who"sv, "what"sv, "when"sv, "where"sv, "why"sv, "how"sv, "which"sv,
    "is"sv, "are"sv, "do"sv, "does"sv, "did"sv, "can"sv, "could"sv, "would"sv, "will"sv, "should"sv, "shall"sv,
    "may"sv, "have"sv, "has"sv};
// Three English words, kept in the same slot of the English entry as germanDoubles, frenchDoubles
// and the others are in theirs.
constexpr std::array englishDoubles{"that"sv, "had"sv, "is"sv};
// Abbreviations are stored without their final dot, while inner dots stay ("e.g", "i.e"). All
// entries are lower case. "no" is listed too, so it is an ordinary English word as well as an
// abbreviation.
constexpr std::array englishAbbreviations{"e.g"sv, "i.e"sv, "etc"sv, "vs"sv, "mr"sv, "mrs"sv, "ms"sv, "dr"sv, "st"sv, "no"sv};

// German ------------------------------------------------------------------------------------

constexpr std::array germanFormal{
    Phrase{"hallo", "guten Tag"}, Phrase{"hi", "guten Tag"}, Phrase{"hey", "guten Tag"},
    Phrase{"servus", "guten Tag"}, Phrase{"danke", "vielen Dank"}, Phrase{"thx", "vielen Dank"},
    Phrase{"tschüss", "mit freundlichen Grüßen"}, Phrase{"ciao", "mit freundlichen Grüßen"},
    Phrase{"lg", "mit freundlichen Grüßen"}, Phrase{"liebe grüße", "mit freundlichen Grüßen"},
    Phrase{"kannst du", "könnten Sie"}, Phrase{"hast du", "haben Sie"}, Phrase{"bist du", "sind Sie"},
    Phrase{"gibt's", "gibt es"}, Phrase{"geht's", "geht es"}, Phrase{"hab", "habe"}, Phrase{"nen", "einen"},
    Phrase{"nicht so toll", "nicht zufriedenstellend"}, Phrase{"okay", "in Ordnung"},
    Phrase{"ok", "in Ordnung"}, Phrase{"super", "ausgezeichnet"}, Phrase{"klar", "selbstverständlich"},
    Phrase{"jap", "ja"}, Phrase{"jo", "ja"}, Phrase{"nö", "nein"}, Phrase{"kriegen", "erhalten"},
    Phrase{"sorry", "Entschuldigung"}, Phrase{"bitte mal", "bitte"}, Phrase{"kohle", "Geld"},
};

// Roughly the reverse of germanFormal: formal greetings and sign-offs go back to casual ones, and
// "gibt es" and "geht es" are contracted again. The lowercase key "mit freundlichen grüßen" pairs
// with the mixed-case replacement "liebe Grüße", because keys here are always lower case.
constexpr std::array germanFriendly{
    Phrase{"guten tag", "hallo"}, Phrase{"sehr geehrte damen und herren", "hallo zusammen"},
    Phrase{"mit freundlichen grüßen", "liebe Grüße"}, Phrase{"vielen dank", "danke"},
    Phrase{"selbstverständlich", "klar"}, Phrase{"in ordnung", "okay"}, Phrase{"ausgezeichnet", "super"},
    Phrase{"jedoch", "aber"}, Phrase{"erhalten", "bekommen"}, Phrase{"entschuldigung", "sorry"},
    Phrase{"gibt es", "gibt's"}, Phrase{"geht es", "geht's"},
};

// German wordy phrases map to short forms, and filler words map to an empty replacement. "in der
// lage sein" maps to the single verb "können". Several multi-word keys ("im moment", "im grunde")
// begin with the same word.
constexpr std::array germanShorter{
    Phrase{"aus diesem grund", "daher"}, Phrase{"zum jetzigen zeitpunkt", "jetzt"},
    Phrase{"im moment", "jetzt"}, Phrase{"in der lage sein", "können"}, Phrase{"eine menge", "viele"},
    Phrase{"eigentlich", ""}, Phrase{"wirklich", ""}, Phrase{"sehr", ""}, Phrase{"halt", ""},
    Phrase{"eben", ""}, Phrase{"irgendwie", ""}, Phrase{"quasi", ""}, Phrase{"sozusagen", ""},
    Phrase{"ziemlich", ""}, Phrase{"einfach", ""}, Phrase{"total", ""},
    Phrase{"echt", ""}, Phrase{"gewissermaßen", ""}, Phrase{"im grunde", ""},
};

// German emoji keywords mix entries ending in "*" with exact forms. For example, "freue", "freut"
// and "freude" are listed separately, while "glücklich*" stands alone. "morgen" maps to a sunrise
// emoji, and "gut" and "super" share one emoji.
constexpr std::array germanEmoji{
    EmojiKeyword{"lieb*", "❤️"}, EmojiKeyword{"glücklich*", "😊"}, EmojiKeyword{"freue", "😊"}, EmojiKeyword{"freut", "😊"}, EmojiKeyword{"freude", "😊"},
    EmojiKeyword{"traurig*", "😢"}, EmojiKeyword{"geburtstag*", "🎂"}, EmojiKeyword{"party*", "🎉"},
    EmojiKeyword{"glückwunsch*", "🎉"}, EmojiKeyword{"kaffee*", "☕"}, EmojiKeyword{"pizza*", "🍕"},
    EmojiKeyword{"hund*", "🐶"}, EmojiKeyword{"katze*", "🐱"}, EmojiKeyword{"sonne*", "☀️"},
    EmojiKeyword{"regen*", "🌧️"}, EmojiKeyword{"dank*", "🙏"}, EmojiKeyword{"lach*", "😂"},
    EmojiKeyword{"arbeit*", "💼"}, EmojiKeyword{"hause", "🏠"}, EmojiKeyword{"auto", "🚗"},
    EmojiKeyword{"musik*", "🎵"}, EmojiKeyword{"bier*", "🍺"}, EmojiKeyword{"essen*", "🍽️"},
    EmojiKeyword{"geld*", "💰"}, EmojiKeyword{"kuss*", "😘"}, EmojiKeyword{"schlaf*", "😴"},
    EmojiKeyword{"müde", "😴"}, EmojiKeyword{"gut", "👍"}, EmojiKeyword{"super", "👍"},
    EmojiKeyword{"schön*", "😍"}, EmojiKeyword{"blume*", "🌸"}, EmojiKeyword{"geschenk*", "🎁"},
    EmojiKeyword{"weihnacht*", "🎄"}, EmojiKeyword{"strand*", "🏖️"}, EmojiKeyword{"reise*", "✈️"},
    EmojiKeyword{"buch", "📚"}, EmojiKeyword{"bücher", "📚"}, EmojiKeyword{"handy*", "📱"}, EmojiKeyword{"hallo", "👋"},
    EmojiKeyword{"tschüss", "👋"}, EmojiKeyword{"morgen", "🌅"}, EmojiKeyword{"nacht", "🌙"},
    EmojiKeyword{"kuchen*", "🍰"},
};

// German question words, plus verb forms that can open a yes/no question ("kannst", "hast",
// "bist"). Both du-forms and plural or Sie-forms appear, such as "kannst" and "können".
constexpr std::array germanQuestions{"wer"sv, "was"sv, "wann"sv, "wo"sv, "warum"sv, "wieso"sv, "weshalb"sv,
    "wie"sv, "welche"sv, "welcher"sv, "welches"sv, "kannst"sv, "können"sv, "hast"sv, "haben"sv, "bist"sv,
    "sind"sv, "ist"sv, "gibt"sv, "willst"sv, "wollen"sv, "magst"sv};
// German articles and a pronoun, kept in the doubles slot of the German entry.
constexpr std::array germanDoubles{"die"sv, "der"sv, "das"sv, "sie"sv};
// German abbreviations without their final dot. Inner dots are kept for "z.b", "d.h" and "u.a".
constexpr std::array germanAbbreviations{"z.b"sv, "bzw"sv, "usw"sv, "ca"sv, "nr"sv, "dr"sv, "d.h"sv, "u.a"sv};

// French ------------------------------------------------------------------------------------

constexpr std::array frenchFormal{
    Phrase{"salut", "bonjour"}, Phrase{"coucou", "bonjour"}, Phrase{"hello", "bonjour"},
    Phrase{"merci", "merci beaucoup"}, Phrase{"ouais", "oui"}, Phrase{"ouai", "oui"}, Phrase{"nan", "non"},
    Phrase{"t'es", "tu es"}, Phrase{"j'suis", "je suis"}, Phrase{"y'a", "il y a"}, Phrase{"ça", "cela"},
    Phrase{"bisous", "cordialement"}, Phrase{"bises", "cordialement"}, Phrase{"à plus", "cordialement"},
    Phrase{"super", "excellent"}, Phrase{"génial", "excellent"}, Phrase{"tu peux", "pourriez-vous"},
    Phrase{"tu as", "vous avez"}, Phrase{"boulot", "travail"}, Phrase{"bouquin", "livre"},
    Phrase{"bagnole", "voiture"}, Phrase{"fric", "argent"}, Phrase{"pote", "ami"}, Phrase{"potes", "amis"},
    Phrase{"ok", "d'accord"}, Phrase{"okay", "d'accord"}, Phrase{"stp", "s'il vous plaît"},
    Phrase{"s'il te plaît", "s'il vous plaît"}, Phrase{"pardon", "veuillez m'excuser"},
};

// The reverse of parts of frenchFormal. Keys such as "madame, monsieur" include a comma, and
// "pourriez-vous" includes a hyphen, so any match on these keys has to treat that punctuation as
// part of the key.
constexpr std::array frenchFriendly{
    Phrase{"bonjour", "salut"}, Phrase{"cordialement", "bises"}, Phrase{"madame, monsieur", "salut"},
    Phrase{"excellent", "super"}, Phrase{"cela", "ça"}, Phrase{"pourriez-vous", "tu peux"},
    Phrase{"travail", "boulot"}, Phrase{"veuillez m'excuser", "pardon"}, Phrase{"d'accord", "ok"},
    Phrase{"s'il vous plaît", "s'il te plaît"},
};

// French wordy phrases map to shorter ones, and filler words map to an empty replacement.
// "beaucoup de" becomes "de nombreux" rather than a single word. Multi-word fillers ("tout à
// fait", "du coup", "quand même") are stored as single keys.
constexpr std::array frenchShorter{
    Phrase{"afin de", "pour"}, Phrase{"en raison du fait que", "parce que"}, Phrase{"à l'heure actuelle", "maintenant"},
    Phrase{"en ce moment", "maintenant"}, Phrase{"dans le cas où", "si"}, Phrase{"beaucoup de", "de nombreux"},
    Phrase{"vraiment", ""}, Phrase{"juste", ""}, Phrase{"en fait", ""}, Phrase{"un peu", ""},
    Phrase{"genre", ""}, Phrase{"franchement", ""}, Phrase{"carrément", ""}, Phrase{"très", ""},
    Phrase{"tout à fait", ""}, Phrase{"du coup", ""}, Phrase{"quand même", ""},
};

// French emoji keywords, with accented letters kept ("fête*", "noël"). "chat" and "chats" are
// listed separately while most others end in "*". "aim*" and "amour*" both give the heart emoji.
constexpr std::array frenchEmoji{
    EmojiKeyword{"aim*", "❤️"}, EmojiKeyword{"amour*", "❤️"}, EmojiKeyword{"heureu*", "😊"},
    EmojiKeyword{"content*", "😊"}, EmojiKeyword{"triste*", "😢"}, EmojiKeyword{"anniversaire*", "🎂"},
    EmojiKeyword{"fête*", "🎉"}, EmojiKeyword{"félicitation*", "🎉"}, EmojiKeyword{"café*", "☕"},
    EmojiKeyword{"pizza*", "🍕"}, EmojiKeyword{"chien*", "🐶"}, EmojiKeyword{"chat", "🐱"},
    EmojiKeyword{"chats", "🐱"}, EmojiKeyword{"soleil*", "☀️"}, EmojiKeyword{"pluie*", "🌧️"},
    EmojiKeyword{"merci*", "🙏"}, EmojiKeyword{"rire*", "😂"}, EmojiKeyword{"drôle*", "😂"},
    EmojiKeyword{"travail*", "💼"}, EmojiKeyword{"maison*", "🏠"}, EmojiKeyword{"voiture*", "🚗"},
    EmojiKeyword{"musique*", "🎵"}, EmojiKeyword{"bière*", "🍺"}, EmojiKeyword{"dîner*", "🍽️"},
    EmojiKeyword{"argent", "💰"}, EmojiKeyword{"bisou*", "😘"}, EmojiKeyword{"dormir", "😴"},
    EmojiKeyword{"fatigué*", "😴"}, EmojiKeyword{"super", "👍"}, EmojiKeyword{"bien", "👍"},
    EmojiKeyword{"beau", "😍"}, EmojiKeyword{"belle*", "😍"}, EmojiKeyword{"fleur*", "🌸"},
    EmojiKeyword{"cadeau*", "🎁"}, EmojiKeyword{"noël", "🎄"}, EmojiKeyword{"plage*", "🏖️"},
    EmojiKeyword{"voyage*", "✈️"}, EmojiKeyword{"livre*", "📚"}, EmojiKeyword{"téléphone*", "📱"},
    EmojiKeyword{"bonjour", "👋"}, EmojiKeyword{"salut", "👋"}, EmojiKeyword{"nuit", "🌙"},
    EmojiKeyword{"gâteau*", "🍰"},
};

// French question words. "est-ce" is stored with its hyphen as one entry.
constexpr std::array frenchQuestions{"qui"sv, "que"sv, "quoi"sv, "quand"sv, "où"sv, "pourquoi"sv,
    "comment"sv, "quel"sv, "quelle"sv, "est-ce"sv, "combien"sv};
// Two French pronouns, kept in the doubles slot of the French entry.
constexpr std::array frenchDoubles{"nous"sv, "vous"sv};
// French abbreviations without their final dot. This includes the one-letter entry "m" and "p.ex"
// with its inner dot kept.
constexpr std::array frenchAbbreviations{"p.ex"sv, "etc"sv, "env"sv, "mme"sv, "m"sv, "dr"sv};

// Spanish -----------------------------------------------------------------------------------

constexpr std::array spanishFormal{
    Phrase{"hola", "buenos días"}, Phrase{"holi", "buenos días"}, Phrase{"gracias", "muchas gracias"},
    Phrase{"vale", "de acuerdo"}, Phrase{"ok", "de acuerdo"}, Phrase{"okey", "de acuerdo"},
    Phrase{"porfa", "por favor"}, Phrase{"xfa", "por favor"}, Phrase{"q", "que"}, Phrase{"xq", "porque"},
    Phrase{"pq", "porque"}, Phrase{"pa", "para"}, Phrase{"tb", "también"}, Phrase{"tmb", "también"},
    Phrase{"chao", "saludos cordiales"}, Phrase{"besos", "saludos cordiales"},
    Phrase{"un abrazo", "saludos cordiales"}, Phrase{"guay", "excelente"}, Phrase{"genial", "excelente"},
    Phrase{"curro", "trabajo"}, Phrase{"pasta", "dinero"}, Phrase{"tío", "amigo"}, Phrase{"puedes", "podría usted"},
    Phrase{"tienes", "tiene usted"}, Phrase{"perdón", "disculpe"},
};

// Spanish casual swaps, roughly the reverse of spanishFormal. Both "estimado" and "estimada" map
// to "hola", and "atentamente" and "saludos cordiales" both map to "un abrazo".
constexpr std::array spanishFriendly{
    Phrase{"buenos días", "hola"}, Phrase{"estimado", "hola"}, Phrase{"estimada", "hola"},
    Phrase{"saludos cordiales", "un abrazo"}, Phrase{"atentamente", "un abrazo"},
    Phrase{"muchas gracias", "gracias"}, Phrase{"de acuerdo", "vale"}, Phrase{"excelente", "genial"},
    Phrase{"podría usted", "puedes"}, Phrase{"disculpe", "perdona"}, Phrase{"sin embargo", "pero"},
};

// Spanish wordy phrases map to shorter ones, and fillers map to an empty replacement. Multi-word
// fillers such as "la verdad", "o sea" and "en realidad" are stored as whole keys.
constexpr std::array spanishShorter{
    Phrase{"con el fin de", "para"}, Phrase{"debido al hecho de que", "porque"}, Phrase{"en este momento", "ahora"},
    Phrase{"en el caso de que", "si"}, Phrase{"a pesar de que", "aunque"}, Phrase{"una gran cantidad de", "muchos"},
    Phrase{"realmente", ""}, Phrase{"básicamente", ""}, Phrase{"simplemente", ""}, Phrase{"muy", ""},
    Phrase{"la verdad", ""}, Phrase{"o sea", ""}, Phrase{"pues", ""}, Phrase{"literalmente", ""},
    Phrase{"totalmente", ""}, Phrase{"bastante", ""}, Phrase{"en realidad", ""},
};

// Spanish emoji keywords. "content*" appears here and in portugueseEmoji, and "café*" in three
// languages, but each language keeps its own copy in its own table.
constexpr std::array spanishEmoji{
    EmojiKeyword{"amor*", "❤️"}, EmojiKeyword{"feliz*", "😊"},
    EmojiKeyword{"content*", "😊"}, EmojiKeyword{"triste*", "😢"}, EmojiKeyword{"cumpleaños", "🎂"},
    EmojiKeyword{"fiesta*", "🎉"}, EmojiKeyword{"felicidades", "🎉"}, EmojiKeyword{"café*", "☕"},
    EmojiKeyword{"pizza*", "🍕"}, EmojiKeyword{"perro*", "🐶"}, EmojiKeyword{"gato*", "🐱"},
    EmojiKeyword{"sol", "☀️"}, EmojiKeyword{"lluvia*", "🌧️"}, EmojiKeyword{"gracias", "🙏"},
    EmojiKeyword{"risa*", "😂"}, EmojiKeyword{"gracios*", "😂"}, EmojiKeyword{"trabaj*", "💼"},
    EmojiKeyword{"casa", "🏠"}, EmojiKeyword{"coche*", "🚗"}, EmojiKeyword{"música*", "🎵"},
    EmojiKeyword{"cerveza*", "🍺"}, EmojiKeyword{"cena*", "🍽️"}, EmojiKeyword{"comida*", "🍽️"},
    EmojiKeyword{"dinero", "💰"}, EmojiKeyword{"beso*", "😘"}, EmojiKeyword{"dormir", "😴"},
    EmojiKeyword{"cansad*", "😴"}, EmojiKeyword{"bien", "👍"}, EmojiKeyword{"genial", "👍"},
    EmojiKeyword{"bonit*", "😍"}, EmojiKeyword{"flor*", "🌸"}, EmojiKeyword{"regalo*", "🎁"},
    EmojiKeyword{"navidad", "🎄"}, EmojiKeyword{"playa*", "🏖️"}, EmojiKeyword{"viaje*", "✈️"},
    EmojiKeyword{"libro*", "📚"}, EmojiKeyword{"teléfono*", "📱"}, EmojiKeyword{"móvil", "📱"},
    EmojiKeyword{"hola", "👋"}, EmojiKeyword{"adiós", "👋"}, EmojiKeyword{"noche*", "🌙"},
    EmojiKeyword{"pastel*", "🍰"}, EmojiKeyword{"tarta*", "🍰"},
};

// Spanish question words with their accents. "por qué" is a two-word entry, the only multi-word
// question word among the five languages. "puedes" and "tienes" are verb forms rather than
// question words.
constexpr std::array spanishQuestions{"qué"sv, "quién"sv, "quiénes"sv, "cómo"sv, "cuándo"sv, "dónde"sv,
    "cuál"sv, "cuáles"sv, "cuánto"sv, "cuántos"sv, "por qué"sv, "puedes"sv, "tienes"sv};
// A single Spanish word, kept in the doubles slot of the Spanish entry.
constexpr std::array spanishDoubles{"que"sv};
// Spanish abbreviations without their final dot. "p.ej" keeps its inner dot.
constexpr std::array spanishAbbreviations{"sr"sv, "sra"sv, "srta"sv, "dr"sv, "etc"sv, "ej"sv, "p.ej"sv, "ud"sv};

// Portuguese (Portugal) ----------------------------------------------------------------------

constexpr std::array portugueseFormal{
    Phrase{"olá", "bom dia"}, Phrase{"oi", "bom dia"}, Phrase{"obrigado", "muito obrigado"},
    Phrase{"obrigada", "muito obrigada"}, Phrase{"tá", "está"}, Phrase{"pra", "para"}, Phrase{"pro", "para o"},
    Phrase{"vc", "você"}, Phrase{"tb", "também"}, Phrase{"tbm", "também"}, Phrase{"q", "que"},
    Phrase{"pq", "porque"}, Phrase{"beijos", "com os melhores cumprimentos"},
    Phrase{"bjs", "com os melhores cumprimentos"}, Phrase{"abraços", "com os melhores cumprimentos"},
    Phrase{"ok", "de acordo"}, Phrase{"fixe", "excelente"}, Phrase{"giro", "excelente"},
    Phrase{"porreiro", "excelente"}, Phrase{"malta", "pessoal"}, Phrase{"massa", "dinheiro"},
    Phrase{"podes", "poderia"}, Phrase{"desculpa", "peço desculpa"},
};

// Portuguese casual swaps, roughly the reverse of portugueseFormal. "com os melhores cumprimentos"
// and "cumprimentos" are both keys, and the longer one contains the shorter.
constexpr std::array portugueseFriendly{
    Phrase{"bom dia", "olá"}, Phrase{"exmo", "olá"},
    Phrase{"com os melhores cumprimentos", "beijinhos"}, Phrase{"atenciosamente", "abraços"},
    Phrase{"cumprimentos", "abraços"}, Phrase{"muito obrigado", "obrigado"}, Phrase{"de acordo", "ok"},
    Phrase{"excelente", "fixe"}, Phrase{"poderia", "podes"}, Phrase{"peço desculpa", "desculpa"},
    Phrase{"contudo", "mas"}, Phrase{"no entanto", "mas"},
};

// Portuguese wordy phrases map to shorter ones, and fillers map to an empty replacement. "devido
// ao facto de" uses the spelling used in Portugal, matching the section heading.
constexpr std::array portugueseShorter{
    Phrase{"a fim de", "para"}, Phrase{"devido ao facto de", "porque"}, Phrase{"neste momento", "agora"},
    Phrase{"no caso de", "se"}, Phrase{"apesar de que", "embora"}, Phrase{"uma grande quantidade de", "muitos"},
    Phrase{"realmente", ""}, Phrase{"basicamente", ""}, Phrase{"simplesmente", ""}, Phrase{"muito", ""},
    Phrase{"na verdade", ""}, Phrase{"literalmente", ""},
    Phrase{"totalmente", ""}, Phrase{"bastante", ""},
};

// Portuguese emoji keywords. "amo" is exact while "amor*" ends in "*", and "cão" and "cães" are
// listed separately. "telemóvel" is used for the phone emoji.
constexpr std::array portugueseEmoji{
    EmojiKeyword{"amo", "❤️"}, EmojiKeyword{"amor*", "❤️"}, EmojiKeyword{"feliz*", "😊"},
    EmojiKeyword{"content*", "😊"}, EmojiKeyword{"triste*", "😢"}, EmojiKeyword{"aniversário*", "🎂"},
    EmojiKeyword{"festa*", "🎉"}, EmojiKeyword{"parabéns", "🎉"}, EmojiKeyword{"café*", "☕"},
    EmojiKeyword{"pizza*", "🍕"}, EmojiKeyword{"cão", "🐶"}, EmojiKeyword{"cães", "🐶"},
    EmojiKeyword{"gato*", "🐱"}, EmojiKeyword{"sol", "☀️"}, EmojiKeyword{"chuva*", "🌧️"},
    EmojiKeyword{"obrigad*", "🙏"}, EmojiKeyword{"riso*", "😂"}, EmojiKeyword{"engraçad*", "😂"},
    EmojiKeyword{"trabalh*", "💼"}, EmojiKeyword{"casa", "🏠"}, EmojiKeyword{"carro*", "🚗"},
    EmojiKeyword{"música*", "🎵"}, EmojiKeyword{"cerveja*", "🍺"}, EmojiKeyword{"jantar*", "🍽️"},
    EmojiKeyword{"almoço*", "🍽️"}, EmojiKeyword{"dinheiro", "💰"}, EmojiKeyword{"beijo*", "😘"},
    EmojiKeyword{"dormir", "😴"}, EmojiKeyword{"cansad*", "😴"}, EmojiKeyword{"bem", "👍"},
    EmojiKeyword{"fixe", "👍"}, EmojiKeyword{"bonit*", "😍"}, EmojiKeyword{"lind*", "😍"},
    EmojiKeyword{"flor*", "🌸"}, EmojiKeyword{"presente*", "🎁"}, EmojiKeyword{"natal", "🎄"},
    EmojiKeyword{"praia*", "🏖️"}, EmojiKeyword{"viage*", "✈️"}, EmojiKeyword{"livro*", "📚"},
    EmojiKeyword{"telemóvel", "📱"}, EmojiKeyword{"olá", "👋"}, EmojiKeyword{"adeus", "👋"},
    EmojiKeyword{"noite*", "🌙"}, EmojiKeyword{"bolo*", "🍰"},
};

// Portuguese question words. Both "porquê" and "porque" are listed, as are the verb forms "podes"
// and "tens".
constexpr std::array portugueseQuestions{"quem"sv, "que"sv, "quê"sv, "quando"sv, "onde"sv, "porquê"sv,
    "porque"sv, "como"sv, "qual"sv, "quais"sv, "quanto"sv, "quantos"sv, "podes"sv, "tens"sv};
// The same single word as spanishDoubles, kept separately in the Portuguese entry.
constexpr std::array portugueseDoubles{"que"sv};
// Portuguese abbreviations without their final dot. "p.ex" keeps its inner dot, as in
// frenchAbbreviations.
constexpr std::array portugueseAbbreviations{"sr"sv, "sra"sv, "dr"sv, "dra"sv, "etc"sv, "ex"sv, "p.ex"sv};

// One entry per language, each taking its seven tables in a fixed order: formal, friendly,
// shorter, emoji, questions, doubles, abbreviations. Four strings follow, then two flags. The
// entries must stay in the order of WritingLanguage's numeric values, because languageRules picks
// an entry by casting the enumeration to an index. Among the five entries, only French sets the
// first flag, and only English sets the second. The German closing string is the only one without
// a trailing period, and the Spanish opening string is the only one ending in a colon.
const std::array<LanguageRules, allWritingLanguages.size()> rules{
    LanguageRules{englishFormal, englishFriendly, englishShorter, englishEmoji, englishQuestions, englishDoubles,
        englishAbbreviations, "Hello,", "Kind regards.", "Hey!", "😊", false, true},
    LanguageRules{germanFormal, germanFriendly, germanShorter, germanEmoji, germanQuestions, germanDoubles,
        germanAbbreviations, "Guten Tag,", "Mit freundlichen Grüßen", "Hey!", "😊", false, false},
    LanguageRules{frenchFormal, frenchFriendly, frenchShorter, frenchEmoji, frenchQuestions, frenchDoubles,
        frenchAbbreviations, "Bonjour,", "Cordialement.", "Coucou !", "😊", true, false},
    LanguageRules{spanishFormal, spanishFriendly, spanishShorter, spanishEmoji, spanishQuestions, spanishDoubles,
        spanishAbbreviations, "Buenos días:", "Saludos cordiales.", "¡Hola!", "😊", false, false},
    LanguageRules{portugueseFormal, portugueseFriendly, portugueseShorter, portugueseEmoji, portugueseQuestions,
        portugueseDoubles, portugueseAbbreviations, "Bom dia,", "Com os melhores cumprimentos.", "Olá!", "😊",
        false, false},
};

}  // namespace

// Gives the rule set for one language by a direct array lookup, with no search or allocation. The
// reference points into a namespace-scope array, so it stays valid for the rest of the program.
const LanguageRules& languageRules(WritingLanguage language)
{
    // The index is the enumeration's value, so `language` must be below rules.size(). A value
    // outside that range is not checked here.
    return rules[static_cast<std::size_t>(language)];
}

}  // namespace lumetta
