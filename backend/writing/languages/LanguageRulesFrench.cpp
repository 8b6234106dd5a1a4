/*
 * Builds the French LanguageRules: phrase swaps for the formal, friendly and shorter rewrites,
 * emoji keywords, question openers, allowed doubled words, abbreviations, and the opening, closing
 * and punctuation settings. All the arrays are constexpr with static storage, so the spans in
 * frenchRules keep pointing at live data.
 */
#include "backend/writing/languages/LanguageTables.h"

#include <array>

namespace lumetta {
namespace {

using namespace std::string_view_literals;

// Informal to formal, with lower-case keys. Several pairs mirror frenchFriendly ("salut" ↔
// "bonjour", "ok" ↔ "d'accord"), while others only widen, e.g. "merci" → "merci beaucoup" has no
// entry going back.
constexpr std::array frenchFormal {
    Phrase { "salut", "bonjour" },
    Phrase { "coucou", "bonjour" },
    Phrase { "hello", "bonjour" },
    Phrase { "merci", "merci beaucoup" },
    Phrase { "ouais", "oui" },
    Phrase { "ouai", "oui" },
    Phrase { "nan", "non" },
    Phrase { "t'es", "tu es" },
    Phrase { "j'suis", "je suis" },
    Phrase { "y'a", "il y a" },
    Phrase { "ça", "cela" },
    Phrase { "bisous", "cordialement" },
    Phrase { "bises", "cordialement" },
    Phrase { "à plus", "cordialement" },
    Phrase { "super", "excellent" },
    Phrase { "génial", "excellent" },
    Phrase { "tu peux", "pourriez-vous" },
    Phrase { "tu as", "vous avez" },
    Phrase { "boulot", "travail" },
    Phrase { "bouquin", "livre" },
    Phrase { "bagnole", "voiture" },
    Phrase { "fric", "argent" },
    Phrase { "pote", "ami" },
    Phrase { "potes", "amis" },
    Phrase { "ok", "d'accord" },
    Phrase { "okay", "d'accord" },
    Phrase { "stp", "s'il vous plaît" },
    Phrase { "s'il te plaît", "s'il vous plaît" },
    Phrase { "pardon", "veuillez m'excuser" },
};

constexpr std::array frenchFriendly {
    Phrase { "bonjour", "salut" },
    Phrase { "cordialement", "bises" },
    Phrase { "madame, monsieur", "salut" },
    Phrase { "excellent", "super" },
    Phrase { "cela", "ça" },
    Phrase { "pourriez-vous", "tu peux" },
    Phrase { "travail", "boulot" },
    Phrase { "veuillez m'excuser", "pardon" },
    Phrase { "d'accord", "ok" },
    Phrase { "s'il vous plaît", "s'il te plaît" },
};

// An empty replacement deletes the word: "c'est très bien" loses "très".
constexpr std::array frenchShorter {
    Phrase { "afin de", "pour" },
    Phrase { "en raison du fait que", "parce que" },
    Phrase { "à l'heure actuelle", "maintenant" },
    Phrase { "en ce moment", "maintenant" },
    Phrase { "dans le cas où", "si" },
    Phrase { "beaucoup de", "de nombreux" },
    Phrase { "vraiment", "" },
    Phrase { "juste", "" },
    Phrase { "en fait", "" },
    Phrase { "un peu", "" },
    Phrase { "genre", "" },
    Phrase { "franchement", "" },
    Phrase { "carrément", "" },
    Phrase { "très", "" },
    Phrase { "tout à fait", "" },
    Phrase { "du coup", "" },
    Phrase { "quand même", "" },
};

// A stem ending in "*" matches by prefix, as EmojiKeyword describes, so "aim*" covers "aime" and
// "aimer". "chat" and "chats" are exact, so longer words that merely begin with "chat" get no cat.
constexpr std::array frenchEmoji {
    EmojiKeyword { "aim*", "❤️" },
    EmojiKeyword { "amour*", "❤️" },
    EmojiKeyword { "heureu*", "😊" },
    EmojiKeyword { "content*", "😊" },
    EmojiKeyword { "triste*", "😢" },
    EmojiKeyword { "anniversaire*", "🎂" },
    EmojiKeyword { "fête*", "🎉" },
    EmojiKeyword { "félicitation*", "🎉" },
    EmojiKeyword { "café*", "☕" },
    EmojiKeyword { "pizza*", "🍕" },
    EmojiKeyword { "chien*", "🐶" },
    EmojiKeyword { "chat", "🐱" },
    EmojiKeyword { "chats", "🐱" },
    EmojiKeyword { "soleil*", "☀️" },
    EmojiKeyword { "pluie*", "🌧️" },
    EmojiKeyword { "merci*", "🙏" },
    EmojiKeyword { "rire*", "😂" },
    EmojiKeyword { "drôle*", "😂" },
    EmojiKeyword { "travail*", "💼" },
    EmojiKeyword { "maison*", "🏠" },
    EmojiKeyword { "voiture*", "🚗" },
    EmojiKeyword { "musique*", "🎵" },
    EmojiKeyword { "bière*", "🍺" },
    EmojiKeyword { "dîner*", "🍽️" },
    EmojiKeyword { "argent", "💰" },
    EmojiKeyword { "bisou*", "😘" },
    EmojiKeyword { "dormir", "😴" },
    EmojiKeyword { "fatigué*", "😴" },
    EmojiKeyword { "super", "👍" },
    EmojiKeyword { "bien", "👍" },
    EmojiKeyword { "beau", "😍" },
    EmojiKeyword { "belle*", "😍" },
    EmojiKeyword { "fleur*", "🌸" },
    EmojiKeyword { "cadeau*", "🎁" },
    EmojiKeyword { "noël", "🎄" },
    EmojiKeyword { "plage*", "🏖️" },
    EmojiKeyword { "voyage*", "✈️" },
    EmojiKeyword { "livre*", "📚" },
    EmojiKeyword { "téléphone*", "📱" },
    EmojiKeyword { "bonjour", "👋" },
    EmojiKeyword { "salut", "👋" },
    EmojiKeyword { "nuit", "🌙" },
    EmojiKeyword { "gâteau*", "🍰" },
};

// closingOf counts a sentence, or its clause after the last ", ", as a question when it starts
// with one of these words followed by its end, a space or a comma. So "quel" does not match
// "quelle", which is listed separately, and "est-ce que tu viens" matches "est-ce".
constexpr std::array frenchQuestions { "qui"sv, "que"sv, "quoi"sv, "quand"sv, "où"sv, "pourquoi"sv,
    "comment"sv, "quel"sv, "quelle"sv, "est-ce"sv, "combien"sv };
// Words that may stand twice in a row, as in "nous nous voyons".
constexpr std::array frenchDoubles { "nous"sv, "vous"sv };
// Written without the final dot; "p.ex" keeps its inner one.
constexpr std::array frenchAbbreviations { "p.ex"sv, "etc"sv, "env"sv, "mme"sv, "m"sv, "dr"sv };

} // namespace

// Positional aggregate initialization, so the values must follow the field order of LanguageRules.
// true sets spaceBeforeHighPunctuation, false sets capitalPronounI, and splitWords stays empty.
const LanguageRules frenchRules { frenchFormal, frenchFriendly, frenchShorter, frenchEmoji, frenchQuestions,
    frenchDoubles, frenchAbbreviations, "Bonjour,", "Cordialement.", "Coucou !", "😊", true, false };

} // namespace lumetta
