#include "shared/localization/NibLoader.h"

#include "platform/ui/ShimmerView.h"
#include "shared/localization/XIBLocalizable.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QUiLoader>
#include <optional>

namespace lumetta {

namespace {

// The classes interface files may name beyond Qt's own widgets: like a runtime's class table,
// filled once at start-up and then only read.
QHash<QString, NibLoader::Factory>& factories()
{
    static QHash<QString, NibLoader::Factory> table {
        { QStringLiteral("ShimmerView"),
            [](QWidget* parent) -> QWidget* { return new ShimmerView(parent); } },
    };
    return table;
}

// QUiLoader loads every Designer plugin it finds (WebEngine's adds 28 MB) as it is constructed.
// None is needed to build our views: it is built with no plugin path at all.
class NoPluginPaths {
public:
    NoPluginPaths()
        : saved_(QCoreApplication::libraryPaths())
    {
        QCoreApplication::setLibraryPaths({});
    }
    ~NoPluginPaths() { QCoreApplication::setLibraryPaths(saved_); }

private:
    QStringList saved_;
};

class Loader final : public QUiLoader {
public:
    Loader() = default;

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        const QString unqualified = className.section(QStringLiteral("::"), -1);
        const auto found = factories().constFind(unqualified);
        if (found != factories().constEnd()) {
            QWidget* widget = (*found)(parent);
            widget->setObjectName(name);
            return widget;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

} // namespace

QString NibLoader::nibPath(const QString& name)
{
    return QStringLiteral(":/ui/%1.ui").arg(name);
}

bool NibLoader::nibExists(const QString& name)
{
    return QFile::exists(nibPath(name));
}

std::unique_ptr<QWidget> NibLoader::instantiate(const QString& name, QWidget* parent)
{
    QFile file(nibPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    std::optional<Loader> loader;
    {
        NoPluginPaths noPlugins;
        loader.emplace();
    }
    loader->clearPluginPaths();
    std::unique_ptr<QWidget> widget(loader->load(&file, parent));
    if (!widget)
        return nullptr;
    applyXibLocKeys(*widget);
    return widget;
}

void NibLoader::registerClass(const QString& className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

QString NibLoader::unqualifiedClassName(const QMetaObject& type)
{
    return QString::fromLatin1(type.className()).section(QStringLiteral("::"), -1);
}

} // namespace lumetta
