#pragma once

#include "platform/runtime/Appearance.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <chrono>

namespace lumetta::osk {

// The session's light or dark preference, from the desktop portal's settings
// (org.freedesktop.portal.Settings, `color-scheme` of org.freedesktop.appearance): read when made
// and whenever a portal takes the name, then followed on the portal's SettingChanged signal.
// Nothing waits for the portal: a read is asynchronous and given up after `timeout`. With no bus,
// no portal (or once it goes), no answer in time or "no preference", style() is unspecified and
// the keyboard keeps the device home's appearance.
//
// styleChanged() is emitted when style() changes. Main thread only.
class PortalColorScheme final : public QObject {
    Q_OBJECT
public:
    explicit PortalColorScheme(
        QDBusConnection bus, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

    UserInterfaceStyle style() const { return style_; }

    // The portal's value (a `u`, possibly inside variants, as Read returns it): 1 dark, 2 light,
    // anything else unspecified.
    static UserInterfaceStyle styleOf(const QVariant& value);

Q_SIGNALS:
    void styleChanged(UserInterfaceStyle style);

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read();
    void set(UserInterfaceStyle style);

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    UserInterfaceStyle style_ = UserInterfaceStyle::unspecified;
    // Changes heard (signals, the portal leaving): an answer to a read sent before the last one
    // is older than what is known.
    int changes_ = 0;
};

} // namespace lumetta::osk
