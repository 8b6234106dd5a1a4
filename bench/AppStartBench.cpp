// Cold start of Lumetta to its first screen painted (offscreen), against a bare Qt Widgets program
// showing one phone-sized window, each in fresh processes started alternately; also the resident
// memory of each at that moment, with the home screen as Lumetta's first screen. Run without
// arguments; "bare" is the baseline's own process.
#include "app/startup/FirstPaintReport.h"
#include "platform/config/DeviceHome.h"
#include "platform/storage/KeyValueSuite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double milliseconds = 0;
    long rssKiB = 0;
};

std::optional<Sample> startOnce(
    const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray output; // the program's console lines may come first
    const auto reported = [&output] {
        const auto at = output.indexOf("first-paint");
        return at >= 0 && output.indexOf('\n', at) >= 0;
    };
    while (!reported() && process.waitForReadyRead(20000))
        output += process.readAllStandardOutput();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    process.waitForFinished(20000);
    const auto match
        = QRegularExpression(QStringLiteral("first-paint rss-kib=(\\d+)")).match(QString::fromUtf8(output));
    if (!match.hasMatch()) {
        std::fprintf(stderr, "%s gave no report: %s\n%s\n", qPrintable(program), output.constData(),
            process.readAllStandardError().constData());
        return std::nullopt;
    }
    return Sample { elapsed, match.captured(1).toLong() };
}

template <class T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int bare(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(390, 844);
    lumetta::app::FirstPaintReport::installOn(window);
    window.show();
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "bare")
        return bare(argc, argv);

    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    // Onboarding done: Lumetta starts on its home screen.
    {
        lumetta::KeyValueSuite standard(
            lumetta::DeviceHome(home.path().toStdString()).standardSuite("app.lumetta"));
        (void)standard.setBool("showOnboarding", true);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LUMETTA_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LUMETTA_HOME"), home.path());
    environment.insert(QStringLiteral("LUMETTA_APP_SOCKET"),
        QStringLiteral("lumetta-app-bench-%1").arg(QCoreApplication::applicationPid()));
    // Nothing answers here: the start-up checks run after the first screen and fail quietly.
    environment.insert(QStringLiteral("LUMETTA_BACKEND_HOST"), QStringLiteral("127.0.0.1:9"));
    environment.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("no-bus"));

    constexpr int runs = 15;
    std::vector<double> lumettaTimes, bareTimes;
    std::vector<long> lumettaRss, bareRss;
    for (int i = 0; i < runs + 1; ++i) {
        auto lumetta = startOnce(QStringLiteral(LUMETTA_BINARY), {}, environment);
        auto baseline
            = startOnce(QCoreApplication::applicationFilePath(), { QStringLiteral("bare") }, environment);
        if (!lumetta || !baseline)
            return 1;
        if (i == 0)
            continue; // the first pair warms the disk cache and creates the suites
        lumettaTimes.push_back(lumetta->milliseconds);
        lumettaRss.push_back(lumetta->rssKiB);
        bareTimes.push_back(baseline->milliseconds);
        bareRss.push_back(baseline->rssKiB);
    }
    const double lumettaMs = median(lumettaTimes), bareMs = median(bareTimes);
    std::printf(
        "start to first screen painted, median of %d: Lumetta %.1f ms, bare window %.1f ms, ratio %.2f\n",
        runs, lumettaMs, bareMs, lumettaMs / bareMs);
    std::printf(
        "resident memory at that moment: Lumetta %.1f MiB, bare window %.1f MiB, difference %.1f MiB\n",
        double(median(lumettaRss)) / 1024, double(median(bareRss)) / 1024,
        double(median(lumettaRss) - median(bareRss)) / 1024);
    return 0;
}
