#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/ShimmerView.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "testing/VirtualTimeTest.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

using namespace std::chrono_literals;

class LoadingOverlayTest : public testing::VirtualTimeTest {
protected:
    Window window;
    LoadingOverlayTest() { window.resize(390, 844); }

    int overlays() const
    {
        int count = 0;
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            count += viewTag(*child) == LoadingOverlay::overlayTag ? 1 : 0;
        return count;
    }
};

TEST_F(LoadingOverlayTest, ShowTwiceAddsOneOverlayAndHideRemovesIt)
{
    window.show();
    LoadingOverlay::show();
    EXPECT_EQ(overlays(), 0) << "the work hops to the main queue";
    queue.runUntilIdle();
    ASSERT_EQ(overlays(), 1);
    LoadingOverlay::show();
    queue.runUntilIdle();
    EXPECT_EQ(overlays(), 1);

    QWidget* overlay = viewWithTag(window, LoadingOverlay::overlayTag);
    EXPECT_EQ(overlay->geometry(), window.rect());
    auto* indicator
        = qobject_cast<ActivityIndicatorView*>(viewWithTag(*overlay, LoadingOverlay::indicatorTag));
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->size(), QSize(100, 100));
    EXPECT_EQ(indicator->geometry().center(), window.rect().center());
    const int spoke = indicator->leadingSpoke();
    queue.advance(0.25s);
    EXPECT_NE(indicator->leadingSpoke(), spoke) << "the indicator spins";

    // The overlay dims what is beneath: a white window turns grey.
    window.setStyleSheet("background: white;");
    const QColor pixel = window.grab().toImage().pixelColor(5, 5);
    EXPECT_NEAR(pixel.red(), 127, 3);

    LoadingOverlay::hide();
    queue.runUntilIdle();
    EXPECT_EQ(overlays(), 0);
    LoadingOverlay::hide();
    queue.runUntilIdle();
    EXPECT_EQ(overlays(), 0);
}

TEST_F(LoadingOverlayTest, FollowsTheWindowSize)
{
    window.show();
    LoadingOverlay::show(window);
    window.resize(300, 500);
    QWidget* overlay = viewWithTag(window, LoadingOverlay::overlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 300, 500));
    LoadingOverlay::hide(window);
}

class ShimmerViewTest : public testing::VirtualTimeTest { };

TEST_F(ShimmerViewTest, SweepsWhileStartedAndVisibleAndStopsOnStop)
{
    QWidget host;
    host.resize(200, 40);
    auto* shimmer = new ShimmerView(&host);
    shimmer->setGeometry(host.rect());
    shimmer->hide();
    host.show();

    shimmer->start();
    EXPECT_TRUE(shimmer->isVisible()) << "start shows the placeholder";
    EXPECT_TRUE(shimmer->isShimmering());
    queue.advance(ShimmerView::sweepDuration / 4);
    EXPECT_NEAR(shimmer->phase(), 0.25, 0.02);
    queue.advance(ShimmerView::sweepDuration / 2);
    EXPECT_NEAR(shimmer->phase(), 0.75, 0.02);
    queue.advance(ShimmerView::sweepDuration / 2);
    EXPECT_NEAR(shimmer->phase(), 0.25, 0.02) << "the sweep repeats";

    // The band is lighter than the rest of the block.
    const QImage image = shimmer->grab().toImage();
    const int bandX = static_cast<int>(-80 + shimmer->phase() * (200 + 160));
    EXPECT_NE(image.pixelColor(std::clamp(bandX, 0, 199), 20), image.pixelColor(199, 20));

    shimmer->hide();
    EXPECT_FALSE(shimmer->isClockRunning()) << "no frames while hidden";
    const double hiddenPhase = shimmer->phase();
    queue.advance(0.5s);
    EXPECT_EQ(shimmer->phase(), hiddenPhase);
    shimmer->show();
    EXPECT_TRUE(shimmer->isClockRunning());

    shimmer->stop();
    EXPECT_FALSE(shimmer->isShimmering());
    EXPECT_FALSE(shimmer->isClockRunning());
    queue.advance(1s);
    EXPECT_EQ(shimmer->phase(), 0.0);
    EXPECT_EQ(queue.pendingCount(), 0u) << "a stopped shimmer schedules no more frames";
}

TEST_F(ShimmerViewTest, StartedOutOfSightRunsNoClockUntilShown)
{
    QWidget host;
    host.resize(200, 40);
    auto* shimmer = new ShimmerView(&host);
    shimmer->setGeometry(host.rect());
    shimmer->start();
    EXPECT_TRUE(shimmer->isShimmering());
    EXPECT_FALSE(shimmer->isClockRunning());
    EXPECT_EQ(queue.pendingCount(), 0u) << "no frames scheduled for a view nobody sees";
    host.show();
    EXPECT_TRUE(shimmer->isClockRunning());
    queue.advance(ShimmerView::sweepDuration / 2);
    EXPECT_NEAR(shimmer->phase(), 0.5, 0.02);
}

// The block and its band drawn from cached pixmaps look as the shape filled with the colour and
// then with the gradient does, corners included, wherever the band is and after a resize.
TEST_F(ShimmerViewTest, CachedDrawingMatchesTheShapeFilledDirectly)
{
    auto reference = [](const ShimmerView& view) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(view.rect()), view.cornerRadius(), view.cornerRadius());
        painter.fillPath(shape, view.baseColor());
        const double band = std::max(40.0, view.width() * 0.4);
        const double centre = std::round(-band + view.phase() * (view.width() + 2 * band));
        QLinearGradient gradient(centre - band / 2, 0, centre + band / 2, 0);
        QColor clear = view.highlightColor();
        clear.setAlpha(0);
        gradient.setColorAt(0.0, clear);
        gradient.setColorAt(0.5, view.highlightColor());
        gradient.setColorAt(1.0, clear);
        painter.fillPath(shape, gradient);
        return image;
    };
    auto render = [](ShimmerView& view) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    auto largestDifference = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            }
        }
        return largest;
    };
    QWidget host;
    host.resize(300, 60);
    auto* shimmer = new ShimmerView(&host);
    shimmer->setGeometry(0, 0, 200, 40);
    shimmer->setCornerRadius(12);
    shimmer->setBaseColor(QColor(0, 0, 0, 60));
    shimmer->setHighlightColor(QColor(255, 255, 255, 200));
    host.show();
    EXPECT_LE(largestDifference(render(*shimmer), reference(*shimmer)), 2) << "stopped";
    shimmer->start();
    // Band off the left edge, over the left corners, in the middle, over the right corners.
    for (double fraction : { 0.05, 0.25, 0.5, 0.7, 0.9 }) {
        queue.advance(ShimmerView::sweepDuration * fraction - ShimmerView::sweepDuration * shimmer->phase());
        EXPECT_LE(largestDifference(render(*shimmer), reference(*shimmer)), 2)
            << "phase " << shimmer->phase();
    }
    shimmer->setGeometry(0, 0, 280, 56);
    shimmer->setBaseColor(QColor(255, 0, 0, 90));
    EXPECT_LE(largestDifference(render(*shimmer), reference(*shimmer)), 2) << "resized and recoloured";
}

} // namespace
} // namespace lumetta
