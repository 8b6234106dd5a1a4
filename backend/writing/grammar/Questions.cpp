#include "backend/writing/grammar/Questions.h"

#include "backend/writing/grammar/AgreementRules.h"
#include "backend/writing/text/RuleTokens.h"

#include <array>

namespace lumetta::rules {

using namespace detail;
using namespace std::string_view_literals;

namespace {

// The last sentence of `tokens` (from after the last terminator or line break), lower-case.
std::string lastSentence(const std::vector<Token>& tokens)
{
    std::size_t start = tokens.size();
    while (start > 0 && !isTerminator(tokens[start - 1]) && !isLineBreak(tokens[start - 1]))
        --start;
    std::vector<Token> sentence(tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.end());
    return text::tidySpaces(normalized(text::join(sentence)));
}

std::string_view withoutTrailingMarks(std::string_view word)
{
    while (word.ends_with(',') || word.ends_with('?') || word.ends_with('!'))
        word.remove_suffix(1);
    return word;
}

// A German yes/no question opens with the finite verb and "du" or "ihr": "Kommst du heute Abend",
// "Habt ihr Zeit". The imperative ("Komm du mal her") has no "-st", and the words before the
// pronoun that only look like such a verb ("Selbst du", "Jetzt ihr") are no verbs.
bool opensWithVerbAndYou(std::string_view sentence)
{
    const auto words = split(sentence);
    if (words.size() < 2)
        return false;
    const std::string& verb = words[0];
    const std::string_view you = withoutTrailingMarks(words[1]);
    static constexpr std::array notVerbs { "jetzt", "nicht", "selbst", "erst", "zuerst", "zuletzt", "sonst",
        "meist", "fast", "einst", "längst", "bereits", "seit", "damit", "somit", "womit", "mit", "halt",
        "gut", "heut", "recht", "dort", "oft", "vielleicht", "nebst", "samt", "statt", "anstatt", "nur",
        "auch" };
    if (verb.size() < 3 || contains(notVerbs, verb))
        return false;
    if (you == "du")
        return verb.ends_with("st") || verb.ends_with("\u00DFt") || verb.ends_with("zt")
            || verb.ends_with("xt");
    if (you == "ihr")
        return verb.ends_with('t') || verb == "seid";
    return false;
}

// French inverts subject and verb only to ask ("As-tu fini", "Ton frère vient-il", "Est-ce"),
// apart from reported speech after a quotation ("« Non », dit-il"), which follows a comma or a
// quote and is never in a sentence's first clause. "-nous" and "-vous" also close an imperative
// ("Dépêchez-vous"), so there the verb must be one that is asked with, not ordered.
bool frenchInversion(std::string_view sentence)
{
    if (sentence.starts_with("\u00AB") || sentence.starts_with('"') || sentence.starts_with("\u201C"))
        return false;
    static constexpr std::array subjects { "je"sv, "tu"sv, "il"sv, "elle"sv, "on"sv, "ils"sv, "elles"sv,
        "ce"sv };
    static constexpr std::array askingVerbs { "avez"sv, "êtes"sv, "pouvez"sv, "voulez"sv, "savez"sv,
        "allez"sv, "venez"sv, "devez"sv, "pensez"sv, "croyez"sv, "connaissez"sv, "aimez"sv, "avons"sv,
        "sommes"sv, "pouvons"sv, "voulons"sv, "savons"sv, "allons"sv, "devons"sv, "pourriez"sv, "voudriez"sv,
        "auriez"sv, "seriez"sv, "pourrions"sv, "devrions"sv };
    for (const auto& raw : split(sentence)) {
        const std::string_view word = withoutTrailingMarks(raw);
        if (const auto hyphen = word.rfind('-'); hyphen != std::string_view::npos && hyphen > 0) {
            const std::string_view pronoun = word.substr(hyphen + 1);
            std::string_view verb = word.substr(0, hyphen);
            if (verb.ends_with("-t"))
                verb.remove_suffix(2);
            if (contains(subjects, pronoun))
                return true;
            if ((pronoun == "vous" || pronoun == "nous") && contains(askingVerbs, verb))
                return true;
        }
        if (raw.ends_with(','))
            return false; // only the first clause
    }
    return false;
}

// German puts a comma before every subordinate clause, so a part that opens with a question word
// may still be a statement: an indirect question has its subject right after the question word
// ("Ich weiß nicht, wo er ist", "Wie du willst"), and the main clause after a subordinate one opens
// with its verb ("Wenn du Zeit hast, können wir gehen").
bool germanPartAsks(std::string_view part, bool afterComma, std::string_view sentence)
{
    static constexpr std::array whWords { "wer", "wen", "wem", "was", "wann", "wo", "woher", "wohin", "warum",
        "wieso", "weshalb", "wie", "welche", "welcher", "welches", "welchen" };
    static constexpr std::array subjects { "ich", "du", "er", "sie", "es", "wir", "ihr", "man", "der", "die",
        "das", "den", "dem", "ein", "eine", "mein", "meine", "dein", "deine", "sein", "seine", "unser",
        "unsere" };
    static constexpr std::array subordinators { "wenn", "falls", "weil", "da", "als", "ob", "obwohl",
        "sobald", "nachdem", "bevor", "dass", "damit", "während", "solange" };
    const auto words = split(part);
    if (words.empty())
        return false;
    if (contains(whWords, words[0]))
        return words.size() < 2 || !contains(subjects, words[1]);
    const auto opening = split(sentence);
    return !afterComma || opening.empty() || !contains(subordinators, opening.front());
}

bool asks(std::string_view sentence, const LanguageRules& rules, WritingLanguage language)
{
    if (sentence.starts_with("\u00BF"))
        return true;
    const bool german = language == WritingLanguage::deutsch;
    if (german && opensWithVerbAndYou(sentence))
        return true;
    if (language == WritingLanguage::franch && frenchInversion(sentence))
        return true;
    // The sentence or its last clause ("..., can you come") opens with a question word.
    const auto comma = sentence.rfind(", ");
    const std::string_view clause
        = comma == std::string::npos ? std::string_view() : sentence.substr(comma + 2);
    for (const auto word : rules.questionWords) {
        for (const bool afterComma : { false, true }) {
            const std::string_view part = afterComma ? clause : sentence;
            if (part.starts_with(word)
                && (part.size() == word.size() || part[word.size()] == ' ' || part[word.size()] == ',')
                && (!german || germanPartAsks(part, afterComma, sentence)))
                return true;
        }
    }
    return false;
}

// A sentence addressed to the reader, with nothing that marks it as a question: "Tu viens
// demain", "Você vem amanhã", "Queres vir connosco", "Du kommst auch". Typed without a mark it is
// as often asked as said.
bool addressesReader(std::string_view sentence, WritingLanguage language)
{
    const auto words = split(sentence);
    if (words.empty())
        return false;
    const std::string_view first = withoutTrailingMarks(words.front());
    static constexpr std::array germanYou { "du"sv, "ihr"sv };
    static constexpr std::array frenchYou { "tu"sv, "vous"sv };
    static constexpr std::array spanishYou { "tú"sv, "usted"sv, "ustedes"sv, "vosotros"sv, "vosotras"sv };
    static constexpr std::array portugueseYou { "tu"sv, "você"sv, "vocês"sv, "voce"sv, "voces"sv };
    switch (language) {
    case WritingLanguage::deutsch:
        return contains(germanYou, first);
    case WritingLanguage::franch:
        return contains(frenchYou, first);
    case WritingLanguage::spanish:
        return contains(spanishYou, first) || isSecondPersonForm(first, language);
    case WritingLanguage::portuguese:
        return contains(portugueseYou, first) || isSecondPersonForm(first, language);
    case WritingLanguage::english:
        break;
    }
    return false;
}

} // namespace

Closing closingOf(const std::vector<Token>& tokens, const LanguageRules& rules, WritingLanguage language)
{
    const std::string sentence = lastSentence(tokens);
    if (asks(sentence, rules, language))
        return Closing::question;
    if (addressesReader(sentence, language))
        return Closing::unsure;
    return Closing::statement;
}

} // namespace lumetta::rules
