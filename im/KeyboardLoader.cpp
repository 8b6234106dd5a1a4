#include "im/KeyboardLoader.h"

#include "platform/typing/KeyboardControllerFactory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace lumetta {

KeyboardLoader::KeyboardLoader()
{
    const QString file = findPlugin();
    if (file.isEmpty())
        return;
    loader_.setFileName(file);
    if (loader_.load() && qobject_cast<KeyboardControllerFactory*>(loader_.instance()) != nullptr) {
        loaded_ = true;
        return;
    }
    // Said in the host's name: the input method runs inside any application, the device is its own.
    std::fprintf(stderr, "%s: %s is not a keyboard plugin (%s); using the built-in keyboard\n",
        qPrintable(hostName()), qPrintable(file), qPrintable(loader_.errorString()));
    loader_.unload();
}

// The plugin stays loaded for the process: controllers it made may still be deleted later.
KeyboardLoader::~KeyboardLoader() = default;

QString KeyboardLoader::hostName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("lumetta-im") : name;
}

QString KeyboardLoader::findPlugin()
{
    const QString overridden = qEnvironmentVariable("LUMETTA_KEYS_PLUGIN");
    if (!overridden.isEmpty())
        return QFileInfo::exists(overridden) ? overridden : QString();
    QStringList folders = QCoreApplication::libraryPaths();
    // Beside the host program: the build tree's plugins/, or the plugin folder of an install
    // prefix that is not Qt's own (a relocated or test install).
    const QString programs = QCoreApplication::applicationDirPath();
    folders << programs + QStringLiteral("/../plugins");
#ifdef LUMETTA_PLUGINS_FROM_BIN
    folders << programs + QStringLiteral("/" LUMETTA_PLUGINS_FROM_BIN);
#endif
    for (const QString& folder : folders) {
        const QString candidate = folder + QStringLiteral("/lumetta/libLumettaKeys.so");
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

QString KeyboardLoader::pluginFile() const
{
    return loaded_ ? loader_.fileName() : QString();
}

std::unique_ptr<KeyboardInputViewController> KeyboardLoader::makeController()
{
    auto environment = KeyboardInputViewController::Environment::current();
    if (loaded_) {
        if (auto* factory = qobject_cast<KeyboardControllerFactory*>(loader_.instance())) {
            if (auto controller = factory->makeController(environment))
                return controller;
        }
    }
    return std::make_unique<KeyboardInputViewController>(std::move(environment));
}

} // namespace lumetta
