/*
 * Creates one shared-memory buffer that the compositor and Qt both see, and frees it again.
 * create() sizes a memfd, maps it and wraps the mapping twice: as a wl_buffer for the compositor
 * and as a QImage for painting. It registers released(), so the compositor's release clears busy
 * and runs onRelease. The whole image starts stale, so the first frame that uses it draws
 * everything.
 */
#include "osk/wayland/ShmBuffer.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace lumetta::osk {

std::expected<std::unique_ptr<ShmBuffer>, std::string> ShmBuffer::create(wl_shm* shm, QSize size)
{
    if (size.isEmpty())
        return std::unexpected(std::string("empty buffer size"));
    // Four bytes per ARGB8888 pixel and unpadded rows: a 100×40 buffer has a stride of 400 and
    // takes 16000 bytes.
    const int stride = size.width() * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height());
    const int fd = memfd_create("lumetta-osk", MFD_CLOEXEC);
    if (fd < 0)
        return std::unexpected(std::string("memfd_create: ") + std::strerror(errno));
    if (ftruncate(fd, static_cast<off_t>(bytes)) < 0) {
        const std::string why = std::strerror(errno);
        close(fd);
        return std::unexpected("ftruncate: " + why);
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        const std::string why = std::strerror(errno);
        close(fd);
        return std::unexpected("mmap: " + why);
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    std::unique_ptr<ShmBuffer> self(new ShmBuffer);
    self->buffer_
        = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    // The wl_buffer keeps the shared memory alive on the compositor's side, so the pool and the
    // descriptor can go once it exists; the mapping stays until the destructor.
    close(fd);
    self->memory_ = memory;
    self->bytes_ = bytes;
    // ARGB8888 little-endian is Qt's ARGB32 premultiplied byte order.
    self->image_ = QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride,
        QImage::Format_ARGB32_Premultiplied);
    self->stale_ = QRegion(QRect(QPoint(), size));
    // Static, because libwayland keeps the listener's address for the buffer's whole life; the
    // buffer's own address is the data that released() casts back.
    static const wl_buffer_listener listener { &ShmBuffer::released };
    wl_buffer_add_listener(self->buffer_, &listener, self.get());
    return self;
}

ShmBuffer::~ShmBuffer()
{
    // The image points into the mapping, so it is dropped before the memory is unmapped.
    image_ = QImage();
    if (buffer_)
        wl_buffer_destroy(buffer_);
    if (memory_)
        munmap(memory_, bytes_);
}

void ShmBuffer::released(void* data, wl_buffer*)
{
    auto* self = static_cast<ShmBuffer*>(data);
    self->busy_ = false;
    if (self->onRelease)
        self->onRelease();
}

} // namespace lumetta::osk
