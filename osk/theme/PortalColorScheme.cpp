#include "osk/theme/PortalColorScheme.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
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
    : bus_(std::move(bus))
    , timeout_(timeout)
{
    if (!bus_.isConnected())
        return;
    // Qt 6.4 matches a signal to a slot only once its own D-Bus types are registered, which the
    // first message does; before it, a slot taking a variant is refused.
    QDBusMetaType::typeToSignature(QMetaType::fromType<QDBusVariant>());
    if (!bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant))))
        std::fprintf(stderr, "lumetta-osk: cannot follow the desktop portal's colour scheme\n");
    // A portal that starts after the keyboard (or again) is read then; one that goes leaves the
    // device home to decide.
    auto* watcher = new QDBusServiceWatcher(portalService, bus_,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { read(); });
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        ++changes_;
        set(UserInterfaceStyle::unspecified);
    });
    read();
}

void PortalColorScheme::read()
{
    // Read (every version of the interface) answers the value inside one more variant.
    QDBusMessage read = QDBusMessage::createMethodCall(
        portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(read, int(timeout_.count())), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
        [this, changes = changes_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QVariant> reply = *finished;
            // No portal, no such setting, or no answer in time: nothing changes. A change heard
            // since the question is newer than its answer.
            if (reply.isError() || changes != changes_)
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
    ++changes_;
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
