// lumetta-device: the phone the keyboard and the companion application run on. With a display it
// opens the phone's window; with --headless it runs offscreen and is driven by JSON commands, one
// per line on standard input, each answered by one line on standard output.
#include "device/automation/DeviceCommands.h"
#include "device/automation/HeadlessSession.h"
#include "device/startup/Device.h"
#include "platform/ipc/QuitOnSignals.h"
#include "platform/ui/QtMainQueue.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

constexpr const char* usage = "usage: lumetta-device [--headless]\n"
                              "  (no option)  the phone's window\n"
                              "  --headless   offscreen; JSON commands on stdin, JSON answers on stdout\n";

// The answers' stream: the real standard output, kept for them alone. Everything else that writes
// to standard output (the keyboard's console lines, the libraries' messages) goes to standard
// error from here on, so every line a driver reads is an answer.
std::FILE* reserveStandardOutputForAnswers()
{
    std::fflush(stdout);
    const int answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return nullptr;
    return ::fdopen(answers, "w");
}

} // namespace

int main(int argc, char** argv)
{
    using namespace lumetta;
    using namespace lumetta::device;

    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "lumetta-device: unknown option %s\n%s", argv[i], usage);
            return 2;
        }
    }
    std::FILE* answers = nullptr;
    if (headless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        answers = reserveStandardOutputForAnswers();
        if (answers == nullptr) {
            std::perror("lumetta-device: standard output");
            return 1;
        }
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumetta-device"));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumetta-device"));
    QtMainQueue mainQueue;
    MainQueue::Installation installation(mainQueue);
    const ipc::QuitOnSignals quitOnSignals;

    Device device;
    if (auto started = device.start(); !started) {
        std::fprintf(stderr, "lumetta-device: %s\n", started.error().c_str());
        return 1;
    }
    if (!headless) {
        device.phoneWindow()->show();
        // Closing the phone's window ends the device.
        return QApplication::exec();
    }

    device.phoneWindow()->show(); // offscreen: laid out and painted for screenshots, never seen
    DeviceCommands commands(device, [] { QApplication::quit(); });
    HeadlessSession session(
        STDIN_FILENO, answers, [&commands](const nlohmann::json& command, HeadlessSession::Reply reply) {
            commands.run(command, std::move(reply));
        });
    QObject::connect(&session, &HeadlessSession::finished, &application, &QApplication::quit);
    const int status = QApplication::exec();
    std::fclose(answers);
    return status;
}
