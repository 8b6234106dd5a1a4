#pragma once

#include "platform/runtime/MainQueue.h"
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
//
// Nothing here waits for a dictionary: suggestions() and autocorrection() answer from what is
// loaded, and give nothing for a locale that is not ready. prepare() starts loading in the
// background; whenReady() tells the keyboard when to ask again.
class AutocompleteProvider {
public:
    virtual ~AutocompleteProvider() = default;
    // Up to three suggestions for `word` (the letters before the cursor), best first: the word
    // itself when it is spelled right, then completions, then corrections.
    virtual std::vector<QString> suggestions(const QString& word, const KeyboardLocale& locale) = 0;
    // The correction to apply to a finished word, or nullopt when it is fine (or unknown to us).
    virtual std::optional<QString> autocorrection(const QString& word, const KeyboardLocale& locale) = 0;
    // Starts loading what `locale` needs, in the background; nothing when it is loaded or loading.
    virtual void prepare(const KeyboardLocale& /*locale*/) { }
    // Whether the two calls above answer for `locale` now. A locale the provider has no data for
    // is ready (it answers nothing).
    virtual bool isReady(const KeyboardLocale& /*locale*/) const { return true; }
    // Runs `ready` on the main queue once `locale` is ready (posted at once when it already is).
    // It waits for a load that prepare() starts; it never starts one. Dropped with the provider.
    virtual void whenReady(const KeyboardLocale& locale, MainQueue::Task ready);
};

// Suggestions from the installed hunspell dictionaries (<folder>/<lang>_<REGION>.aff/.dic, e.g.
// /usr/share/hunspell/de_DE.dic). A locale without a dictionary gets no suggestions. prepare()
// loads a locale's dictionary on a worker thread (about 0.2 s, some 10 MiB for en_US) and keeps
// it; the main thread takes it when the worker's task reaches the main queue. The provider itself
// is used on the main thread only; destroying it waits for a load under way.
class HunspellAutocompleteProvider final : public AutocompleteProvider {
public:
    explicit HunspellAutocompleteProvider(std::filesystem::path folder = "/usr/share/hunspell");
    ~HunspellAutocompleteProvider() override;

    std::vector<QString> suggestions(const QString& word, const KeyboardLocale& locale) override;
    std::optional<QString> autocorrection(const QString& word, const KeyboardLocale& locale) override;
    void prepare(const KeyboardLocale& locale) override;
    bool isReady(const KeyboardLocale& locale) const override;
    void whenReady(const KeyboardLocale& locale, MainQueue::Task ready) override;

    // The dictionary file stem used for a locale ("en_US" for "en"), if one is installed.
    std::optional<std::string> dictionaryName(const KeyboardLocale& locale) const;

    struct Dictionary; // the speller and its sorted word list

private:
    struct Entry {
        std::future<void> loading; // the worker; waited for when the entry goes
        bool ready = false;
        std::shared_ptr<Dictionary> dictionary; // null once ready: none is installed
        std::vector<MainQueue::Task> waiting;
    };
    using Entries = std::map<std::string, Entry>; // by locale identifier; main thread only

    // The locale's dictionary if it is ready, else null.
    Dictionary* dictionary(const KeyboardLocale& locale) const;
    static void arrived(Entry& entry, std::shared_ptr<Dictionary> dictionary);

    std::filesystem::path folder_;
    // Shared so that a worker's task reaching the main queue after the provider went finds nothing.
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

} // namespace lumetta
