#include "keyboard/icons/QtImageDecoding.h"

#include "keyboard/icons/ImageCache.h"
#include "keyboard/icons/ImageLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace lumetta {
namespace {

ImagePtr fromQImage(const QImage& decoded)
{
    if (decoded.isNull())
        return nullptr;
    const QImage bitmap = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto image = std::make_shared<Image>();
    image->width = bitmap.width();
    image->height = bitmap.height();
    image->bytesPerRow = static_cast<int>(bitmap.bytesPerLine());
    image->format = Image::PixelFormat::argb32Premultiplied;
    image->pixels.resize(static_cast<std::size_t>(bitmap.sizeInBytes()));
    std::memcpy(image->pixels.data(), bitmap.constBits(), image->pixels.size());
    return image;
}

bool looksLikeSvg(std::string_view bytes)
{
    const auto head = bytes.substr(0, 4096);
    return head.find("<svg") != std::string_view::npos;
}

ImagePtr renderSvg(const QByteArray& data)
{
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return nullptr;
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty())
        size = QSizeF(svgIconSide, svgIconSide);
    size.scale(svgIconSide, svgIconSide, Qt::KeepAspectRatio);
    const QSize pixels(std::max(1, static_cast<int>(std::lround(size.width()))),
        std::max(1, static_cast<int>(std::lround(size.height()))));

    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return nullptr;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    renderer.render(&painter);
    painter.end();
    return fromQImage(bitmap);
}

// Draws SVG documents on one thread of its own, for every caller. Qt keeps its font engines and
// FreeType faces per thread: an icon with text drawn on each of the loader's workers opened, and
// mapped whole, its font once per worker (DejaVu Sans Bold six times, 1.7 MiB resident with the
// panel open; bench/README.md, bench_osk). Never destroyed: the thread waits for work until the
// process ends, like the loader that calls it.
class SvgThread {
public:
    static SvgThread& shared()
    {
        static SvgThread* const thread = new SvgThread();
        return *thread;
    }

    ImagePtr render(const QByteArray& data)
    {
        std::packaged_task<ImagePtr()> task([&data] { return renderSvg(data); });
        auto rendered = task.get_future();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        return rendered.get();
    }

private:
    SvgThread()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        for (;;) {
            std::packaged_task<ImagePtr()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<ImagePtr()>> tasks_;
};

} // namespace

ImagePtr decodeImageData(std::string_view bytes)
{
    if (bytes.empty())
        return nullptr;
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (looksLikeSvg(bytes))
        return SvgThread::shared().render(data);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(maxRasterMegabytes);
    return fromQImage(reader.read());
}

QImage toQImage(const ImagePtr& image)
{
    if (!image || !image->hasBitmap())
        return {};
    const auto format = image->format == Image::PixelFormat::xrgb32 ? QImage::Format_RGB32
                                                                    : QImage::Format_ARGB32_Premultiplied;
    // The QImage keeps its own reference to the pixels; the cleanup drops it.
    auto* keeper = new ImagePtr(image);
    return QImage(
        image->pixels.data(), image->width, image->height, image->bytesPerRow, format,
        [](void* info) { delete static_cast<ImagePtr*>(info); }, keeper);
}

ImageLoader& ImageLoader::shared()
{
    // Never destroyed: loads may still be running when the process exits.
    static ImageLoader* loader = new ImageLoader(
        std::make_shared<ImageCache>(ImageCache::Config::defaultConfig()), &decodeImageData);
    return *loader;
}

} // namespace lumetta
