// The input-context plugin of the "lumetta" key: Qt creates our context when QT_IM_MODULE=lumetta.
#include "im/LumettaInputContext.h"
#include "platform/runtime/Console.h"

#include <qpa/qplatforminputcontextplugin_p.h>

namespace lumetta {

class LumettaInputContextPlugin final : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "lumetta.json")
public:
    QPlatformInputContext* create(const QString& key, const QStringList&) override
    {
        if (key.compare(QLatin1String("lumetta"), Qt::CaseInsensitive) != 0)
            return nullptr;
        // A guest in every Qt program: their standard output is theirs.
        Console::setStream(Console::Stream::standardError);
        return new LumettaInputContext();
    }
};

} // namespace lumetta

#include "LumettaInputContextPlugin.moc"
