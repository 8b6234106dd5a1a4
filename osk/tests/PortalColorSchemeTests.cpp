#include "osk/theme/PortalColorScheme.h"

#include <QDBusVariant>
#include <gtest/gtest.h>

namespace lumetta::osk {
namespace {

// The portal's value as QtDBus hands it over: ReadOne and SettingChanged give the `u` in one
// variant, Read in two; anything but 1 and 2 (or not a number) says nothing.
TEST(PortalColorSchemeTests, StyleOfThePortalsValue)
{
    const auto wrapped = [](QVariant value) { return QVariant::fromValue(QDBusVariant(value)); };
    const struct {
        QVariant value;
        UserInterfaceStyle style;
    } cases[] = {
        { QVariant(1u), UserInterfaceStyle::dark },
        { QVariant(2u), UserInterfaceStyle::light },
        { QVariant(0u), UserInterfaceStyle::unspecified },
        { QVariant(3u), UserInterfaceStyle::unspecified },
        { wrapped(QVariant(1u)), UserInterfaceStyle::dark },
        { wrapped(wrapped(QVariant(2u))), UserInterfaceStyle::light },
        { wrapped(wrapped(QVariant(0u))), UserInterfaceStyle::unspecified },
        { QVariant(1), UserInterfaceStyle::dark },
        { QVariant(QStringLiteral("1")), UserInterfaceStyle::unspecified },
        { wrapped(QVariant(QStringLiteral("dark"))), UserInterfaceStyle::unspecified },
        { QVariant(), UserInterfaceStyle::unspecified },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalColorScheme::styleOf(c.value), c.style) << c.value.toString().toStdString();
}

} // namespace
} // namespace lumetta::osk
