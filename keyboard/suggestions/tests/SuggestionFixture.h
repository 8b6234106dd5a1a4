#pragma once

#include "keyboard/common/AssistServices.h"
#include "keyboard/common/KeyboardShowable.h"
#include "keyboard/common/SuggestionContentViewOutputProtocol.h"
#include "keyboard/suggestions/SuggestionContentView.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "testing/VirtualTimeTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace lumetta::testing {

// The keyboard controller as the panel sees it: records the panels it is asked to show, and
// holds a real text field behind a real proxy.
class FakeHost : public QObject, public KeyboardShowable, public SuggestionContentViewOutputProtocol {
    Q_OBJECT
    Q_INTERFACES(lumetta::KeyboardShowable lumetta::SuggestionContentViewOutputProtocol)
public:
    explicit FakeHost(const QString& home);
    ~FakeHost() override;

    void showKeyboard() override { ++keyboardShown; }
    void show(const KeyboardPanelState& state) override { states.push_back(state); }
    TextDocumentProxy& textDocumentProxy() const override { return *proxy; }

    // From now on the host's field is `notes`, a multi-line one.
    void useNotes();

    QLineEdit field;
    QPlainTextEdit notes;
    std::unique_ptr<QtTextDocumentProxy> proxy;
    std::vector<KeyboardPanelState> states;
    int keyboardShown = 0;

private:
    QString home_;
};

// The assistant's outside world, answered by the test in any order it likes.
class ScriptedServices {
public:
    struct SuggestionCall {
        std::string feature;
        std::string text;
        ServiceCompletion<AssistServices::Suggestions> completion;
    };
    struct IconLoad {
        std::string url;
        Publisher<ImagePtr>::Receive receive;
        Publisher<ImagePtr>::Finished finished;
        bool cancelled = false;
        // Delivers `image` and finishes, unless the subscriber cancelled.
        void deliver(const ImagePtr& image);
    };

    AssistServices services();

    std::deque<ServiceCompletion<AssistServices::Categories>> categoryCalls;
    int categoryRequests = 0;
    std::vector<SuggestionCall> suggestionCalls; // every request, answered ones keep an empty completion
    std::vector<std::shared_ptr<IconLoad>> iconLoads;
    PathStatus status = PathStatus::satisfied;

    // (feature, text) of every suggestion request so far.
    std::vector<std::pair<std::string, std::string>> sent() const;
};

CategoryItemResponseModel featureRecord(const std::string& name, const std::string& feature,
    std::optional<std::string> iconURL = "https://icons.test/icon.png");

// A visible panel 375 points wide over a QLineEdit, with virtual time.
class SuggestionPanelTest : public VirtualTimeTest {
protected:
    SuggestionPanelTest();
    ~SuggestionPanelTest() override;

    // Puts `text` in the field (cursor at the end) and starts a run with it as the capture.
    void startRun(const QString& text);
    void answerCategories(std::vector<CategoryItemResponseModel> records);
    void failCategories();
    // Answers the suggestion request number `index` (0 is the first ever made).
    void answerSuggestions(
        std::size_t index, const std::vector<std::pair<std::string, std::string>>& suggestions);
    void failSuggestions(std::size_t index);
    // A run with the features "Formal"/"formal" and "Casual"/"casual" (names "Formal", "Casual")
    // and the suggestions, shown.
    void startAndShow(
        const QString& text, const std::vector<std::pair<std::string, std::string>>& suggestions);

    // Presses the visible control named `name` through the accessibility interface.
    void press(const QString& name);
    // Accessible names of the visible chips and rows, in order.
    QStringList chipNames() const;
    QStringList rowNames() const;
    QString title() const;

    QTemporaryDir home;
    ScriptedServices scripted;
    FakeHost host { home.path() };
    std::unique_ptr<SuggestionContentView> panel;
};

} // namespace lumetta::testing
