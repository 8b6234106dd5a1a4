// A plain Qt program that the keyboard visits as a guest (QT_IM_MODULE=lumetta): a filter-like
// host whose standard output is its own data. It prints exactly three lines there; everything
// else it says goes to standard error as "host-event: …" lines. Driven by lines on standard input:
//   press NAME   presses the keyboard control with that accessible name
//   quit         leaves the event loop
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

namespace {

void event(const QByteArray& text)
{
    std::fprintf(stderr, "host-event: %s\n", text.constData());
    std::fflush(stderr);
}

QWidget* keyboardPanel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("LumettaKeyboardPanel") && w->isVisible())
            return w;
    }
    return nullptr;
}

QAccessibleInterface* find(QAccessibleInterface* node, const QString& name)
{
    if (node == nullptr)
        return nullptr;
    if (node->text(QAccessible::Name) == name && node->actionInterface() != nullptr)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (auto* found = find(node->child(i), name))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::fputs("host: started\n", stdout);
    std::fflush(stdout);

    QWidget window;
    auto* edit = new QLineEdit(QStringLiteral("I recieve the package tomorow"));
    window.setLayout(new QVBoxLayout);
    window.layout()->addWidget(edit);
    window.resize(360, 120);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    edit->setFocus();

    // "keyboard ready" once the panel is up and the keyboard's deferred start (a second after its
    // set-up, the reachability monitor among it) has written its first events.
    const QString events = qEnvironmentVariable("LUMETTA_HOME") + "/Analytics/app.lumetta.keys.jsonl";
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        QFile file(events);
        if (keyboardPanel() != nullptr && file.open(QIODevice::ReadOnly)
            && file.readAll().contains("isEnable")) {
            poll.stop();
            event("keyboard ready");
        }
    });
    poll.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "quit") {
                std::fputs("host: quitting\n", stdout);
                std::fflush(stdout);
                app.quit();
            } else if (line.startsWith("press ")) {
                QWidget* panel = keyboardPanel();
                QAccessibleInterface* control = panel != nullptr
                    ? find(QAccessible::queryAccessibleInterface(panel), QString::fromUtf8(line.mid(6)))
                    : nullptr;
                if (control == nullptr) {
                    event("no control " + line.mid(6));
                    continue;
                }
                control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                event("pressed " + line.mid(6));
            }
        }
    });

    const int status = app.exec();
    std::fputs("host: done\n", stdout);
    std::fflush(stdout);
    return status;
}
