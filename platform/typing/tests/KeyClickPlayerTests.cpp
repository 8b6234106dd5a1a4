/*
 * Checks readPcmWav on RIFF/WAVE files built in memory from small little-endian helpers, covering
 * accepted 16-bit PCM and several malformed or unsupported layouts. It also checks that the click
 * shipped in the resources parses, and that KeyClickPlayer::play returns false when the sound
 * server or the file cannot be reached.
 */
#include "platform/typing/KeyClickPlayer.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lumetta {
namespace {

QByteArray le16(quint16 v)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

QByteArray le32(quint32 v)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

// A RIFF chunk is an id, a 32-bit body size and the body, plus one pad byte when the size is odd;
// "LIST" with "abc" records size 3 but takes 12 bytes.
QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray out = QByteArray(id) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        out += '\0';
    return out;
}

// The byte rate and block align follow from the other fields: 44100 Hz stereo 16-bit gives 176400
// and 4.
QByteArray fmt(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    return chunk("fmt ",
        le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8)
            + le16(channels * bits / 8) + le16(bits));
}

QByteArray wave(const QByteArray& chunks)
{
    // The RIFF size counts the four "WAVE" bytes plus all the chunks.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(KeyClickPlayerTest, ReadsSixteenBitPcmAndRejectsTheRest)
{
    // Eight bytes holding four 16-bit samples; -1000 is stored as its two's-complement bit
    // pattern.
    const QByteArray samples = le16(1000) + le16(quint16(-1000)) + le16(7) + le16(8);
    struct Case {
        const char* what;
        QByteArray file;
        std::optional<std::pair<quint32, int>> expected; // rate, channels
    };
    // "half a sample" leaves three data bytes, and "cut short" drops the file's last two bytes so
    // the data chunk claims more than is present.
    const Case cases[] = {
        { "mono", wave(fmt(1, 1, 22050, 16) + chunk("data", samples)), { { 22050, 1 } } },
        { "stereo after an odd-sized chunk",
            wave(fmt(1, 2, 44100, 16) + chunk("LIST", "abc") + chunk("data", samples)), { { 44100, 2 } } },
        { "8-bit", wave(fmt(1, 1, 22050, 8) + chunk("data", samples)), std::nullopt },
        { "float", wave(fmt(3, 1, 22050, 16) + chunk("data", samples)), std::nullopt },
        { "data before its format", wave(chunk("data", samples) + fmt(1, 1, 22050, 16)), std::nullopt },
        { "half a sample", wave(fmt(1, 1, 22050, 16) + chunk("data", samples.left(3))), std::nullopt },
        { "cut short", wave(fmt(1, 1, 22050, 16) + chunk("data", samples)).chopped(2), std::nullopt },
        { "not a wave", "RIFF\4\0\0\0AVI ", std::nullopt },
        { "empty", QByteArray(), std::nullopt },
    };
    for (const Case& c : cases) {
        const auto clip = readPcmWav(c.file);
        ASSERT_EQ(clip.has_value(), c.expected.has_value()) << c.what;
        if (clip) {
            EXPECT_EQ(clip->rate, c.expected->first) << c.what;
            EXPECT_EQ(clip->channels, c.expected->second) << c.what;
            EXPECT_EQ(clip->samples, samples) << c.what;
        }
    }
}

TEST(KeyClickPlayerTest, TheShippedClickIsReadable)
{
    QFile file(QStringLiteral(":/lumetta/typing/keyclick.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto clip = readPcmWav(file.readAll());
    ASSERT_TRUE(clip.has_value());
    EXPECT_GT(clip->samples.size(), 100);
}

// No sound server: the click is not played, and the next one does not try again.
TEST(KeyClickPlayerTest, WithoutASoundServerNothingPlays)
{
    // The PulseAudio client is pointed at a socket that does not exist, so connecting fails; the
    // variable is unset at the end so later tests are unaffected.
    qputenv("PULSE_SERVER", "unix:/nonexistent/lumetta-test-pulse");
    KeyClickPlayer player;
    EXPECT_FALSE(player.play());
    EXPECT_FALSE(player.play());
    KeyClickPlayer missing(QStringLiteral("/nonexistent/click.wav"));
    EXPECT_FALSE(missing.play());
    qunsetenv("PULSE_SERVER");
}

} // namespace
} // namespace lumetta
