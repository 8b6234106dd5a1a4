// How lumetta-osk looks in a real Wayland session: light or dark from the session's desktop
// portal (a stand-in portal on the session's bus), and buffers that follow the output's scale.
// What the compositor shows is read back with grim; the fixture is OskEndToEndFixture.h.
#include "osk/tests/OskEndToEndFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace lumetta::osk::testing {
namespace {

class OskLookEndToEnd : public OskEndToEnd {
protected:
    void TearDown() override
    {
        if (HasFailure() && session)
            std::printf("--- portal log\n%s\n", qPrintable(session->log("portal.log")));
        OskEndToEnd::TearDown();
    }

    // The stand-in portal, answering `scheme` (or never, when silent), once it holds its name.
    QProcess* startPortal(int scheme, bool silent = false)
    {
        QStringList arguments { environment("LUMETTA_OSK_TEST_DIR") + "/fake_portal.py",
            QString::number(scheme) };
        if (silent)
            arguments << QStringLiteral("--silent");
        QProcess* portal = session->startClient(
            QStringLiteral("/usr/bin/python3"), arguments, {}, QStringLiteral("portal.log"));
        const bool ready = spinUntil([&] { return session->log("portal.log").contains("ready"); }, 10000);
        EXPECT_TRUE(ready) << session->log("portal.log").toStdString();
        return portal;
    }

    // A screenshot of the whole output, in its pixels.
    QImage screenshot()
    {
        const QString file = session->dir() + "/shot.png";
        QFile::remove(file);
        QProcess* grim
            = session->startClient(QStringLiteral("grim"), { file }, {}, QStringLiteral("grim.log"));
        const bool taken = grim->waitForFinished(10000) && grim->exitCode() == 0;
        session->stopClient(grim);
        return taken ? QImage(file) : QImage();
    }

    // The average brightness (0-255) of the keyboard as the compositor shows it: the bottom rows
    // of a screenshot of the output, as tall as the keyboard reports itself.
    std::optional<double> keyboardBrightness()
    {
        const int height = report() ? report()->value("height").toInt() : 0;
        const QImage shot = screenshot();
        if (height <= 0 || shot.isNull())
            return std::nullopt;
        const int top = shot.height() - height * shot.height() / session->outputSize().height();
        double sum = 0;
        int count = 0;
        for (int y = top; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) {
                sum += qGray(shot.pixel(x, y));
                ++count;
            }
        }
        return count > 0 ? std::optional(sum / count) : std::nullopt;
    }

    bool drawnDark() { return keyboardBrightness().value_or(255) < 110; }
    bool drawnLight() { return keyboardBrightness().value_or(0) > 160; }

