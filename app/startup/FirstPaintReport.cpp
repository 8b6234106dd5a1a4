#include "app/startup/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace lumetta::app {
namespace {

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').front().toLong();
    }
    return -1;
}

} // namespace

bool FirstPaintReport::requested()
{
    return qEnvironmentVariableIsSet("LUMETTA_REPORT_FIRST_PAINT");
}

void FirstPaintReport::installOn(QWidget& window)
{
    // On the whole application: a window covered by opaque screens gets no paint of its own.
    if (requested())
        qApp->installEventFilter(new FirstPaintReport(&window));
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = static_cast<QWidget*>(parent());
    if (event->type() == QEvent::Paint && !reported_ && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window) {
        reported_ = true;
        // After this paint has finished, so the report covers a whole frame.
        QTimer::singleShot(0, qApp, [] {
            std::printf("first-paint rss-kib=%ld peak-kib=%ld\n", statusKiB("VmRSS:"), statusKiB("VmHWM:"));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumetta::app
