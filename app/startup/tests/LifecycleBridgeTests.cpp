// The lifecycle bridge: Qt's application state and input-method changes become the notifications
// the screens observe.
#include "app/common/AppNotifications.h"
#include "app/startup/ApplicationLifecycleBridge.h"
#include "platform/runtime/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumetta::app {
namespace {

// Drives ApplicationLifecycleBridge directly with Qt application-state and input-method changes,
// and records each notification it posts on a private NotificationCenter. The constructor
// subscribes to the three observed names before any step runs. It keeps each ObservationScope for
// the fixture's lifetime. activations counts calls of the callback handed to the bridge. The two
// tests step through tables of changes and compare the posted names, the callback count and each
// keyboard notification's userInfo.
class LifecycleBridgeTest : public ::testing::Test {
protected:
    LifecycleBridgeTest()
    {
        for (auto name : { applicationWillEnterForegroundNotification, keyboardWillShowNotification,
                 keyboardWillHideNotification }) {
            scopes.emplace_back(center, center.addObserver(std::string(name), [this](const Notification& n) {
                posted.push_back(n);
            }));
        }
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& n : posted)
            out.push_back(n.name);
        return out;
    }

    NotificationCenter center;
    std::vector<ObservationScope> scopes;
    std::vector<Notification> posted;
    int activations = 0;
    // Declared after center, so the bridge is built after the center it posts to and destroyed
    // before it.
    ApplicationLifecycleBridge bridge { center, [this] { ++activations; } };
};

TEST_F(LifecycleBridgeTest, ComingBackToTheForegroundIsAnnouncedButTheFirstActivationIsNot)
{
    const std::string foreground(applicationWillEnterForegroundNotification);
    const struct {
        Qt::ApplicationState state;
        std::vector<std::string> posted;
        int activations;
    } steps[] = {
        { Qt::ApplicationInactive, {}, 0 },
        { Qt::ApplicationActive, {}, 1 }, // launch
        { Qt::ApplicationActive, {}, 1 }, // no change
        { Qt::ApplicationInactive, {}, 1 },
        { Qt::ApplicationActive, { foreground }, 2 },
        { Qt::ApplicationHidden, { foreground }, 2 },
        { Qt::ApplicationInactive, { foreground }, 2 },
        { Qt::ApplicationActive, { foreground, foreground }, 3 },
    };
    for (const auto& step : steps) {
        bridge.applicationStateChanged(step.state);
        EXPECT_EQ(names(), step.posted) << "after state " << int(step.state);
        EXPECT_EQ(activations, step.activations);
    }
}

TEST_F(LifecycleBridgeTest, TheKeyboardShowsWithItsEndFrameAndHides)
{
    // Hiding before any show posts nothing.
    bridge.inputMethodChanged(false, {});
    EXPECT_TRUE(posted.empty()) << "hiding a keyboard that never showed says nothing";

    bridge.inputMethodChanged(true, QRectF(0, 560, 390, 284));
    // The same frame again posts nothing, while a different frame during a show posts a second
    // show carrying the new frame.
    bridge.inputMethodChanged(true, QRectF(0, 560, 390, 284)); // the same frame again
    bridge.inputMethodChanged(true, QRectF(0, 520, 390, 324)); // taller, with a toolbar
    bridge.inputMethodChanged(false, QRectF(0, 520, 390, 324));

    ASSERT_EQ(names(),
        (std::vector<std::string> { std::string(keyboardWillShowNotification),
            std::string(keyboardWillShowNotification), std::string(keyboardWillHideNotification) }));
    EXPECT_EQ(posted[0].userInfo,
        (nlohmann::json {
            { "endFrame", { { "x", 0.0 }, { "y", 560.0 }, { "width", 390.0 }, { "height", 284.0 } } } }));
    EXPECT_EQ(posted[1].userInfo["endFrame"]["height"], 324.0);
    // The hide notification carries no userInfo.
    EXPECT_TRUE(posted[2].userInfo.is_null());
}

} // namespace
} // namespace lumetta::app
