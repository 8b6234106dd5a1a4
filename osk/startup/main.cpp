// lumetta-osk: LumettaKeys as the on-screen keyboard of a Wayland session (sway: `exec
// lumetta-osk` in its configuration). It holds the seat's input method until the session ends.
#include "osk/startup/OskDBusService.h"
#include "osk/startup/OskHost.h"
#include "osk/wayland/WaylandDisplay.h"
#include "platform/ui/QtMainQueue.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>

int main(int argc, char** argv)
{
    // One malloc arena: the keyboard's few threads (dictionary load, requests) allocate little,
    // and each arena of its own kept its high-water mark resident (bench/README.md, bench_osk).
    mallopt(M_ARENA_MAX, 1);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: lumetta-osk\n"
                        "The Lumetta keyboard as the on-screen keyboard of the Wayland session in\n"
                        "$WAYLAND_DISPLAY (a compositor with input-method v2 and layer shell: sway, phoc).\n"
                        "LUMETTA_OSK_KEYS_FILE: write where the keys are, as JSON, for automation.\n"
                        "LUMETTA_OSK_DEBUG: log pointer events, commits and frames with their times.\n");
            return 0;
        }
    }
    auto display = lumetta::osk::WaylandDisplay::connect();
    if (!display) {
        std::fprintf(stderr, "lumetta-osk: %s\n", display.error().c_str());
        return 1;
    }
    // The widgets draw offscreen into our own buffers, at the output's scale.
    const int scale = (*display)->outputScale();
    if (scale > 1 && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Damage comes from the regions Qt repaints: moves and scrolls must repaint rather than copy
    // pixels inside Qt's own backing store, which the surface never sees.
    qputenv("QT_NO_FAST_MOVE", "1");
    qputenv("QT_NO_FAST_SCROLL", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumetta-osk"));
    lumetta::QtMainQueue queue;
    lumetta::MainQueue::Installation installation(queue);

    int status = 0;
    {
        lumetta::osk::OskHost host(**display);
        QObject::connect(&host, &lumetta::osk::OskHost::unavailable, &app, [&] {
            std::fprintf(stderr,
                "lumetta-osk: another input method already holds this seat (is another on-screen keyboard "
                "running?)\n");
            status = 2;
            app.exit(status);
        });
        QObject::connect(
            display->get(), &lumetta::osk::WaylandDisplay::disconnected, &app, [&](const QString& why) {
                std::fprintf(stderr, "lumetta-osk: %s; exiting\n", qPrintable(why));
                app.exit(0);
            });
        // The shell's show and hide (Phosh), when there is a session bus.
        std::unique_ptr<lumetta::osk::OskDBusService> shell;
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) {
            shell = std::make_unique<lumetta::osk::OskDBusService>(
                [&host] { return host.isShown(); }, [&host](bool visible) { host.setVisible(visible); });
            QObject::connect(&host, &lumetta::osk::OskHost::shownChanged, shell.get(),
                [&shell](bool) { shell->visibilityChanged(); });
            shell->registerOnSessionBus();
        }
        (*display)->startDispatching();
        app.exec();
    }
    return status;
}
