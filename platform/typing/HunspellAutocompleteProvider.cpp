#include "platform/typing/AutocompleteProvider.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <hunspell/hunspell.hxx>
#include <utility>

namespace lumetta {

namespace {

// The stems of a dictionary's word list, sorted case-insensitively for prefix search. All words
// share one buffer and each is a (start, length) span into it: a QString per word cost 6.9 MiB
// for en_US's 79,000 words, this costs 2 MiB (bench/README.md, bench_keyboard_memory).
class SortedWords {
public:
    // Reserves for about `words` words of the file's `bytes`, so loading never holds two copies.
    void reserve(std::size_t words, std::size_t bytes)
    {
        spans_.reserve(words);
        text_.reserve(qsizetype(bytes));
    }

    void add(const std::string& utf8)
    {
        const QString word = QString::fromStdString(utf8);
        spans_.push_back({ std::uint32_t(text_.size()), std::uint32_t(word.size()) });
        text_ += word;
    }

    void sort()
    {
        std::ranges::sort(spans_, [this](Span a, Span b) { return less(view(a), view(b)); });
        spans_.shrink_to_fit();
        text_.squeeze();
    }

    // The words starting with `prefix` (case-insensitively), in sorted order.
    std::vector<QStringView> startingWith(const QString& prefix) const
    {
        auto first = std::ranges::lower_bound(
            spans_, QStringView(prefix), [](QStringView a, QStringView b) { return less(a, b); },
            [this](Span span) { return view(span); });
        std::vector<QStringView> out;
        for (auto it = first; it != spans_.end() && view(*it).startsWith(prefix, Qt::CaseInsensitive); ++it)
            out.push_back(view(*it));
        return out;
    }

private:
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
    };

    static bool less(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) < 0; }
    QStringView view(Span span) const { return QStringView(text_).sliced(span.start, span.length); }

    QString text_;
    std::vector<Span> spans_;
};

} // namespace

struct HunspellAutocompleteProvider::Dictionary {
    std::unique_ptr<Hunspell> speller;
    SortedWords words;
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

void AutocompleteProvider::whenReady(const KeyboardLocale& /*locale*/, MainQueue::Task ready)
{
    MainQueue::main().async(std::move(ready));
}

void HunspellAutocompleteProvider::prepare(const KeyboardLocale& locale)
{
    Entry& entry = (*entries_)[locale.identifier()];
    if (entry.ready || entry.loading.valid())
        return;
    auto name = dictionaryName(locale);
    if (!name) {
        arrived(entry, nullptr);
        return;
    }
    // The worker hands the dictionary over through the main queue, so readiness changes on the
    // main thread only, between two of its tasks (a key press never sees half of it).
    entry.loading = std::async(std::launch::async,
        [aff = folder_ / (*name + ".aff"), dic = folder_ / (*name + ".dic"),
            entries = std::weak_ptr<Entries>(entries_), id = locale.identifier()] {
            auto loaded = loadDictionary(aff, dic);
            if (!MainQueue::hasMain())
                return;
            MainQueue::main().async([entries, id, loaded = std::move(loaded)]() mutable {
                if (auto alive = entries.lock(); alive && alive->contains(id))
                    arrived(alive->at(id), std::move(loaded));
            });
        });
}

void HunspellAutocompleteProvider::arrived(Entry& entry, std::shared_ptr<Dictionary> dictionary)
{
    entry.dictionary = std::move(dictionary);
    entry.ready = true;
    for (auto& task : std::exchange(entry.waiting, {}))
        MainQueue::main().async(std::move(task));
}

bool HunspellAutocompleteProvider::isReady(const KeyboardLocale& locale) const
{
    auto it = entries_->find(locale.identifier());
    return it != entries_->end() && it->second.ready;
}

void HunspellAutocompleteProvider::whenReady(const KeyboardLocale& locale, MainQueue::Task ready)
{
    // An entry made here waits for prepare() to start the load.
    Entry& entry = (*entries_)[locale.identifier()];
    if (entry.ready)
        MainQueue::main().async(std::move(ready));
    else
        entry.waiting.push_back(std::move(ready));
}

HunspellAutocompleteProvider::Dictionary* HunspellAutocompleteProvider::dictionary(
    const KeyboardLocale& locale) const
{
    auto it = entries_->find(locale.identifier());
    return it != entries_->end() && it->second.ready ? it->second.dictionary.get() : nullptr;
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
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(dic, ec);
    loaded->words.reserve(std::size_t(std::max(0L, std::atol(line.c_str()))), ec ? 0 : std::size_t(bytes));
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
            loaded->words.add(word);
    }
    loaded->words.sort();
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
    std::vector<QStringView> completions = dict->words.startingWith(word);
    std::erase_if(completions, [&](QStringView c) { return c.size() <= word.size(); });
    std::ranges::stable_sort(completions, [](QStringView a, QStringView b) { return a.size() < b.size(); });
    for (QStringView view : completions) {
        if (out.size() == 3)
            break;
        // A proper noun ("Helen") is offered as it is written; common words take the user's case.
        const QString c = view.toString();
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