    // The device home's appearance, as the companion application stores it.
    void setDeviceAppearance(const char* appearance)
    {
        const QString device = session->dir() + "/device";
        QDir().mkpath(device);
        QFile state(device + "/system.json");
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(QStringLiteral(R"({"appearance": "%1"})").arg(QLatin1String(appearance)).toUtf8());
        state.close();
        // The keyboard (the session's user) writes its own files there too.
        QFile::setPermissions(device,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    }

    // swaymsg in the session, with the compositor's IPC socket.
    bool swaymsg(const QStringList& arguments)
    {
        const QStringList sockets
            = QDir(session->dir() + "/xdg").entryList({ QStringLiteral("sway-ipc.*.sock") }, QDir::System);
        if (sockets.isEmpty())
            return false;
        QProcess* message = session->startClient(QStringLiteral("swaymsg"), arguments,
            { "SWAYSOCK=" + session->dir() + "/xdg/" + sockets.front() }, QStringLiteral("swaymsg.log"));
        const bool done = message->waitForFinished(10000) && message->exitCode() == 0;
        session->stopClient(message);
        return done;
    }

    int reported(const char* field) const { return report() ? report()->value(field).toInt() : -1; }
};

TEST_F(OskLookEndToEnd, FollowsTheSessionsColourSchemeFromTheDesktopPortal)
{
    // The device home says light: the session's portal, which says dark, wins.
    setDeviceAppearance("light");
    QProcess* portal = startPortal(1);
    ASSERT_TRUE(startWithEntry());
    settle();
    EXPECT_TRUE(spinUntil([&] { return drawnDark(); }, 10000))
        << "brightness " << keyboardBrightness().value_or(-1);
    // The session turns light while the keyboard is shown.
    portal->write("2\n");
    EXPECT_TRUE(spinUntil([&] { return drawnLight(); }, 10000))
        << "brightness " << keyboardBrightness().value_or(-1);
    // "No preference": the device home decides again.
    setDeviceAppearance("dark");
    portal->write("0\n");
    EXPECT_TRUE(spinUntil([&] { return drawnDark(); }, 10000))
        << "brightness " << keyboardBrightness().value_or(-1);
    // The keyboard made again in the new style still types into the field.
    ASSERT_TRUE(type("ok"));
}

TEST_F(OskLookEndToEnd, ReadsAPortalThatStartsLaterAndFallsBackWhenItGoes)
{
    setDeviceAppearance("light");
    ASSERT_TRUE(startWithEntry());
    settle();
    EXPECT_TRUE(spinUntil([&] { return drawnLight(); }, 10000))
        << "brightness " << keyboardBrightness().value_or(-1);
    QProcess* portal = startPortal(1);
    EXPECT_TRUE(spinUntil([&] { return drawnDark(); }, 10000))
        << "brightness " << keyboardBrightness().value_or(-1);
    session->stopClient(portal);
    EXPECT_TRUE(spinUntil([&] { return drawnLight(); }, 10000))
        << "brightness " << keyboardBrightness().value_or(-1);
}

TEST_F(OskLookEndToEnd, KeepsTheDeviceAppearanceWhenThePortalNeverAnswers)
{
    setDeviceAppearance("dark");
    startPortal(2, true);
    ASSERT_TRUE(startWithEntry());
    // It asked, got no answer, and came up all the same in the device home's appearance.
    EXPECT_TRUE(spinUntil([&] { return session->log("portal.log").contains("held Read"); }, 5000));
    settle();
    EXPECT_TRUE(spinUntil([&] { return drawnDark(); }, 10000))
        << "brightness " << keyboardBrightness().value_or(-1);
    ASSERT_TRUE(type("ok"));
    EXPECT_TRUE(drawnDark());
}

TEST_F(OskLookEndToEnd, BuffersFollowTheOutputScaleWhileShown)
{
    ASSERT_TRUE(startWithEntry());
    settle();
    const int width = session->outputSize().width();
    ASSERT_EQ(reported("width"), width);
    EXPECT_EQ(reported("bufferWidth"), width);
    EXPECT_EQ(reported("bufferHeight"), reported("height"));

    ASSERT_TRUE(swaymsg({ "output", "HEADLESS-1", "scale", "2" }))
        << session->log("swaymsg.log").toStdString();
    // Half as wide in logical pixels, drawn at twice the pixels.
    EXPECT_TRUE(spinUntil(
        [&] {
            return reported("width") == width / 2 && reported("bufferWidth") == width
                && reported("bufferHeight") == 2 * reported("height");
        },
        10000))
        << keys->raw().left(200).toStdString();

    // Icons as sharp as the text: in the middle of the shift key (its arrow) some 2x2 blocks of
    // pixels differ inside, where an icon drawn at scale 1 and enlarged has only uniform blocks.
    {
        settle();
        const QImage shot = screenshot();
        const auto shift = keys->find(QStringLiteral("shift"));
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shift.has_value());
        // find() places keys on an output 1280 tall; it is 640 (logical) at scale 2.
        const int logicalHeight = session->outputSize().height() / 2;
        const QRect key(2 * shift->x(), 2 * (shift->y() - (session->outputSize().height() - logicalHeight)),
            2 * shift->width(), 2 * shift->height());
        const QRect middle(
            key.x() + key.width() / 4, key.y() + key.height() / 4, key.width() / 2, key.height() / 2);
        int uneven = 0;
        for (int y = middle.top() & ~1; y + 1 <= middle.bottom(); y += 2) {
            for (int x = middle.left() & ~1; x + 1 <= middle.right(); x += 2) {
                const QRgb corner = shot.pixel(x, y);
                uneven += shot.pixel(x + 1, y) != corner || shot.pixel(x, y + 1) != corner
                    || shot.pixel(x + 1, y + 1) != corner;
            }
        }
        EXPECT_GT(uneven, 5) << "the shift icon looks enlarged from scale 1";
    }

    // Once drawn at 2, nothing at 1 until asked (sway re-enters the field as it reconfigures the
    // output: a keyboard shown again must start at the output's scale of now).
    settle();
    const QString atTwo = session->log("osk.log");
    const qsizetype firstAtTwo = atTwo.indexOf(QStringLiteral(" scale 2 "));
    ASSERT_GE(firstAtTwo, 0);
    EXPECT_FALSE(atTwo.mid(firstAtTwo).contains(QStringLiteral(" scale 1 ")))
        << atTwo.mid(firstAtTwo).toStdString();

    ASSERT_TRUE(swaymsg({ "output", "HEADLESS-1", "scale", "1" }));
    EXPECT_TRUE(spinUntil(
        [&] {
            return reported("width") == width && reported("bufferWidth") == width
                && reported("bufferHeight") == reported("height");
        },
        10000))
        << keys->raw().left(200).toStdString();

    // Every frame attached a buffer of its surface's size at the scale committed with it.
    const QRegularExpression frame(QStringLiteral(R"(frame (\d+)x(\d+) scale (\d) buffer (\d+)x(\d+))"));
    int frames = 0;
    int scaled = 0;
    for (const auto& match : frame.globalMatch(session->log("osk.log"))) {
        const int scale = match.captured(3).toInt();
        EXPECT_EQ(match.captured(4).toInt(), match.captured(1).toInt() * scale)
            << match.captured().toStdString();
        EXPECT_EQ(match.captured(5).toInt(), match.captured(2).toInt() * scale)
            << match.captured().toStdString();
        ++frames;
        scaled += scale == 2;
    }
    EXPECT_GT(scaled, 0);
    EXPECT_GT(frames, scaled);
    // Still typing at the scale it came back to.
    ASSERT_TRUE(type("ok"));
}

} // namespace
} // namespace lumetta::osk::testing
