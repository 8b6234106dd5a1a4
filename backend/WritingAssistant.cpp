/*
 * Produces one feature's suggestions for a text: a model rewrite when a client is configured and
 * the feature rewrites, otherwise the rule-based alternatives, each paired with the part of the
 * text it changes.
 */
#include "backend/WritingAssistant.h"

#include "backend/LlmClient.h"
#include "backend/TextTools.h"
#include "backend/WritingRules.h"

namespace lumetta {

WritingAssistant::WritingAssistant(SpellChecker& speller, const LlmClient* llm, const LinkParser* parser)
    : speller_(speller)
    , llm_(llm)
    , parser_(parser)
{
}

std::vector<std::string> WritingAssistant::ruleAlternatives(
    WritingFeature feature, WritingLanguage language, std::string_view text) const
{
    // Only spelling and grammar use the shared SpellChecker, and grammar also takes the optional
    // parser. A value outside these cases gets no alternatives.
    switch (feature) {
    case WritingFeature::spelling:
        return rules::spellingAlternatives(text, language, speller_);
    case WritingFeature::grammar:
        return rules::grammarAlternatives(text, language, speller_, parser_);
    case WritingFeature::formal:
        return rules::formalAlternatives(text, language);
    case WritingFeature::friendly:
        return rules::friendlyAlternatives(text, language);
    case WritingFeature::shorter:
        return rules::shorterAlternatives(text, language);
    case WritingFeature::emojify:
        return rules::emojifyAlternatives(text, language);
    }
    return {};
}

std::vector<WritingSuggestion> WritingAssistant::suggest(
    WritingFeature feature, WritingLanguage language, std::string_view text) const
{
    // Text that is blank after tidying spaces yields nothing, so neither the model nor the rules
    // run.
    if (text::tidySpaces(text).empty())
        return {};
    std::vector<std::string> alternatives;
    if (llm_ && isRewriting(feature)) {
        if (auto answer = llm_->rewrite(feature, language, text))
            alternatives = rules::distinctAlternatives(text, std::move(*answer));
    }
    // Rules are the fallback both when the model gives no answer and when every answer repeats the
    // input or another answer, since distinctAlternatives drops those.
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
