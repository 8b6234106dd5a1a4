/*
 * Exposes the keyboard's visibility on the session bus through callbacks given at construction.
 * The service creates an adaptor in its constructor, and Qt D-Bus exports the adaptor's Visible
 * property and SetVisible slot; both forward to the service's callbacks. registerOnSessionBus()
 * exports the object and then claims the name, and registered_ gates two things: whether
 * visibilityChanged() emits anything and whether the destructor unregisters. A failed registration
 * leaves nothing on the bus.
 */
#include "osk/startup/OskDBusService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>
#include <cstdio>

namespace lumetta::osk {

namespace {
const QString serviceName = QStringLiteral("sm.puri.OSK0");
const QString objectPath = QStringLiteral("/sm/puri/OSK0");
} // namespace

OskDBusService::OskDBusService(std::function<bool()> visible, std::function<void(bool)> setVisible)
    : visible_(std::move(visible))
    , setVisible_(std::move(setVisible))
{
    // The adaptor's base class parents it to the service, so Qt deletes it with the service; it
    // has to exist before registerObject() exports this object.
    new OskDBusAdaptor(this);
}

OskDBusService::~OskDBusService()
{
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(objectPath);
        bus.unregisterService(serviceName);
    }
}

bool OskDBusService::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "lumetta-osk: no session bus; the shell cannot show or hide the keyboard (%s)\n",
            qPrintable(bus.lastError().message()));
        return false;
    }
    // The object is exported before the name is claimed, so a client that sees the name can
    // already reach the object.
    if (!bus.registerObject(objectPath, this)) {
        std::fprintf(stderr, "lumetta-osk: cannot export %s on the session bus\n", qPrintable(objectPath));
        return false;
    }
    if (!bus.registerService(serviceName)) {
        std::fprintf(stderr, "lumetta-osk: another keyboard holds %s on the session bus (%s)\n",
            qPrintable(serviceName), qPrintable(bus.lastError().message()));
        // The claim failed: withdraw the export so nothing is left behind and registered_ stays
        // false.
        bus.unregisterObject(objectPath);
        return false;
    }
    registered_ = true;
    return true;
}

void OskDBusService::visibilityChanged()
{
    if (!registered_)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name (the same string as the service name), a map of
    // changed properties holding the value the callback reports now, and an empty list of
    // invalidated properties.
    signal << serviceName << QVariantMap { { QStringLiteral("Visible"), visible() } } << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

OskDBusAdaptor::OskDBusAdaptor(OskDBusService* service)
    : QDBusAbstractAdaptor(service)
    , service_(service)
{
}

bool OskDBusAdaptor::visible() const
{
    return service_->visible();
}

void OskDBusAdaptor::SetVisible(bool visible)
{
    service_->setVisible(visible);
}

} // namespace lumetta::osk
