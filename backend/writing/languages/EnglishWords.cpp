/*
 * Answers the English word lookups from constant tables: exact-match scans over the
 * apostrophe-less contractions and the run-together words, a find over the confusion entries, and
 * a binary search over the sorted technical terms. Every lookup compares bytes exactly, so the
 * word must already be lower-case: "Dont" finds nothing, while "dont" finds "don't". A miss
 * returns an empty view or span, not an error.
 */
#include "backend/writing/languages/EnglishWords.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lumetta::english {
namespace {

// The left side is the word as typed and the right side is what replaces it. The declared count
// must cover every entry, or the initializer fails to compile, so raise it when adding a pair.
constexpr std::array<std::pair<std::string_view, std::string_view>, 33> contractions { {
    { "arent", "aren't" },
    { "couldnt", "couldn't" },
    { "didnt", "didn't" },
    { "doesnt", "doesn't" },
    { "dont", "don't" },
    { "hadnt", "hadn't" },
    { "hasnt", "hasn't" },
    { "havent", "haven't" },
    { "isnt", "isn't" },
    { "mustnt", "mustn't" },
    { "shouldnt", "shouldn't" },
    { "wasnt", "wasn't" },
    { "werent", "weren't" },
    { "wouldnt", "wouldn't" },
    { "im", "I'm" },
    { "ive", "I've" },
    { "youre", "you're" },
    { "youve", "you've" },
    { "youll", "you'll" },
    { "youd", "you'd" },
    { "theyre", "they're" },
    { "theyve", "they've" },
    { "theyll", "they'll" },
    { "thats", "that's" },
    { "whats", "what's" },
    { "wheres", "where's" },
    { "whos", "who's" },
    { "theres", "there's" },
    { "shes", "she's" },
    { "hes", "he's" },
    { "weve", "we've" },
    { "itll", "it'll" },
    { "cant", "can't" },
} };

// Same layout and lookup as the contractions; each right side is two words joined by one space.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> runTogether { {
    { "alot", "a lot" },
    { "abit", "a bit" },
    { "alittle", "a little" },
    { "infront", "in front" },
    { "eachother", "each other" },
    { "noone", "no one" },
    { "atleast", "at least" },
    { "aswell", "as well" },
    { "incase", "in case" },
    { "everytime", "every time" },
    { "thankyou", "thank you" },
    { "ofcourse", "of course" },
    { "inspite", "in spite" },
    { "nevermind", "never mind" },
    { "atall", "at all" },
    { "eventhough", "even though" },
    { "evenif", "even if" },
    { "infact", "in fact" },
    { "inorder", "in order" },
    { "ontop", "on top" },
    { "sofar", "so far" },
    { "allright", "all right" },
} };

// One confusable word and up to three words it is mistaken for.
struct Confusion {
    std::string_view word;
    // Only the first `size` slots are filled; confusedWith cuts off the rest.
    std::array<std::string_view, 3> others;
    // How many of `others` are used, 1 or 2 in every entry here; it must stay at most 3, because
    // confusedWith takes first(size) of the three-slot array.
    std::size_t size;
};

// Each line: a word and what it is mistaken for. Kept to pairs the parser can tell apart.
constexpr std::array confusions {
    Confusion { "its", { "it's" }, 1 },
    Confusion { "it's", { "its" }, 1 },
    Confusion { "your", { "you're" }, 1 },
    Confusion { "you're", { "your" }, 1 },
    Confusion { "there", { "their", "they're" }, 2 },
    Confusion { "their", { "there", "they're" }, 2 },
    Confusion { "they're", { "their", "there" }, 2 },
    Confusion { "then", { "than" }, 1 },
    Confusion { "than", { "then" }, 1 },
    Confusion { "to", { "too" }, 1 },
    Confusion { "too", { "to" }, 1 },
    Confusion { "grate", { "great" }, 1 },
    Confusion { "wich", { "which" }, 1 },
    Confusion { "by", { "buy" }, 1 },
    Confusion { "here", { "hear" }, 1 },
    Confusion { "no", { "know" }, 1 },
    Confusion { "except", { "accept" }, 1 },
    Confusion { "weather", { "whether" }, 1 },
    Confusion { "were", { "where" }, 1 },
    Confusion { "of", { "have" }, 1 },
    Confusion { "past", { "passed" }, 1 },
    Confusion { "wont", { "won't" }, 1 },
    Confusion { "cant", { "can't" }, 1 },
    Confusion { "lose", { "loose" }, 1 },
    Confusion { "loose", { "lose" }, 1 },
    Confusion { "affect", { "effect" }, 1 },
    Confusion { "effect", { "affect" }, 1 },
    Confusion { "quiet", { "quite" }, 1 },
    Confusion { "quite", { "quiet" }, 1 },
    Confusion { "weak", { "week" }, 1 },
    Confusion { "week", { "weak" }, 1 },
    Confusion { "right", { "write" }, 1 },
    Confusion { "write", { "right" }, 1 },
    Confusion { "piece", { "peace" }, 1 },
    Confusion { "peace", { "piece" }, 1 },
    Confusion { "who's", { "whose" }, 1 },
    Confusion { "whose", { "who's" }, 1 },
    Confusion { "advise", { "advice" }, 1 },
    Confusion { "advice", { "advise" }, 1 },
    Confusion { "exited", { "excited" }, 1 },
    Confusion { "discus", { "discuss" }, 1 },
    Confusion { "meat", { "meet" }, 1 },
    Confusion { "brake", { "break" }, 1 },
};

