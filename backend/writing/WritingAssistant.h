#pragma once

// Suggestions for one text in one writing feature: the rule-based features, or for rewriting
// features a language model first when one is configured (falling back to the rules on any
// failure). Each suggestion carries the part of it that changed first. Thread-safe.

#include "backend/writing/WritingFeature.h"
#include "backend/writing/grammar/EnglishGrammar.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

class LinkParser;
class LlmClient;
class SpellChecker;

struct WritingSuggestion {
    std::string response;
    std::string match;
    bool operator==(const WritingSuggestion&) const = default;
};

struct WritingAssistantOptions {
    // CPU time of the request's thread that English grammar may spend parsing one text.
    std::chrono::microseconds grammarParseBudget = english::defaultParseBudget;
};

class WritingAssistant {
public:
    // `llm` may be null (rules only), `parser` too (English grammar then keeps to the safe
    // fixes); all must outlive the assistant.
    WritingAssistant(SpellChecker& speller, const LlmClient* llm = nullptr,
        const LinkParser* parser = nullptr, WritingAssistantOptions options = {});

    // At most three distinct suggestions that differ from `text`; empty when nothing changes.
    std::vector<WritingSuggestion> suggest(
        WritingFeature feature, WritingLanguage language, std::string_view text) const;

private:
    std::vector<std::string> ruleAlternatives(
        WritingFeature feature, WritingLanguage language, std::string_view text) const;

    SpellChecker& speller_;
    const LlmClient* llm_;
    const LinkParser* parser_;
    WritingAssistantOptions options_;
};

} // namespace lumetta
