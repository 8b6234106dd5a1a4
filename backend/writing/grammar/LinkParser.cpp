/*
 * Wraps the link-grammar C library. open loads the English dictionary once, and score parses one
 * sentence with its own options and sentence objects, which the RAII holders release on every
 * return. score returns the null count, the cost of the first linkage, and each word flagged as
 * linked or not. A complete parse is tried first, and null links are allowed only when none
 * exists.
 */
#include "backend/writing/grammar/LinkParser.h"

#include <link-grammar/link-includes.h>

namespace lumetta {
namespace {

// The library reports dictionary notes and parse-time warnings on standard error; the server's
// log is for requests.
void quiet(lg_errinfo*, void*) { }

struct Options {
    Parse_Options options = parse_options_create();
    ~Options() { parse_options_delete(options); }
};

struct SentenceHandle {
    Sentence sentence;
    ~SentenceHandle()
    {
        if (sentence)
            sentence_delete(sentence);
    }
};

// Counts runs of characters other than space, newline and tab: " a  bc\n" has 2.
int wordCount(std::string_view sentence)
{
    int words = 0;
    bool inWord = false;
    for (const char c : sentence) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        words += !space && !inWord;
        inWord = !space;
    }
    return words;
}

} // namespace

std::unique_ptr<LinkParser> LinkParser::open()
{
    lg_error_set_handler(quiet, nullptr);
    std::unique_ptr<LinkParser> parser(new LinkParser());
    parser->dictionary_ = dictionary_create_lang("en");
    // The parser is destroyed with dictionary_ still null, so the destructor deletes nothing.
    if (!parser->dictionary_)
        return nullptr;
    // The library finishes loading its tables on the first parse (a tenth of a second): here,
    // not in the first request's budget.
    parser->score("The parser is ready.");
    return parser;
}

LinkParser::~LinkParser()
{
    if (dictionary_)
        dictionary_delete(dictionary_);
}

std::optional<ParseScore> LinkParser::score(std::string_view text) const
{
    // The library crashes splitting an empty sentence.
    const int words = wordCount(text);
    // Texts over 400 bytes or 18 words, or with no word, never reach the library.
    if (text.size() > maximumBytes || words == 0 || words > maximumWords)
        return std::nullopt;
    Options options;
    parse_options_set_verbosity(options.options, 0);
    parse_options_set_spell_guess(options.options, 0);
    parse_options_set_linkage_limit(options.options, 20);
    parse_options_set_max_parse_time(options.options, 1);
    parse_options_set_disjunct_cost(options.options, 2.7);
    parse_options_set_min_null_count(options.options, 0);
    parse_options_set_max_null_count(options.options, 0);

    SentenceHandle handle { sentence_create(std::string(text).c_str(), dictionary_) };
    if (!handle.sentence || sentence_split(handle.sentence, options.options) != 0)
        return std::nullopt;
    int linkages = sentence_parse(handle.sentence, options.options);
    // With no complete parse, the second attempt allows from one null up to one per word, so
    // broken sentences can still be ranked.
    if (linkages == 0) {
        parse_options_set_min_null_count(options.options, 1);
        parse_options_set_max_null_count(options.options, sentence_length(handle.sentence));
        linkages = sentence_parse(handle.sentence, options.options);
    }
    if (linkages <= 0 || parse_options_timer_expired(options.options))
        return std::nullopt;
    Linkage linkage = linkage_create(0, handle.sentence, options.options);
    if (!linkage)
        return std::nullopt;
    ParseScore score;
    score.nulls = sentence_null_count(handle.sentence);
    score.cost = linkage_disjunct_cost(linkage);
    const int linked = linkage_get_num_words(linkage);
    for (int i = 0; i < linked; ++i) {
        std::string word = linkage_get_word(linkage, i);
        // An unlinked word comes back as "[word]". The brackets are stripped and the flag is kept
        // in the parallel vector.
        const bool unlinked = word.size() > 2 && word.front() == '[' && word.back() == ']';
        if (unlinked)
            word = word.substr(1, word.size() - 2);
        score.words.push_back(std::move(word));
        score.unlinked.push_back(unlinked);
    }
    linkage_delete(linkage);
    return score;
}

} // namespace lumetta
