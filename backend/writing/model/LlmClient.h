#pragma once

// Asks an OpenAI-compatible chat-completions endpoint (a local llama.cpp or Ollama server, say)
// to rewrite a text for a writing feature. Blocking, bounded by a total time-out; safe to call
// from several threads at once (each call has its own connection). Failures are values.

#include "backend/writing/WritingFeature.h"

#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace lumetta {

class LlmClient {
public:
    struct Options {
        std::string url; // the endpoint, or a server base to which "/v1/chat/completions" is added
        std::string model = "default";
        std::chrono::milliseconds timeout { 5000 };
    };
    explicit LlmClient(Options options);

    // Up to three rewrites of `text`, in the text's language; an error text on a transport
    // failure, a time-out, a non-2xx status or an answer without usable text.
    std::expected<std::vector<std::string>, std::string> rewrite(
        WritingFeature feature, WritingLanguage language, std::string_view text) const;

    const std::string& endpoint() const { return endpoint_; }

private:
    Options options_;
    std::string endpoint_;
};

// The alternatives in a model's answer: a JSON array of texts, or else one per line (list
// numbering and quotes removed). Exposed for tests.
std::vector<std::string> parseModelAlternatives(std::string_view content);

} // namespace lumetta
