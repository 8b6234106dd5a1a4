// Peak resident memory of a host program with the keyboard shown, its assistant panel open with
// eight feature chips with icons and seven suggestions, against the same host without the
// keyboard, each in a fresh process (the peak is per process). Run without arguments it starts
// both and prints the difference; "keyboard" or "host" runs one side and prints its peak in KiB.
// With LUMETTA_BENCH_SMAPS=<folder>, each side also leaves its /proc/self/smaps there (for where
// the memory lies) and prints its current resident size and malloc's arena beside the peak.
#include "keyboard/controller/KeyboardToolbar.h"
#include "keyboard/controller/KeyboardViewController.h"
#include "keyboard/icons/ImageLoader.h"
#include "platform/config/DeviceHome.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/typing/AutocompleteProvider.h"
#include "platform/typing/QtTextDocumentProxy.h"
#include "platform/ui/QtMainQueue.h"
#include "shared/services/KeyboardApiService.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"
#include "testing/AccessibleWidgets.h"
#include "testing/http/TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <malloc.h>

namespace lumetta {
namespace {

using testing::Reply;

// Reads this process's VmHWM line, the kernel's peak resident set size in kB. For "VmHWM:   123456
// kB", mid(6) drops the label, trimmed gives "123456 kB" and the first space-separated field gives
// 123456. Returns -1 when the file cannot be opened or has no such line, and the parent then reads
// -1 as this side's figure.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// The side's smaps and heap, for a reader who wants to know where its memory lies.
void leaveSmaps(const char* side)
{
    // Without the variable the function returns at once, so ordinary runs write no file and print
    // no heap line.
    const QString folder = qEnvironmentVariable("LUMETTA_BENCH_SMAPS");
    if (folder.isEmpty())
        return;
    // Read, not QFile::copy: a /proc file's size reads as 0.
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    // The side is part of the name, for example "<folder>/keyboard-smaps.txt", so the two child
    // processes write separate copies into one folder.
    QFile copy(folder + QStringLiteral("/%1-smaps.txt").arg(side));
    if (smaps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
        copy.write(smaps.readAll());
    // mallinfo2 is glibc's heap summary with size_t fields: arena is the main heap taken from the
    // system, uordblks the bytes in allocated chunks, and hblkhd the bytes in blocks mapped on
    // their own. Each is divided by 1024, truncating, to give KiB.
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "%s: malloc arena %zu KiB (in use %zu KiB, mapped %zu KiB)\n", side,
        heap.arena / 1024, heap.uordblks / 1024, heap.hblkhd / 1024);
}

// Runs the event loop until done() holds or 20 seconds pass, and does not say which happened, so
// callers test their condition again afterwards. Each pass waits up to 10 ms for events, so the
// loop does not spin hot while the test server answers.
template <class Done> void spinUntil(Done done)
{
    QElapsedTimer bound;
    bound.start();
    while (!done() && bound.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

std::string icon(int i)
{
    // The circle's radius is 4 + i, so the eight icons differ in content as well as in path.
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><circle cx='12' cy='12' r='"
        + std::to_string(4 + i)
        + "' fill='none' stroke='black' stroke-width='2'/><path d='M7 12h10' stroke='black'/></svg>";
}

// Both sides build the same test server and show the same host line edit first, so the difference
// between their peaks is what building, presenting and filling the keyboard adds. Returns 0, or 1
// when the keyboard side did not end with seven suggestion rows. The peak is always the last line
// printed to standard output, which is what the parent reads.
int run(bool withKeyboard)
{
    QTemporaryDir home;
    const std::filesystem::path root = home.path().toStdString();
    testing::TestServer server;
    std::string features = R"({"result": true, "data": [)";
    std::string suggestions = R"({"result": true, "data": [)";
    for (int i = 0; i < 8; ++i) {
        server.respond("/icons/" + std::to_string(i) + ".svg",
            Reply { .body = icon(i), .contentType = "image/svg+xml" });
        // (i ? "," : "") puts a comma before every element but the first. Each feature names its
        // icon by the server's absolute URL, so the keyboard fetches all eight icons over HTTP.
        features += (i ? "," : "") + std::string(R"({"feature": "feature)") + std::to_string(i)
            + R"(", "name": "Feature )" + std::to_string(i) + R"(", "iconURL": ")"
            + server.url("/icons/" + std::to_string(i) + ".svg") + "\"}";
    }
    for (int i = 0; i < 7; ++i)
        suggestions += (i ? "," : "") + std::string(R"({"response": "Suggestion number )") + std::to_string(i)
            + R"( for the text the user wrote in the field.", "match": "number"})";
    // Each body is closed with "]}" here. These two paths are the ones the remote configuration
    // written below points the endpoints at.
    server.respond("/category", Reply::json(features + "]}"));
    server.respond("/lustrel_result_v2", Reply::json(suggestions + "]}"));

    QLineEdit host;
    host.setText(QStringLiteral("She have two brothers"));
    host.resize(390, 60);
    host.show();
    spinUntil([&] { return host.isVisible(); });
    // The host side stops here, after one more pass of the event loop, so its peak covers Qt, the
    // line edit and the test server only.
    if (!withKeyboard) {
        QCoreApplication::processEvents();
        leaveSmaps("host");
        std::printf("%ld\n", peakKiB());
        return 0;
    }

    // The remote configuration goes into the settings before the controller is built and points
    // both endpoints at the test server. The result of setValue is discarded.
    UserDefaultsUtility settings(root / "shared.db", root / "standard.db");
    (void)settings.setValue(remoteConfigDataSetting,
        RemoteConfigData { std::vector<ApiEndpointsModel> {
                               { EndPoints::lustrel, server.url("/lustrel_result_v2"), "access-token", "t" },
                               { EndPoints::category, server.url("/category"), "access-token", "t" } },
            std::nullopt });
    KeychainManager keychain(
        "app.lumetta.identity", "app.lumetta.shared", std::make_shared<FileSecretStore>(DeviceHome(root)));
    Pallo pallo;
    NotificationCenter center;
    // The temporary ofstream is closed at the end of this statement, so the state file is complete
    // before the keyboard is set up below.
    std::ofstream(DeviceHome(root).systemState())
        << R"({"keyboards": ["app.lumetta.keys"], "fullAccess": ["app.lumetta.keys"]})";
    ServiceEnvironment environment { settings, keychain, pallo };
    KeyboardExtensionServices services;
    services.settings = &settings;
    services.notificationCenter = &center;
    // Each assist callback holds its own copy of environment and forwards to KeyboardApiService.
    // pathStatus always answers satisfied, and icons load through the shared ImageLoader.
    services.assist = AssistServices {
        .getCategories
        = [environment](auto c) { KeyboardApiService::getCategories(std::move(c), environment); },
        .getSuggestions =
            [environment](std::string f, std::string t, auto c) {
                KeyboardApiService::getSuggestions(std::move(f), std::move(t), std::move(c), environment);
            },
        .pathStatus = [] { return PathStatus::satisfied; },
        .loadIcon = [](const std::string& url) { return ImageLoader::shared().load(url); },
    };
    KeyboardInputViewController::Environment keyboard;
    keyboard.deviceHome = root;
    keyboard.bundleId = "app.lumetta.keys";
    KeyboardViewController controller(keyboard, services);
    controller.setTextDocumentProxy(
        std::make_shared<QtTextDocumentProxy>(&host, DeviceHome(root).systemState()));
    controller.view()->resize(390, 266);
    controller.present();
    controller.view()->show();
    center.post(improveActionNotification);
    // Counts visible suggestion cells whose accessible name begins with "Suggestion number", the
    // prefix of every response served above. Each bool adds 0 or 1.
    auto rows = [&] {
        int n = 0;
        for (QWidget* row : testing::suggestionCells(controller.view()))
            n += row->isVisible() && row->accessibleName().startsWith(QStringLiteral("Suggestion number"));
        return n;
    };
    // Two bounded waits: first for all seven rows, then for ten requests, which are the category
    // list, the suggestions and the eight icons (2 + 8).
    spinUntil([&] { return rows() == 7; });
    spinUntil([&] { return server.requestCount() >= 2 + 8; });
    // Let the icons arrive and the panel paint once.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    (void)controller.view()->grab();
    // Written to stderr, so the peak stays the last line of stdout.
    std::fprintf(stderr, "rows %d, requests %zu\n", rows(), server.requestCount());
    leaveSmaps("keyboard");
    std::printf("%ld\n", peakKiB());
    return rows() == 7 ? 0 : 1;
}

} // namespace
} // namespace lumetta

