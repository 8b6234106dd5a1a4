#include "backend/writing/WritingAssistant.h"

#include "backend/writing/WritingRules.h"
#include "backend/writing/grammar/EnglishGrammar.h"
#include "backend/writing/model/LlmClient.h"
#include "backend/writing/rewrites/ModelAnswerCheck.h"
#include "backend/writing/rewrites/RewriteCheck.h"
#include "backend/writing/text/TextTools.h"

namespace lumetta {

WritingAssistant::WritingAssistant(
    SpellChecker& speller, const LlmClient* llm, const LinkParser* parser, WritingAssistantOptions options)
    : speller_(speller)
    , llm_(llm)
    , parser_(parser)
    , options_(options)
{
}

std::vector<std::string> WritingAssistant::ruleAlternatives(
    WritingFeature feature, WritingLanguage language, std::string_view text) const
{
    switch (feature) {
    case WritingFeature::spelling:
        return rules::spellingAlternatives(text, language, speller_);
    case WritingFeature::grammar:
        return rules::grammarAlternatives(text, language, speller_, parser_, options_.grammarParseBudget);
    default:
        break;
    }
    // Rewrites start from the corrected text ("you're letter" is an error to fix, not a
    // contraction to expand) and never leave it parsing worse.
    const std::string source
        = rules::correctedForRewriting(text, language, speller_, parser_, options_.grammarParseBudget);
    std::vector<std::string> candidates;
    switch (feature) {
    case WritingFeature::formal:
        candidates = rules::formalAlternatives(source, language);
        break;
    case WritingFeature::friendly:
        candidates = rules::friendlyAlternatives(source, language);
        break;
    case WritingFeature::shorter:
        candidates = rules::shorterAlternatives(source, language);
        break;
    case WritingFeature::emojify:
        candidates = rules::emojifyAlternatives(source, language);
        break;
    default:
        break;
    }
    // Every candidate keeps the source's names, numbers and negations, keeps to its feature,
    // and in English parses no worse.
    std::erase_if(candidates, [&](const std::string& candidate) {
        return rewriteProblem(candidate, source, feature, language).has_value()
            || (language == WritingLanguage::english && !english::parsesNoWorse(candidate, source, parser_));
    });
    return rules::distinctAlternatives(text, std::move(candidates));
}

std::vector<WritingSuggestion> WritingAssistant::suggest(
    WritingFeature feature, WritingLanguage language, std::string_view text) const
{
    if (text::tidySpaces(text).empty())
        return {};
    std::vector<std::string> alternatives;
    if (llm_ && isRewriting(feature)) {
        if (auto answer = llm_->rewrite(feature, language, text)) {
            // Only answers fit to offer as they are; none left, and the rules answer.
            // The checks the rules' candidates pass too.
            std::erase_if(*answer, [&](const std::string& candidate) {
                return modelAnswerProblem(candidate, text, feature).has_value()
                    || rewriteProblem(candidate, text, feature, language).has_value()
                    || (language == WritingLanguage::english
                        && !english::parsesNoWorse(candidate, text, parser_));
            });
            alternatives = rules::distinctAlternatives(text, std::move(*answer));
        }
    }
    if (alternatives.empty())
        alternatives = ruleAlternatives(feature, language, text);

    std::vector<WritingSuggestion> out;
    out.reserve(alternatives.size());
    for (auto& alternative : alternatives) {
        std::string match = text::changedPart(text, alternative);
        out.push_back({ std::move(alternative), std::move(match) });
    }
    return out;
}

} // namespace lumetta
