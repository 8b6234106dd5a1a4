#include "osk/theme/PortalColorScheme.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cstdio>

namespace lumetta::osk {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
} // namespace

PortalColorScheme::PortalColorScheme(QDBusConnection bus, std::chrono::milliseconds timeout)
{
    if (!bus.isConnected())
        return;
    // Qt 6.4 matches a signal to a slot only once its own D-Bus types are registered, which the
    // first message does; before it, a slot taking a variant is refused.
    QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
    if (!bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant))))
        std::fprintf(stderr, "lumetta-osk: cannot follow the desktop portal's colour scheme\n");
    // Read (every version of the interface) answers the value inside one more variant.
    QDBusMessage read = QDBusMessage::createMethodCall(
        portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, int(timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // No portal, no such setting, or no answer in time: the device home decides.
        if (reply.isError() || heardChange_)
            return;
        set(styleOf(reply.value()));
    });
}

UserInterfaceStyle PortalColorScheme::styleOf(const QVariant& value)
{
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    // The portal sends a `u`; a string that happens to read as a number is not its value.
    const bool number = inner.metaType() == QMetaType::fromType<uint>()
        || inner.metaType() == QMetaType::fromType<int>() || inner.metaType() == QMetaType::fromType<uchar>();
    if (!number)
        return UserInterfaceStyle::unspecified;
    switch (inner.toUInt()) {
    case 1:
        return UserInterfaceStyle::dark;
    case 2:
        return UserInterfaceStyle::light;
    default:
        return UserInterfaceStyle::unspecified;
    }
}

void PortalColorScheme::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    heardChange_ = true;
    set(styleOf(value.variant()));
}

void PortalColorScheme::set(UserInterfaceStyle style)
{
    if (style == style_)
        return;
    style_ = style;
    Q_EMIT styleChanged(style);
}

} // namespace lumetta::osk