// With an argument the process is a child: it gets a QApplication and an installed main queue and
// runs one side, the keyboard side for "keyboard" and the host side for any other word. Without
// arguments it is the parent and needs only a QCoreApplication to start children.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        QApplication app(argc, argv);
        lumetta::QtMainQueue mainQueue;
        lumetta::MainQueue::Installation installation(mainQueue);
        return lumetta::run(std::string_view(argv[1]) == "keyboard");
    }
    QCoreApplication app(argc, argv);
    // Starts this same executable for one side and waits up to 60 s. The result is the last stdout
    // line as a number, or -1 when the child's exit code is not 0. With LUMETTA_BENCH_SMAPS set,
    // the child's stderr (heap summary, rows and requests) is forwarded.
    auto peak = [&](const char* side) {
        QProcess child;
        if (qEnvironmentVariableIsSet("LUMETTA_BENCH_SMAPS"))
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), { side });
        child.waitForFinished(60000);
        // The figure is the last line; the request library's console lines come before it.
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        return child.exitCode() == 0 ? lines.back().trimmed().toLong() : -1L;
    };
    // Host and keyboard children alternate, so both see the same machine conditions. After
    // sorting, element 2 of five is the median: 395, 400, 405, 410, 420 gives 405.
    const int runs = 5;
    std::vector<long> host, keyboard;
    for (int i = 0; i < runs; ++i) {
        host.push_back(peak("host"));
        keyboard.push_back(peak("keyboard"));
    }
    std::ranges::sort(host);
    std::ranges::sort(keyboard);
    const long h = host[runs / 2], k = keyboard[runs / 2];
    // The difference is reported in MiB; k = 90000 and h = 60000 give 29.3.
    std::printf("peak resident memory (median of %d runs): host %ld KiB, host + keyboard %ld KiB, keyboard "
                "adds %.1f MiB\n",
        runs, h, k, double(k - h) / 1024.0);
    // A negative median means at least three of that side's five runs gave -1.
    return (h < 0 || k < 0) ? 1 : 0;
}
