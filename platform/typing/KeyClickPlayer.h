#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace lumetta {

// 16-bit PCM audio read from a WAV file: its rate, channels and interleaved little-endian samples.
struct PcmClip {
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
    QByteArray samples;
};

// The clip in a RIFF/WAVE file of 16-bit PCM, or nullopt for any other or a damaged file.
std::optional<PcmClip> readPcmWav(const QByteArray& file);

// The key click, played through the sound server's simple playback API (PulseAudio or PipeWire's
// server for it) at half volume. Nothing is loaded until the first click: libpulse-simple is
// opened then (dlopen) and the connection kept for the next clicks, so a keyboard with sounds off,
// or not yet typed on, never loads an audio stack (Qt Multimedia with PulseAudio and its codecs
// were 1.5 MiB of every process that showed the keyboard, bench/README.md). Main thread; a click
// is queued in the server's buffer, never waited for.
class KeyClickPlayer {
public:
    explicit KeyClickPlayer(QString wavFile = QStringLiteral(":/lumetta/typing/keyclick.wav"));
    ~KeyClickPlayer();
    KeyClickPlayer(const KeyClickPlayer&) = delete;
    KeyClickPlayer& operator=(const KeyClickPlayer&) = delete;

    // Plays the click; false when it cannot be played (no sound server, no libpulse-simple, an
    // unreadable clip). Whether it can is decided once, at the first call.
    bool play();

private:
    struct Output;

    QString wavFile_;
    std::unique_ptr<Output> output_;
    bool opened_ = false;
};

} // namespace lumetta
