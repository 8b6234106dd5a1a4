/*
 * Plays a key click from a 16-bit PCM WAV file through PulseAudio's simple API, which is loaded
 * with dlopen so the program runs without it. readPcmWav parses the file. On its first call only,
 * play() reads the file and opens the stream, keeping both in an Output. Each call then writes the
 * whole clip.
 */
#include "platform/typing/KeyClickPlayer.h"

#include <QFile>
#include <QtEndian>
#include <dlfcn.h>
#include <pulse/simple.h>

namespace lumetta {
namespace {

// There is no bounds check: callers must keep at + sizeof(T) within the array.
template <class T> T little(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

} // namespace

std::optional<PcmClip> readPcmWav(const QByteArray& file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<PcmClip> clip;
    qsizetype at = 12;
    // Walks the chunks after the 12-byte RIFF header; a chunk whose declared size runs past the
    // end fails the whole parse.
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = little<quint32>(file, at + 4);
        const qsizetype body = at + 8;
        if (size > file.size() - body)
            return std::nullopt;
        if (id == "fmt ") {
            const auto format = little<quint16>(file, body);
            const auto channels = little<quint16>(file, body + 2);
            const auto bits = little<quint16>(file, body + 14);
            // Only uncompressed PCM (format 1) with 16 bits and 1 to 8 channels is accepted.
            if (size < 16 || format != 1 || bits != 16 || channels == 0 || channels > 8)
                return std::nullopt;
            clip = PcmClip { little<quint32>(file, body + 4), std::uint8_t(channels), {} };
        } else if (id == "data") {
            // The data chunk must come after fmt and hold whole frames; e.g. stereo needs a
            // multiple of 4 bytes.
            if (!clip || size % (2 * clip->channels) != 0)
                return std::nullopt;
            clip->samples = file.mid(body, size);
            return clip;
        }
        // E.g. a 17-byte chunk at offset 12 puts the next chunk at 12 + 8 + 17 + 1 = 38.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

struct KeyClickPlayer::Output {
    void* library = nullptr;
    pa_simple* stream = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_free) free = nullptr;
    QByteArray samples;

    // The stream is freed through the library's own function before the library is closed.
    ~Output()
    {
        if (stream != nullptr)
            free(stream);
        if (library != nullptr)
            dlclose(library);
    }
};

KeyClickPlayer::KeyClickPlayer(QString wavFile)
    : wavFile_(std::move(wavFile))
{
}

KeyClickPlayer::~KeyClickPlayer() = default;

bool KeyClickPlayer::play()
{
    if (!opened_) {
        // Set first, so a failed load is never retried: every later call returns false.
        opened_ = true;
        QFile file(wavFile_);
        std::optional<PcmClip> clip;
        if (file.open(QIODevice::ReadOnly))
            clip = readPcmWav(file.readAll());
        auto output = std::make_unique<Output>();
        if (clip)
            output->library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        // The library is opened only when a clip was read, so clip holds a value inside this
        // block.
        if (output->library != nullptr) {
            auto* connect
                = reinterpret_cast<decltype(&pa_simple_new)>(dlsym(output->library, "pa_simple_new"));
            output->write
                = reinterpret_cast<decltype(&pa_simple_write)>(dlsym(output->library, "pa_simple_write"));
            output->free
                = reinterpret_cast<decltype(&pa_simple_free)>(dlsym(output->library, "pa_simple_free"));
            // Half volume, in the samples themselves.
            for (qsizetype i = 0; i + 1 < clip->samples.size(); i += 2)
                qToLittleEndian<qint16>(
                    qint16(little<qint16>(clip->samples, i) / 2), clip->samples.data() + i);
            const pa_sample_spec sampleFormat { PA_SAMPLE_S16LE, clip->rate, clip->channels };
            // A click starts playing as soon as it is in the buffer: it is all the pre-buffering.
            const auto all = std::uint32_t(clip->samples.size());
            // Fields of -1 leave the server's default.
            const pa_buffer_attr buffer { std::uint32_t(-1), std::uint32_t(-1), all, std::uint32_t(-1),
                std::uint32_t(-1) };
            if (connect != nullptr && output->write != nullptr && output->free != nullptr)
                output->stream = connect(nullptr, "Lumetta keyboard", PA_STREAM_PLAYBACK, nullptr,
                    "key click", &sampleFormat, nullptr, &buffer, nullptr);
            output->samples = std::move(clip->samples);
        }
        // Without an open stream, the Output is destroyed here, which closes the library.
        if (output->stream != nullptr)
            output_ = std::move(output);
    }
    if (!output_)
        return false;
    // True only when the write of the whole clip returns 0.
    return output_->write(
               output_->stream, output_->samples.constData(), std::size_t(output_->samples.size()), nullptr)
        == 0;
}

} // namespace lumetta
