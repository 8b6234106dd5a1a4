#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <expected>
#include <functional>
#include <memory>
#include <string>

struct wl_shm;
struct wl_buffer;

namespace lumetta::osk {

// One wl_shm buffer in shared memory (a memfd), seen by Qt as a QImage in the compositor's
// ARGB8888 (premultiplied, little-endian) format. It is busy from attach() until the compositor
// releases it; onRelease runs then. Owns the buffer and its mapping. Main thread only.
class ShmBuffer {
public:
    // `size` in device pixels.
    static std::expected<std::unique_ptr<ShmBuffer>, std::string> create(wl_shm* shm, QSize size);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    QImage& image() { return image_; }
    QSize size() const { return image_.size(); }
    bool busy() const { return busy_; }
    // The compositor holds it from now until its release.
    void markAttached() { busy_ = true; }

    // What this buffer has not drawn yet of what changed (its contents lag the newest frame).
    QRegion& stale() { return stale_; }

    std::function<void()> onRelease;

private:
    ShmBuffer() = default;
    static void released(void* data, wl_buffer* buffer);

    wl_buffer* buffer_ = nullptr;
    void* memory_ = nullptr;
    std::size_t bytes_ = 0;
    QImage image_;
    QRegion stale_;
    bool busy_ = false;
};

} // namespace lumetta::osk
