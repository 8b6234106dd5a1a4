/*
 * Tests NotificationCenter. post() delivers synchronously, in the order observers were added, to
 * observers of that exact name. Removing a token stops delivery even during a post.
 * ObservationScope removes its observer when it goes out of scope.
 */
#include "platform/runtime/NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>

namespace lumetta {
namespace {

TEST(NotificationCenterTest, DeliversSynchronouslyToObserversOfThatNameOnly)
{
    NotificationCenter center;
    std::string seen;
    auto a = center.addObserver("improveAction", [&](const Notification& n) { seen += "a:" + n.name + ";"; });
    auto b = center.addObserver("settingsAction", [&](const Notification&) { seen += "b;"; });
    auto c = center.addObserver("improveAction",
        [&](const Notification& n) { seen += "c:" + n.userInfo.value("k", std::string()) + ";"; });
    // b observes another name and sees nothing; c reads k from userInfo, falling back to an empty
    // string.
    center.post("improveAction", { { "k", "v" } });
    EXPECT_EQ(seen, "a:improveAction;c:v;");
    center.removeObserver(a);
    center.removeObserver(b);
    center.removeObserver(c);
}

TEST(NotificationCenterTest, RemovedTokenEndsObservationEvenDuringDelivery)
{
    NotificationCenter center;
    int first = 0;
    int second = 0;
    NotificationCenter::Token secondToken;
    auto firstToken = center.addObserver("n", [&](const Notification&) {
        ++first;
        // first removes second during the same post. second must not run, though it was registered
        // when the post began. first is removed before the second post, so the counts end at 1 and
        // 0.
        center.removeObserver(secondToken);
    });
    secondToken = center.addObserver("n", [&](const Notification&) { ++second; });
    center.post("n");
    center.removeObserver(firstToken);
    center.post("n");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenterTest, ObservationScopeRemovesOnDestruction)
{
    NotificationCenter center;
    int count = 0;
    {
        ObservationScope scope(center, center.addObserver("n", [&](const Notification&) { ++count; }));
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(count, 1);
}

} // namespace
} // namespace lumetta
