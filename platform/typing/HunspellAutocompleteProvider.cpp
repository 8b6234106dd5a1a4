#include "platform/typing/AutocompleteProvider.h"

#include <QStringList>
#include <algorithm>
#include <fstream>
#include <hunspell/hunspell.hxx>

namespace lumetta {

struct HunspellAutocompleteProvider::Dictionary {
    std::unique_ptr<Hunspell> speller;
    std::vector<QString> words; // stems of the word list, sorted case-insensitively for prefix search
};

HunspellAutocompleteProvider::HunspellAutocompleteProvider(std::filesystem::path folder)
    : folder_(std::move(folder))
{
}

HunspellAutocompleteProvider::~HunspellAutocompleteProvider() = default;

std::optional<std::string> HunspellAutocompleteProvider::dictionaryName(const KeyboardLocale& locale) const
{
    const std::string language = locale.languageCode().toStdString();
    const std::string territory = QLocale::territoryToCode(locale.locale().territory())
                                      .toStdString(); // "US" for "en", "PT" for "pt_PT"
    std::vector<std::string> candidates = { locale.identifier(), language + "_" + territory };
    std::string upper = language;
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    candidates.push_back(language + "_" + upper);
    candidates.push_back(language);
    for (const auto& name : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(folder_ / (name + ".dic"), ec)
            && std::filesystem::exists(folder_ / (name + ".aff"), ec))
            return name;
    }
    return std::nullopt;
}

namespace {

std::shared_ptr<HunspellAutocompleteProvider::Dictionary> loadDictionary(
    std::filesystem::path aff, std::filesystem::path dic);

} // namespace

void HunspellAutocompleteProvider::prepare(const KeyboardLocale& locale)
{
    if (dictionaries_.contains(locale.identifier()))
        return;
    auto name = dictionaryName(locale);
    if (!name) {
        std::promise<std::shared_ptr<Dictionary>> none;
        none.set_value(nullptr);
        dictionaries_.emplace(locale.identifier(), none.get_future().share());
        return;
    }
    dictionaries_.emplace(locale.identifier(),
        std::async(std::launch::async, loadDictionary, folder_ / (*name + ".aff"), folder_ / (*name + ".dic"))
            .share());
}

HunspellAutocompleteProvider::Dictionary* HunspellAutocompleteProvider::dictionary(
    const KeyboardLocale& locale)
{
    prepare(locale);
    return dictionaries_.at(locale.identifier()).get().get();
}

namespace {

std::shared_ptr<HunspellAutocompleteProvider::Dictionary> loadDictionary(
    std::filesystem::path aff, std::filesystem::path dic)
{
    auto loaded = std::make_shared<HunspellAutocompleteProvider::Dictionary>();
    loaded->speller = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    std::ifstream in(dic);
    std::string line;
    std::getline(in, line); // the word count
    while (std::getline(in, line)) {
        // "word/FLAGS" (a '\/' is an escaped slash in the word); morphology after a tab.
        std::string word;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '/') {
                word += '/';
                ++i;
            } else if (line[i] == '/' || line[i] == '\t' || line[i] == ' ') {
                break;
            } else {
                word += line[i];
            }
        }
        if (word.size() > 1)
            loaded->words.push_back(QString::fromStdString(word));
    }
    std::ranges::sort(loaded->words,
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return loaded;
}

} // namespace

namespace {

// The suggestion in the case the user started the word with ("Hel" → "Hello", "hel" → "hello").
QString matchCase(const QString& typed, const QString& word)
{
    if (typed.isEmpty() || word.isEmpty())
        return word;
    if (typed.size() > 1 && typed == typed.toUpper())
        return word.toUpper();
    if (typed.at(0).isUpper())
        return word.at(0).toUpper() + word.mid(1);
    return word;
}

} // namespace

std::vector<QString> HunspellAutocompleteProvider::suggestions(
    const QString& word, const KeyboardLocale& locale)
{
    std::vector<QString> out;
    if (word.isEmpty())
        return out;
    Dictionary* dict = dictionary(locale);
    if (dict == nullptr)
        return out;
    auto add = [&](const QString& s) {
        if (out.size() < 3 && !s.isEmpty() && std::ranges::find(out, s) == out.end())
            out.push_back(s);
    };
    const std::string utf8 = word.toStdString();
    if (dict->speller->spell(utf8))
        add(word);

    // Completions: the shortest dictionary words that start with the typed letters.
    auto first = std::ranges::lower_bound(dict->words, word,
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::vector<QString> completions;
    for (auto it = first; it != dict->words.end() && it->startsWith(word, Qt::CaseInsensitive); ++it) {
        if (it->size() > word.size())
            completions.push_back(*it);
    }
    std::ranges::stable_sort(
        completions, [](const QString& a, const QString& b) { return a.size() < b.size(); });
    for (const QString& c : completions) {
        // A proper noun ("Helen") is offered as it is written; common words take the user's case.
        add(c.at(0).isUpper() ? c : matchCase(word, c));
    }
    if (out.empty() && word.size() >= 2) {
        for (const std::string& s : dict->speller->suggest(utf8))
            add(QString::fromStdString(s));
    }
    return out;
}

std::optional<QString> HunspellAutocompleteProvider::autocorrection(
    const QString& word, const KeyboardLocale& locale)
{
    // Only whole words of letters are corrected: numbers, names with digits and single letters stay.
    if (word.size() < 2 || !std::ranges::all_of(word, [](QChar c) { return c.isLetter() || c == '\''; }))
        return std::nullopt;
    Dictionary* dict = dictionary(locale);
    if (dict == nullptr)
        return std::nullopt;
    const std::string utf8 = word.toStdString();
    if (dict->speller->spell(utf8))
        return std::nullopt;
    const auto suggestions = dict->speller->suggest(utf8);
    if (suggestions.empty())
        return std::nullopt;
    return QString::fromStdString(suggestions.front());
}

} // namespace lumetta
