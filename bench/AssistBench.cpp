// The assistant's round trip as a user feels it: from the "improveAction" post to the suggestion
// rows laid out, against two raw libcurl POSTs of the same bodies to the same loopback server in
// the same run (the network part the keyboard cannot avoid). The difference is what the keyboard
// adds: the panel decision, the request library, decoding, building and laying out the rows.
#include "RepeatedRuns.h"
#include "keyboard/controller/KeyboardToolbar.h"
#include "keyboard/controller/KeyboardViewController.h"
#include "keyboard/suggestions/SuggestionContentView.h"
#include "platform/config/DeviceHome.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/SecretStoreFactory.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/ui/QtMainQueue.h"
#include "shared/services/KeyboardApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/AccessibleWidgets.h"
#include "testing/http/TestServer.h"
#include "testing/secrets/PrivateSecretService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <curl/curl.h>
#include <fstream>
#include <memory>

namespace lumetta {
namespace {

using Clock = std::chrono::steady_clock;
using testing::Reply;
using testing::TestServer;

const std::string featuresBody = R"({"result": true, "data": [
    {"feature": "grammar", "name": "Grammar", "iconURL": "http://127.0.0.1:9/grammar.svg"},
    {"feature": "formal", "name": "Formal", "iconURL": "http://127.0.0.1:9/formal.svg"},
    {"feature": "friendly", "name": "Friendly", "iconURL": "http://127.0.0.1:9/friendly.svg"}]})";
const std::string suggestionsBody = R"({"result": true, "data": [
    {"response": "She has two brothers.", "match": "has"},
    {"response": "She had two brothers.", "match": "had"},
    {"response": "She has two older brothers.", "match": "has"}]})";
