#pragma once

#include "platform/typing/KeyboardLocale.h"

#include <QString>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Hunspell;

namespace lumetta {

// Word suggestions for the word being typed. Main thread.
class AutocompleteProvider {
public:
    virtual ~AutocompleteProvider() = default;
    // Up to three suggestions for `word` (the letters before the cursor), best first: the word
    // itself when it is spelled right, then completions, then corrections.
    virtual std::vector<QString> suggestions(const QString& word, const KeyboardLocale& locale) = 0;
    // The correction to apply to a finished word, or nullopt when it is fine (or unknown to us).
    virtual std::optional<QString> autocorrection(const QString& word, const KeyboardLocale& locale) = 0;
    // A hint that `locale` is about to be used: a provider may load its data in the background so
    // the first key press does not wait for it.
    virtual void prepare(const KeyboardLocale& /*locale*/) { }
};

// Suggestions from the installed hunspell dictionaries (<folder>/<lang>_<REGION>.aff/.dic, e.g.
// /usr/share/hunspell/de_DE.dic). A locale without a dictionary gets no suggestions. A dictionary
// is loaded on a worker thread from prepare() (about 0.2 s), or else on first use, and kept.
// The provider itself is used on the main thread only.
class HunspellAutocompleteProvider final : public AutocompleteProvider {
public:
    explicit HunspellAutocompleteProvider(std::filesystem::path folder = "/usr/share/hunspell");
    ~HunspellAutocompleteProvider() override;

    std::vector<QString> suggestions(const QString& word, const KeyboardLocale& locale) override;
    std::optional<QString> autocorrection(const QString& word, const KeyboardLocale& locale) override;
    void prepare(const KeyboardLocale& locale) override;

    // The dictionary file stem used for a locale ("en_US" for "en"), if one is installed.
    std::optional<std::string> dictionaryName(const KeyboardLocale& locale) const;

    struct Dictionary; // the speller and its sorted word list

private:
    Dictionary* dictionary(const KeyboardLocale& locale);

    std::filesystem::path folder_;
    // By locale identifier; a null dictionary means none is installed. The worker only builds the
    // dictionary it returns; the map is touched on the main thread alone.
    std::map<std::string, std::shared_future<std::shared_ptr<Dictionary>>> dictionaries_;
};

} // namespace lumetta