// Sorted, for a binary search.
constexpr std::array<std::string_view, 121> technicalTerms { "alloca", "argc", "args", "argv", "async",
    "attlist", "await", "awk", "bitmask", "bitmasks", "bitwise", "bool", "bools", "callback", "callbacks",
    "calloc", "cdata", "chmod", "chown", "codec", "codecs", "config", "configs", "const", "constexpr",
    "deallocate", "deallocated", "deallocation", "deinit", "dereference", "dereferenced", "dereferencing",
    "dev", "doctype", "dtd", "endian", "endianness", "enum", "enums", "fprintf", "glob", "globbing", "globs",
    "grep", "hostname", "hostnames", "impl", "init", "inits", "inline", "inlined", "inlining", "int", "ints",
    "iterable", "iterator", "iterators", "lexer", "lexers", "localhost", "lookahead", "lookups", "malloc",
    "memcpy", "memset", "mutex", "mutexes", "namespace", "namespaces", "noexcept", "nullptr", "param",
    "params", "pcdata", "plugin", "plugins", "printf", "realloc", "reallocate", "reallocated", "regex",
    "regexes", "repo", "repos", "runtime", "runtimes", "scanf", "sed", "sizeof", "sprintf", "stderr", "stdin",
    "stdio", "stdlib", "stdout", "strcmp", "strcpy", "strlen", "struct", "structs", "stylesheet",
    "stylesheets", "submodule", "submodules", "subtree", "subtrees", "sudo", "tarball", "tarballs",
    "tokenize", "tokenizer", "tokenizers", "toolchain", "toolchains", "typedef", "typedefs", "workflow",
    "workflows", "xmlns", "xpath", "xslt" };

// Checked at compile time because binary_search needs a sorted range. The order is byte-wise, so
// "bitmask" < "bitmasks" < "bitwise". An entry put out of place stops the build, and so does a
// declared count that differs from the number of entries: too many entries fail to compile, and
// too few leave default entries after "xslt" that break the order.
static_assert(std::ranges::is_sorted(technicalTerms));

} // namespace

bool isTechnicalTerm(std::string_view lowerCaseWord)
{
    // Whole-word match only: "Struct" or "struct;" are not found.
    return std::ranges::binary_search(technicalTerms, lowerCaseWord);
}

std::string_view contractionWithoutApostrophe(std::string_view lowerCaseWord)
{
    // Scans all 33 keys in order; they are unique, so at most one can match.
    for (const auto& [typed, contraction] : contractions)
        if (typed == lowerCaseWord)
            return contraction;
    return {};
}

std::string_view runTogetherFix(std::string_view lowerCaseWord)
{
    // Linear scan over 22 unique keys.
    for (const auto& [typed, meant] : runTogether)
        if (typed == lowerCaseWord)
            return meant;
    // The empty view means "no fix".
    return {};
}

std::span<const std::string_view> confusedWith(std::string_view lowerCaseWord)
{
    // Compares only each entry's `word` and stops at the first equal one; every word appears once
    // in the table.
    const auto found = std::ranges::find(confusions, lowerCaseWord, &Confusion::word);
    if (found == confusions.end())
        return {};
    // The span points into the constant table, which has static storage, so it stays valid. For
    // "there" it holds "their" and "they're", because size is 2.
    return std::span(found->others).first(found->size);
}

} // namespace lumetta::english