const QString hostText = QStringLiteral("She have two brothers");
const QString firstSuggestion = QStringLiteral("She has two brothers.");
const std::string userId = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of the calling thread: what the main thread itself spent, which the other work on a
// loaded machine moves much less than the wall-clock round trip.
double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void reportLatencies(benchmark::State& state, std::vector<double> samples, const std::string& prefix)
{
    if (samples.empty())
        return;
    std::ranges::sort(samples);
    state.counters[prefix + "median_ms"] = samples[samples.size() / 2];
    state.counters[prefix + "p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// Where the rig's keychain item lives: a file under the device home, or the session's Secret
// Service (a private bus and gnome-keyring started by main(), behind the file store as the
// programs use it), whose read is a D-Bus round trip.
enum class Keychain { file, secretService };
// How each request reads the endpoint table, the language and the user identifier: from storage
// at every call (the way before), or from the keyboard's RequestContext.
enum class Reads { perRequest, context };

std::shared_ptr<SecretStore> keychainStore(Keychain kind, const DeviceHome& home)
{
    if (kind == Keychain::secretService)
        return makeSecretStore(home);
    return std::make_shared<FileSecretStore>(home);
}

// One keyboard over one host field, talking to one loopback server that answers at once.
struct AssistRig {
    QTemporaryDir home;
    TestServer server;
    UserDefaultsUtility settings { std::filesystem::path(home.path().toStdString()) / "shared.db",
        std::filesystem::path(home.path().toStdString()) / "standard.db" };
    KeychainManager keychain;
    RequestContext context { settings, keychain };
    Pallo pallo;
    NotificationCenter center;
    QLineEdit host;
    std::unique_ptr<KeyboardViewController> controller;

    AssistRig(Keychain kind, Reads reads)
        : keychain("app.lumetta.identity", "app.lumetta.shared",
            keychainStore(kind, DeviceHome(home.path().toStdString())))
    {
        server.respond("/category", Reply::json(featuresBody));
        server.respond("/lustrel_result_v2", Reply::json(suggestionsBody));
        (void)settings.setValue(remoteConfigDataSetting,
            RemoteConfigData {
                std::vector<ApiEndpointsModel> {
                    { EndPoints::lustrel, server.url("/lustrel_result_v2"), "access-token", "t" },
                    { EndPoints::category, server.url("/category"), "access-token", "t" } },
                std::nullopt });
        (void)keychain.save(KeychainKey::userId, userId);
        const std::filesystem::path root = home.path().toStdString();
        std::ofstream(DeviceHome(root).systemState())
            << R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})";

        ServiceEnvironment environment { settings, keychain, pallo };
        KeyboardExtensionServices services;
        services.settings = &settings;
        services.notificationCenter = &center;
        if (reads == Reads::perRequest) {
            services.assist.getCategories = [environment](auto completion) {
                KeyboardApiService::getCategories(std::move(completion), environment);
            };
            services.assist.getSuggestions = [environment](std::string f, std::string t, auto completion) {
                KeyboardApiService::getSuggestions(
                    std::move(f), std::move(t), std::move(completion), environment);
            };
        } else {
            services.assist.getCategories = [this](auto completion) {
                KeyboardApiService::getCategories(std::move(completion), context, pallo);
            };
            services.assist.getSuggestions = [this](std::string f, std::string t, auto completion) {
                KeyboardApiService::getSuggestions(
                    std::move(f), std::move(t), std::move(completion), context, pallo);
            };
            services.assist.prepareRequests = [this] { context.refresh(); };
        }
        services.assist.pathStatus = [] { return PathStatus::satisfied; };
        services.assist.loadIcon = [](const std::string&) { return Publisher<ImagePtr>::just(nullptr); };

        KeyboardInputViewController::Environment keyboard;
        keyboard.deviceHome = root;
        keyboard.bundleId = "app.lumetta.keys";
        keyboard.autocompleteProvider = std::make_shared<HunspellAutocompleteProvider>("/nonexistent");
        host.setText(hostText);
        host.show();
        controller = std::make_unique<KeyboardViewController>(keyboard, services);
        controller->setTextDocumentProxy(
            std::make_shared<QtTextDocumentProxy>(&host, DeviceHome(root).systemState()));
        controller->view()->resize(390, 266);
        controller->present();
        controller->view()->show();
    }

    QWidget* firstRow() const
    {
        // Only the panel's widgets: walking the whole keyboard (every key) after each event-loop
        // pass cost the measurement about 0.4 ms of the round trip.
        for (QWidget* row : testing::suggestionCells(&controller->suggestionContentView())) {
            if (row->isVisible() && row->accessibleName() == firstSuggestion && !row->geometry().isEmpty())
                return row;
        }
        return nullptr;
    }

    // One assist: post, then run the event loop until the first row is laid out.
    Clock::duration assist()
    {
        const auto start = Clock::now();
        center.post(improveActionNotification);
        QElapsedTimer bound;
        bound.start();
        while (firstRow() == nullptr && bound.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return Clock::now() - start;
    }
};

// The two POSTs the keyboard sends, with raw libcurl on one reused handle.
struct RawPosts {
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    std::string sink;
    std::string categoryUrl, lustrelUrl, categoryBody, lustrelBody;

    explicit RawPosts(const TestServer& server)
        : categoryUrl(server.url("/category"))
        , lustrelUrl(server.url("/lustrel_result_v2"))
        , categoryBody(R"({"language":"en"})")
        , lustrelBody(R"({"language":"en","category":"grammar","text":"She have two brothers","user_id":")"
              + userId + "\"}")
    {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        headers = curl_slist_append(headers, "access-token: t");
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(
            easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) {
                static_cast<std::string*>(out)->append(data, size * n);
                return size * n;
            });
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    }
    ~RawPosts()
    {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    Clock::duration both()
    {
        const auto start = Clock::now();
        for (auto* pair : { &categoryUrl, &lustrelUrl }) {
            sink.clear();
            curl_easy_setopt(easy, CURLOPT_URL, pair->c_str());
            curl_easy_setopt(
                easy, CURLOPT_POSTFIELDS, (pair == &categoryUrl ? categoryBody : lustrelBody).c_str());
            curl_easy_perform(easy);
        }
        return Clock::now() - start;
    }
};

bool secretServiceRunning = false;

