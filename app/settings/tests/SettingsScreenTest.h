#pragma once

#include "app/common/tests/AppScreenTest.h"
#include "platform/ui/AlertController.h"
#include "shared/localization/Localizable.h"
#include "state/remoteconfig/AppDynamicColor.h"
#include "testing/AccessibleWidgets.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

namespace lumetta::app::testing {

// The settings folder's fixture: the application's palette and English texts, a keyboard that is
// added with full access unless a test says otherwise, and a screen presented from a plain root
// (as the home screen presents the settings screen).
class SettingsScreenTest : public AppScreenTest {
protected:
    void SetUp() override
    {
        DynamicColor::configureAppPalette();
        setKeyboardState({ .added = true, .fullAccess = true, .active = true });
    }

    // Shows a plain root in the window and presents `screen` over it, without animation.
    template <class Screen> Screen& present(std::unique_ptr<Screen> screen)
    {
        Screen* raw = screen.get();
        showInWindow(std::make_unique<ViewController>());
        window->rootViewController()->present(std::move(screen), false);
        queue.runUntilIdle();
        return *raw;
    }

    ViewController* presentedOver(ViewController& screen) const { return screen.presentedViewController(); }

    // The colour of the most opaque pixel of a pixmap: the ink of an icon drawn as a template.
    static QColor inkColour(const QPixmap& pixmap)
    {
        const QImage image = pixmap.toImage();
        QColor ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.alpha() > ink.alpha() || !ink.isValid())
                    ink = c;
        return ink;
    }

    // Presses the visible button named `name` as automation does (its accessible press action),
    // its click landed when this returns.
    bool pressControl(const QString& name)
    {
        QAccessibleInterface* found = lumetta::testing::findAccessible(window.get(), name);
        return found != nullptr && qobject_cast<QAbstractButton*>(found->object()) != nullptr
            && lumetta::testing::pressAccessible(window.get(), name);
    }

    LanguageInstallation english { QStringLiteral("en") };
};

} // namespace lumetta::app::testing
