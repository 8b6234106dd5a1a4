// install_keyboard_probe IM_PLUGIN: loads the input-method plugin file as Qt would, makes its
// "lumetta" input context (whose keyboard loader looks for libLumettaKeys.so at construction) and
// prints the keyboard plugin file mapped into this process. Qt's own plugin folders are cleared
// first, so only the loader's lookup relative to this program's bin/ can find it.
//
// Exit codes: 0 found (path on stdout), 1 the input-method plugin did not load, 2 no context,
// 3 no keyboard plugin mapped.
#include <QApplication>
#include <QFile>
#include <QPluginLoader>
#include <cstdio>
#include <memory>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

namespace {

QString mappedKeyboardPlugin()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.endsWith("/libLumettaKeys.so"))
            return QString::fromLocal8Bit(line.mid(path));
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: install_keyboard_probe IM_PLUGIN\n");
        return 1;
    }
    QApplication app(argc, argv);
    QCoreApplication::setLibraryPaths({});
    qunsetenv("LUMETTA_KEYS_PLUGIN");

    QPluginLoader im(QString::fromLocal8Bit(argv[1]));
    auto* factory = qobject_cast<QPlatformInputContextPlugin*>(im.instance());
    if (factory == nullptr) {
        std::fprintf(stderr, "install_keyboard_probe: %s\n", qPrintable(im.errorString()));
        return 1;
    }
    const std::unique_ptr<QPlatformInputContext> context(factory->create(QStringLiteral("lumetta"), {}));
    if (!context)
        return 2;
    const QString keyboard = mappedKeyboardPlugin();
    if (keyboard.isEmpty())
        return 3;
    std::printf("%s\n", qPrintable(keyboard));
    return 0;
}
