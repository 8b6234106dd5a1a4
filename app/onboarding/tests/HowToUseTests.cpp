/*
 * Tests the how-to-use clip and screen. A bundle without the clip logs one line and leaves the
 * player and layer null. The program bundle holds an mp4 played from a qrc URL with its aspect
 * kept. Real playback of the test bundle's clip loops back to the start while the video widget
 * follows resizes. The screen shows the clip and its localized title, and continue pushes the
 * rating screen.
 */
#include "OnboardingScreenTest.h"
#include "app/onboarding/HowToUseController.h"
#include "platform/runtime/Console.h"
#include "testing/AccessibleWidgets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>
#include <gtest/gtest.h>

namespace lumetta::app::testing {
namespace {

class HowToUseTest : public OnboardingScreenTest { };

TEST_F(HowToUseTest, AMissingClipLeavesTheViewEmptyWithADebugLine)
{
    QTemporaryDir emptyBundle;
    ASSERT_TRUE(emptyBundle.isValid());
    Console::Capture console;
    // A fresh temporary directory has no howToUse.mp4, so bundleResource returns an empty URL.
    HowToUseVideoView view(emptyBundle.path(), nullptr);
    EXPECT_EQ(console.lines(), std::vector<std::string> { "Video dosyası bulunamadı" });
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_EQ(view.playerLayer(), nullptr);
    // Resizing with a null player layer exercises the guard in resizeEvent.
    view.resize(200, 100); // still lays out
}

TEST_F(HowToUseTest, TheProgramBundleCarriesTheClip)
{
    QFile clip(HowToUseVideoView::mainBundle() + "/howToUse.mp4");
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    // In an MP4 file, bytes 4 to 7 hold the "ftyp" box type, after the 4-byte box size.
    EXPECT_EQ(clip.read(8).mid(4), "ftyp") << "an mp4 file";

    Console::Capture console;
    HowToUseVideoView view;
    EXPECT_TRUE(console.lines().empty());
    ASSERT_NE(view.player(), nullptr);
    EXPECT_EQ(view.player()->source(), QUrl("qrc:/app/media/howToUse.mp4"));
    EXPECT_EQ(view.playerLayer()->aspectRatioMode(), Qt::KeepAspectRatio);
    EXPECT_EQ(view.player()->playbackState(), QMediaPlayer::PlayingState);
}

TEST_F(HowToUseTest, TheClipStartsAgainFromTheBeginningAtItsEnd)
{
    auto host = std::make_unique<ViewController>();
    host->view()->resize(320, 240);
    showInWindow(std::move(host));
    auto* view
        = new HowToUseVideoView(QStringLiteral(LUMETTA_TEST_BUNDLE), window->rootViewController()->view());
    view->resize(320, 240);
    view->show();
    ASSERT_NE(view->player(), nullptr);
    EXPECT_EQ(view->playerLayer()->geometry(), view->rect());
    view->resize(300, 200);
    EXPECT_EQ(view->playerLayer()->geometry(), view->rect()) << "the layer follows the view's bounds";

    int frames = 0;
    int framesAfterEnd = 0;
    int ends = 0;
    qint64 furthest = 0;
    bool rewound = false;
    QObject receiver; // ends the connections before the counters go
    QObject::connect(view->playerLayer()->videoSink(), &QVideoSink::videoFrameChanged, &receiver,
        [&](const QVideoFrame& frame) {
            if (!frame.isValid())
                return;
            ++frames;
            // Valid frames are counted from the first EndOfMedia on, to show that the second pass
            // is drawn.
            framesAfterEnd += ends > 0 ? 1 : 0;
        });
    QObject::connect(view->player(), &QMediaPlayer::mediaStatusChanged, &receiver,
        [&](QMediaPlayer::MediaStatus status) { ends += status == QMediaPlayer::EndOfMedia ? 1 : 0; });
    QObject::connect(view->player(), &QMediaPlayer::positionChanged, &receiver, [&](qint64 position) {
        // A rewind is a position under 300 ms seen after the position has reached 800 ms; for
        // example, 950 followed by 20 sets rewound.
        rewound = rewound || (furthest >= 800 && position < 300);
        furthest = std::max(furthest, position);
    });

    // Real playback of a one-second clip: wait for the second pass to show frames.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends >= 1 && framesAfterEnd >= 5; }, 15000))
        << "frames=" << frames << " ends=" << ends << " afterEnd=" << framesAfterEnd;
    EXPECT_TRUE(rewound) << "the position went back to the beginning";
    // Playback is still running after the loop, because the end handler calls play again.
    EXPECT_EQ(view->player()->playbackState(), QMediaPlayer::PlayingState);
}

TEST_F(HowToUseTest, TheScreenShowsTheClipAndContinuePushesTheRatingScreen)
{
    HowToUseController& screen = showInStack(std::make_unique<HowToUseController>(services()));
    ASSERT_NE(screen.videoView(), nullptr);
    EXPECT_NE(screen.videoView()->player(), nullptr);
    // A height above 100 px shows that the layout gives the video view real space.
    EXPECT_GT(screen.videoView()->height(), 100) << "the clip takes the room the layout leaves";
    EXPECT_EQ(screen.titleLabel()->text(), localized(u"HowToUse.title"));
    ASSERT_TRUE(pressControl("continueButton"));
    queue.advanceUntilIdle();
    ASSERT_NE(topOpened(), nullptr);
    EXPECT_EQ(topOpened()->kind, "GrowUsViewController");
}

} // namespace
} // namespace lumetta::app::testing
