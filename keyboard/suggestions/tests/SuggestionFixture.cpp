/*
 * Implements the fixture the suggestion tests share. FakeHost owns a line edit and a notes editor,
 * with a QtTextDocumentProxy over whichever one is in use. ScriptedServices turns each
 * AssistServices call into a stored completion that a test answers later: feature requests first
 * in, first out, suggestion requests by index. SuggestionPanelTest builds a 375 × 400 panel with
 * the host as delegate and offers helpers to start runs, answer or fail requests, and press or
 * list visible widgets by accessible name.
 */
#include "SuggestionFixture.h"

#include "keyboard/suggestions/CategoryContainerCell.h"
#include "keyboard/suggestions/SuggestionCategoryCell.h"
#include "keyboard/suggestions/SuggestionResultCell.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <functional>

namespace lumetta::testing {

// The proxy starts on the line edit and reads system.json from the given home directory.
FakeHost::FakeHost(const QString& home)
    : proxy(std::make_unique<QtTextDocumentProxy>(
        &field, std::filesystem::path(home.toStdString()) / "system.json"))
    , home_(home)
{
    field.show();
}

FakeHost::~FakeHost() = default;

// Switches the proxy to the multi-line editor. Call it before a capture, because captures read
// through the proxy.
void FakeHost::useNotes()
{
    notes.show();
    proxy = std::make_unique<QtTextDocumentProxy>(
        &notes, std::filesystem::path(home_.toStdString()) / "system.json");
}

// A cancelled load delivers nothing; otherwise the image arrives first and the finish signal
// follows.
void ScriptedServices::IconLoad::deliver(const ImagePtr& image)
{
    if (cancelled)
        return;
    receive(image);
    finished();
}

AssistServices ScriptedServices::services()
{
    AssistServices services;
    // Every service lambda captures this, so the ScriptedServices must outlive any panel holding
    // these services.
    services.getCategories = [this](ServiceCompletion<AssistServices::Categories> completion) {
        ++categoryRequests;
        categoryCalls.push_back(std::move(completion));
    };
    services.getSuggestions = [this](std::string feature, std::string text,
                                  ServiceCompletion<AssistServices::Suggestions> completion) {
        // The request is stored with its completion, which waits until answerSuggestions or
        // failSuggestions calls it.
        suggestionCalls.push_back({ std::move(feature), std::move(text), std::move(completion) });
    };
    services.pathStatus = [this] { return status; };
    services.loadIcon = [this](const std::string& url) {
        return Publisher<ImagePtr>([this, url](Publisher<ImagePtr>::Receive receive,
                                       Publisher<ImagePtr>::Finished finished) {
            auto load = std::make_shared<IconLoad>(IconLoad { url, std::move(receive), std::move(finished) });
            iconLoads.push_back(load);
            // Cancelling only sets the flag, so a later deliver on the load does nothing.
            return Cancellable([load] { load->cancelled = true; });
        });
    };
    return services;
}

std::vector<std::pair<std::string, std::string>> ScriptedServices::sent() const
{
    // Lists every suggestion request in the order made, answered or not, as (feature, text) pairs.
    std::vector<std::pair<std::string, std::string>> calls;
    for (const auto& call : suggestionCalls)
        calls.emplace_back(call.feature, call.text);
    return calls;
}

CategoryItemResponseModel featureRecord(
    const std::string& name, const std::string& feature, std::optional<std::string> iconURL)
{
    // The model takes the feature first, then the name, which is the reverse of this function's
    // parameters.
    return CategoryItemResponseModel { feature, name, std::move(iconURL) };
}

SuggestionPanelTest::SuggestionPanelTest()
{
    panel = std::make_unique<SuggestionContentView>(scripted.services());
    panel->setDelegate(&host);
    // Layout tests rely on this 375 width.
    panel->resize(375, 400);
    panel->show();
}

SuggestionPanelTest::~SuggestionPanelTest()
{
    // The panel is destroyed before the host and the scripted services it points to.
    panel.reset();
}

void SuggestionPanelTest::startRun(const QString& text)
{
    host.field.setText(text);
    // The field is set before the capture, so the capture holds the whole text.
    panel->setUserText(text, HostTextEdit::capture(*host.proxy));
}

void SuggestionPanelTest::answerCategories(std::vector<CategoryItemResponseModel> records)
{
    ASSERT_FALSE(scripted.categoryCalls.empty()) << "no feature request is waiting";
    // Feature requests are answered oldest first.
    auto completion = std::move(scripted.categoryCalls.front());
    scripted.categoryCalls.pop_front();
    completion(BaseResponseModel<AssistServices::Categories> { true, "ok", std::move(records) });
}

void SuggestionPanelTest::failCategories()
{
    ASSERT_FALSE(scripted.categoryCalls.empty()) << "no feature request is waiting";
    auto completion = std::move(scripted.categoryCalls.front());
    scripted.categoryCalls.pop_front();
    completion(std::unexpected(HttpError {}));
}

void SuggestionPanelTest::answerSuggestions(
    std::size_t index, const std::vector<std::pair<std::string, std::string>>& suggestions)
{
    ASSERT_LT(index, scripted.suggestionCalls.size());
    // Each completion is nulled once used, so answering the same request twice fails this check.
    ASSERT_TRUE(scripted.suggestionCalls[index].completion) << "request " << index << " was answered already";
    AssistServices::Suggestions records;
    for (const auto& [response, match] : suggestions)
        records.push_back({ response, match });
    auto completion = std::move(scripted.suggestionCalls[index].completion);
    scripted.suggestionCalls[index].completion = nullptr;
    completion(BaseResponseModel<AssistServices::Suggestions> { true, "ok", std::move(records) });
}

void SuggestionPanelTest::failSuggestions(std::size_t index)
{
    ASSERT_LT(index, scripted.suggestionCalls.size());
    auto completion = std::move(scripted.suggestionCalls[index].completion);
    scripted.suggestionCalls[index].completion = nullptr;
    completion(std::unexpected(HttpError {}));
}

void SuggestionPanelTest::startAndShow(
    const QString& text, const std::vector<std::pair<std::string, std::string>>& suggestions)
{
    startRun(text);
    answerCategories({ featureRecord("Formal", "formal"), featureRecord("Casual", "casual") });
    answerSuggestions(scripted.suggestionCalls.size() - 1, suggestions);
}

namespace {

// Depth-first over the accessible tree, skipping what is not shown.
void visit(QAccessibleInterface* node, const std::function<void(QAccessibleInterface*)>& each)
{
    // An invisible node is skipped together with its whole subtree.
    if (node == nullptr || node->state().invisible)
        return;
    each(node);
    for (int i = 0; i < node->childCount(); ++i)
        visit(node->child(i), each);
}

// Returns, in depth-first order, the names of visible nodes whose object inherits the given type.
QStringList visibleNames(QWidget& root, const QMetaObject& type)
{
    QStringList names;
    visit(QAccessible::queryAccessibleInterface(&root), [&](QAccessibleInterface* node) {
        QObject* object = node->object();
        if (object != nullptr && object->metaObject()->inherits(&type))
            names.append(node->text(QAccessible::Name));
    });
    return names;
}

} // namespace

void SuggestionPanelTest::press(const QString& name)
{
    QAccessibleInterface* found = nullptr;
    visit(QAccessible::queryAccessibleInterface(panel.get()), [&](QAccessibleInterface* node) {
        // Takes the first node in depth-first order that has actions and bears the name.
        if (found == nullptr && node->actionInterface() != nullptr && node->text(QAccessible::Name) == name)
            found = node;
    });
    ASSERT_NE(found, nullptr) << "nothing visible is named " << name.toStdString();
    ASSERT_TRUE(found->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    auto* button = qobject_cast<QAbstractButton*>(found->object());
    if (button != nullptr && qobject_cast<SuggestionCategoryCell*>(button) == nullptr
        && qobject_cast<SuggestionResultCell*>(button) == nullptr) {
        // Qt's own buttons click 100 ms after a press, on a Qt timer outside virtual time.
        button->click();
        return;
    }
    // The panel's own cells are pressed through the accessibility action.
    found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

QStringList SuggestionPanelTest::chipNames() const
{
    // Placeholder chips count too, under the name "placeholder".
    return visibleNames(*panel, SuggestionCategoryCell::staticMetaObject);
}

QStringList SuggestionPanelTest::rowNames() const
{
    return visibleNames(*panel, SuggestionResultCell::staticMetaObject);
}

QString SuggestionPanelTest::title() const
{
    return panel->titleLabel()->text();
}

} // namespace lumetta::testing
