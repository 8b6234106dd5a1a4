// Request bodies and texts through the backend's decoders and writing rules: never a crash,
// never an exception, tokens always join back to the text, and every match lies inside its
// suggestion.
#include "backend/server/WireFormat.h"
#include "backend/writing/WritingFeature.h"
#include "backend/writing/WritingRules.h"
#include "backend/writing/text/TextTools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace lumetta;
    if (size == 0 || size > 4096)
        return 0;
    const auto language = allWritingLanguages[data[0] % allWritingLanguages.size()];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (auto json = parseJson(input)) {
        if (auto request = wire::SuggestionRequest::decode(*json)) {
            (void)findWritingFeature(request->category);
            (void)writingLanguage(request->language);
        }
        (void)wire::CategoryRequest::decode(*json);
    }

    if (text::join(text::tokenize(input)) != input)
        std::abort();
    const std::vector<std::string> outputs[] = {
        { rules::fixGrammar(input, language) },
        rules::formalAlternatives(input, language),
        rules::friendlyAlternatives(input, language),
        rules::shorterAlternatives(input, language),
        rules::emojifyAlternatives(input, language),
    };
    for (const auto& alternatives : outputs) {
        for (const auto& alternative : alternatives) {
            const std::string match = text::changedPart(input, alternative);
            if (alternative.find(match) == std::string::npos)
                std::abort();
        }
    }
    return 0;
}
