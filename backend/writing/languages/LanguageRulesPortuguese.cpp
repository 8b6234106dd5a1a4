/*
 * Builds the Portuguese LanguageRules: phrase swaps for the formal, friendly and shorter rewrites,
 * emoji keywords, question openers, allowed doubled words, abbreviations and the fixed opening and
 * closing. The formal list also expands chat shorthand. All arrays are constexpr with static
 * storage, so the spans in portugueseRules stay valid.
 */
#include "backend/writing/languages/LanguageTables.h"

#include <array>

namespace lumetta {
namespace {

using namespace std::string_view_literals;

// Expands shorthand ("vc" → "você", "pq" → "porque", "q" → "que") and keeps the gender of thanks
// ("obrigada" → "muito obrigada").
constexpr std::array portugueseFormal {
    Phrase { "olá", "bom dia" },
    Phrase { "oi", "bom dia" },
    Phrase { "obrigado", "muito obrigado" },
    Phrase { "obrigada", "muito obrigada" },
    Phrase { "tá", "está" },
    Phrase { "pra", "para" },
    Phrase { "pro", "para o" },
    Phrase { "vc", "você" },
    Phrase { "tb", "também" },
    Phrase { "tbm", "também" },
    Phrase { "q", "que" },
    Phrase { "pq", "porque" },
    Phrase { "beijos", "com os melhores cumprimentos" },
    Phrase { "bjs", "com os melhores cumprimentos" },
    Phrase { "abraços", "com os melhores cumprimentos" },
    Phrase { "ok", "de acordo" },
    Phrase { "fixe", "excelente" },
    Phrase { "giro", "excelente" },
    Phrase { "porreiro", "excelente" },
    Phrase { "malta", "pessoal" },
    Phrase { "massa", "dinheiro" },
    Phrase { "podes", "poderia" },
    Phrase { "desculpa", "peço desculpa" },
};

// Maps formal words back to casual ones. Several keys ("bom dia", "de acordo", "poderia", "peço
// desculpa") are targets in portugueseFormal, so the two rewrites undo each other for those words.
constexpr std::array portugueseFriendly {
    Phrase { "bom dia", "olá" },
    Phrase { "exmo", "olá" },
    Phrase { "com os melhores cumprimentos", "beijinhos" },
    Phrase { "atenciosamente", "abraços" },
    Phrase { "cumprimentos", "abraços" },
    Phrase { "muito obrigado", "obrigado" },
    Phrase { "de acordo", "ok" },
    Phrase { "excelente", "fixe" },
    Phrase { "poderia", "podes" },
    Phrase { "peço desculpa", "desculpa" },
    Phrase { "contudo", "mas" },
    Phrase { "no entanto", "mas" },
};

// An empty replacement deletes an intensifier or filler such as "muito" or "realmente".
constexpr std::array portugueseShorter {
    Phrase { "a fim de", "para" },
    Phrase { "devido ao facto de", "porque" },
    Phrase { "neste momento", "agora" },
    Phrase { "no caso de", "se" },
    Phrase { "apesar de que", "embora" },
    Phrase { "uma grande quantidade de", "muitos" },
    Phrase { "realmente", "" },
    Phrase { "basicamente", "" },
    Phrase { "simplesmente", "" },
    Phrase { "muito", "" },
    Phrase { "na verdade", "" },
    Phrase { "literalmente", "" },
    Phrase { "totalmente", "" },
    Phrase { "bastante", "" },
};

// "obrigad*", "cansad*" and "engraçad*" stop before the gender vowel, so both forms match. "sol",
// "casa" and "amo" are exact, so "soldado" or "casamento" get no emoji.
constexpr std::array portugueseEmoji {
    EmojiKeyword { "amo", "❤️" },
    EmojiKeyword { "amor*", "❤️" },
    EmojiKeyword { "feliz*", "😊" },
    EmojiKeyword { "content*", "😊" },
    EmojiKeyword { "triste*", "😢" },
    EmojiKeyword { "aniversário*", "🎂" },
    EmojiKeyword { "festa*", "🎉" },
    EmojiKeyword { "parabéns", "🎉" },
    EmojiKeyword { "café*", "☕" },
    EmojiKeyword { "pizza*", "🍕" },
    EmojiKeyword { "cão", "🐶" },
    EmojiKeyword { "cães", "🐶" },
    EmojiKeyword { "gato*", "🐱" },
    EmojiKeyword { "sol", "☀️" },
    EmojiKeyword { "chuva*", "🌧️" },
    EmojiKeyword { "obrigad*", "🙏" },
    EmojiKeyword { "riso*", "😂" },
    EmojiKeyword { "engraçad*", "😂" },
    EmojiKeyword { "trabalh*", "💼" },
    EmojiKeyword { "casa", "🏠" },
    EmojiKeyword { "carro*", "🚗" },
    EmojiKeyword { "música*", "🎵" },
    EmojiKeyword { "cerveja*", "🍺" },
    EmojiKeyword { "jantar*", "🍽️" },
    EmojiKeyword { "almoço*", "🍽️" },
    EmojiKeyword { "dinheiro", "💰" },
    EmojiKeyword { "beijo*", "😘" },
    EmojiKeyword { "dormir", "😴" },
    EmojiKeyword { "cansad*", "😴" },
    EmojiKeyword { "bem", "👍" },
    EmojiKeyword { "fixe", "👍" },
    EmojiKeyword { "bonit*", "😍" },
    EmojiKeyword { "lind*", "😍" },
    EmojiKeyword { "flor*", "🌸" },
    EmojiKeyword { "presente*", "🎁" },
    EmojiKeyword { "natal", "🎄" },
    EmojiKeyword { "praia*", "🏖️" },
    EmojiKeyword { "viage*", "✈️" },
    EmojiKeyword { "livro*", "📚" },
    EmojiKeyword { "telemóvel", "📱" },
    EmojiKeyword { "olá", "👋" },
    EmojiKeyword { "adeus", "👋" },
    EmojiKeyword { "noite*", "🌙" },
    EmojiKeyword { "bolo*", "🍰" },
};

// "podes" and "tens" make a sentence that opens with this second-person verb count as a question.
// "porque" counts as well whenever it opens the sentence or its clause after the last ", ".
constexpr std::array portugueseQuestions { "quem"sv, "que"sv, "quê"sv, "quando"sv, "onde"sv, "porquê"sv,
    "porque"sv, "como"sv, "qual"sv, "quais"sv, "quanto"sv, "quantos"sv, "podes"sv, "tens"sv };
// Lets "que que" stand doubled.
constexpr std::array portugueseDoubles { "que"sv };
// Lower-case without the final dot; "p.ex" keeps its inner dot.
constexpr std::array portugueseAbbreviations { "sr"sv, "sra"sv, "dr"sv, "dra"sv, "etc"sv, "ex"sv, "p.ex"sv };

} // namespace

// Positional, in LanguageRules field order. Both flags are false and splitWords stays empty.
const LanguageRules portugueseRules { portugueseFormal, portugueseFriendly, portugueseShorter,
    portugueseEmoji, portugueseQuestions, portugueseDoubles, portugueseAbbreviations, "Bom dia,",
    "Com os melhores cumprimentos.", "Olá!", "😊", false, false };

} // namespace lumetta