// Arguments: keychain (0 file, 1 Secret Service), reads (0 per request, 1 request context).
void BM_AssistRoundTrip(benchmark::State& state)
{
    const auto kind = static_cast<Keychain>(state.range(0));
    if (kind == Keychain::secretService && !secretServiceRunning) {
        state.SkipWithError("no private Secret Service (dbus-daemon, gnome-keyring)");
        return;
    }
    AssistRig rig(kind, static_cast<Reads>(state.range(1)));
    RawPosts raw(rig.server);
    rig.assist(); // warm: connections, fonts, first layout
    raw.both();
    std::vector<double> keyboard, baseline, mainThreadCpu;
    for (auto _ : state) {
        state.PauseTiming();
        baseline.push_back(milliseconds(raw.both()));
        state.ResumeTiming();
        const double cpuBefore = threadCpuMilliseconds();
        const auto took = rig.assist();
        mainThreadCpu.push_back(threadCpuMilliseconds() - cpuBefore);
        keyboard.push_back(milliseconds(took));
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    reportLatencies(state, keyboard, "keyboard_");
    reportLatencies(state, baseline, "curl_");
    reportLatencies(state, mainThreadCpu, "main_thread_cpu_");
    std::ranges::sort(keyboard);
    std::ranges::sort(baseline);
    state.counters["added_median_ms"] = keyboard[keyboard.size() / 2] - baseline[baseline.size() / 2];
}
BENCHMARK(BM_AssistRoundTrip)
    ->ArgNames({ "keychain", "context" })
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// Counts paint events of a widget.
class PaintWatcher final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// From constructing a controller to the first painted frame of its keyboard view.
template <class Make> Clock::duration firstFrame(Make make)
{
    const auto start = Clock::now();
    auto controller = make();
    QWidget* view = controller->view();
    controller->present();
    PaintWatcher watcher;
    controller->keyboardView()->installEventFilter(&watcher);
    view->resize(390, 266);
    view->show();
    QElapsedTimer bound;
    bound.start();
    while (watcher.paints == 0 && bound.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return Clock::now() - start;
}

// LumettaKeys against the toolkit's bare typing keyboard, each appearance beside the other.
void BM_LumettaKeysFirstFrame(benchmark::State& state)
{
    QTemporaryDir home;
    const std::filesystem::path root = home.path().toStdString();
    UserDefaultsUtility settings(root / "shared.db", root / "standard.db");
    NotificationCenter center;
    KeyboardInputViewController::Environment environment;
    environment.deviceHome = root;
    environment.bundleId = "app.lumetta.keys";
    environment.autocompleteProvider = std::make_shared<HunspellAutocompleteProvider>("/nonexistent");
    KeyboardExtensionServices services;
    services.settings = &settings;
    services.notificationCenter = &center;
    Clock::duration keys {}, bare {};
    for (auto _ : state) {
        state.PauseTiming();
        bare += firstFrame([&] { return std::make_unique<KeyboardInputViewController>(environment); });
        state.ResumeTiming();
        const auto took
            = firstFrame([&] { return std::make_unique<KeyboardViewController>(environment, services); });
        keys += took;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["lumettakeys_ms"] = milliseconds(keys) / n;
    state.counters["bare_keyboard_ms"] = milliseconds(bare) / n;
    state.counters["ratio"] = milliseconds(keys) / std::max(milliseconds(bare), 1e-9);
}
BENCHMARK(BM_LumettaKeysFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
} // namespace lumetta

int main(int argc, char** argv)
{
    // Before anything in the process reaches the session bus (GLib keeps its first connection).
    lumetta::testing::SecretServiceEnvironment secretService;
    secretService.SetUp();
    lumetta::secretServiceRunning = lumetta::testing::SecretServiceEnvironment::current() != nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lumetta::QtMainQueue mainQueue;
    lumetta::MainQueue::Installation installation(mainQueue);
    lumetta::bench::initializeWithRepetitions(argc, argv, 3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    secretService.TearDown();
    return 0;
}
