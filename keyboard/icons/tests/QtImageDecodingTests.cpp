/*
 * Tests decodeImageData, which turns raster or SVG bytes into a premultiplied BGRA Image, and
 * toQImage and decodedImage, which turn Images back into QImages without copying the pixels. The
 * last test covers the process-wide ImageLoader::shared. encoded() produces real file bytes by
 * saving a QImage into a memory buffer, and filled() makes a solid-colour source. The cases cover
 * size, colour within JPEG loss, premultiplied alpha, SVG scaling, font sharing across threads and
 * rejection of bytes that are not an image.
 */
#include "keyboard/icons/ImageCache.h"
#include "keyboard/icons/ImageLoader.h"
#include "keyboard/icons/QtImageDecoding.h"
#include "platform/runtime/VirtualTimeQueue.h"
#include "testing/http/TestServer.h"

#include <QBuffer>
#include <QColor>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

// The helper returns a value, so it uses EXPECT; a failed save yields an empty string.
std::string encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes.toStdString();
}

QImage filled(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(QtImageDecodingTest, RasterFormatsDecodeAtTheirSize)
{
    const QImage source = filled(20, 10, QColor(200, 100, 50));
    for (const char* format : { "PNG", "JPEG", "BMP" }) {
        SCOPED_TRACE(format);
        const auto image = decodeImageData(encoded(source, format));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 20);
        EXPECT_EQ(image->height, 10);
        // Every raster format comes back in the one premultiplied ARGB32 format.
        EXPECT_EQ(image->format, Image::PixelFormat::argb32Premultiplied);
        // The buffer is exactly bytesPerRow times height, with no trailing bytes.
        ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(image->bytesPerRow * 10));
        // B, G, R, A in memory, within JPEG's loss.
        EXPECT_NEAR(image->pixels[0], 50, 6);
        EXPECT_NEAR(image->pixels[1], 100, 6);
        EXPECT_NEAR(image->pixels[2], 200, 6);
        EXPECT_EQ(image->pixels[3], 255);
    }
}

TEST(QtImageDecodingTest, TransparencyStaysPremultiplied)
{
    // Red at alpha 128 premultiplies to 255 × 128 / 255 = 128, allowing 1 for rounding.
    const auto image = decodeImageData(encoded(filled(2, 2, QColor(255, 0, 0, 128)), "PNG"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels[3], 128);
    EXPECT_NEAR(image->pixels[2], 128, 1);
}

TEST(QtImageDecodingTest, SvgRendersWithItsLongerSideAtIconSize)
{
    struct Case {
        const char* name;
        const char* svg;
        int width, height;
    };
    // In both cases the longer side becomes 64: 32x16 scales to 64x32, and a 100x200 view box
    // scales to 32x64.
    const Case cases[] = {
        { "width and height",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16">)"
            R"(<rect width="32" height="16" fill="#00ff00"/></svg>)",
            64, 32 },
        { "view box only, with a prolog",
            R"(<?xml version="1.0"?>)"
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 200">)"
            R"(<rect width="100" height="200" fill="#00ff00"/></svg>)",
            32, 64 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto image = decodeImageData(test.svg);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, test.width);
        EXPECT_EQ(image->height, test.height);
        // 4 bytes per pixel. The expected opaque green is B 0, G 255, R 0, A 255 in memory order.
        const auto* centre
            = image->pixels.data() + (test.height / 2) * image->bytesPerRow + (test.width / 2) * 4;
        EXPECT_EQ((std::vector<int> { centre[0], centre[1], centre[2], centre[3] }),
            (std::vector<int> { 0, 255, 0, 255 }));
    }
}

// The font files mapped into this process, one entry per mapping.
std::vector<std::string> mappedFonts()
{
    // The file is Linux-specific and lists one mapping per line, with the mapped file's path at
    // the end.
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> fonts;
    for (std::string line; std::getline(maps, line);) {
        if (line.ends_with(".ttf") || line.ends_with(".otf") || line.ends_with(".ttc"))
            fonts.push_back(line.substr(line.find('/')));
    }
    return fonts;
}

TEST(QtImageDecodingTest, SvgTextDecodedOnSeveralThreadsOpensItsFontOnce)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'>"
                            "<text x='4' y='30' font-family='DejaVu Sans, sans-serif' font-size='20' "
                            "font-weight='bold'>Aa</text></svg>";
    // The callers stay alive while the fonts are counted: what a thread opens lives as long as it.
    constexpr int callers = 3;
    // `decoded` reaches zero when every thread has drawn, and `counted` keeps the threads alive
    // until the maps have been read.
    std::latch decoded(callers);
    std::latch counted(1);
    std::atomic<int> images = 0;
    std::vector<std::jthread> threads;
    for (int i = 0; i < callers; ++i) {
        threads.emplace_back([&] {
            if (decodeImageData(svg))
                ++images;
            decoded.count_down();
            counted.wait();
        });
    }
    decoded.wait();
    const std::vector<std::string> fonts = mappedFonts();
    counted.count_down();
    EXPECT_EQ(images, callers);
    ASSERT_FALSE(fonts.empty()) << "the text was drawn without a font file";
    for (const std::string& font : fonts)
        EXPECT_EQ(std::ranges::count(fonts, font), 1) << font << " is mapped more than once";
}

TEST(QtImageDecodingTest, BytesThatAreNotAnImageGiveNull)
{
    const std::string png = encoded(filled(8, 8, Qt::blue), "PNG");
    QImage mono(4000, 3000, QImage::Format_Mono); // small as a PNG, 48 MB as 32-bit pixels
    mono.fill(0);
    const std::string hugePng = encoded(mono, "PNG");
    const std::string hugeBmp = encoded(mono, "BMP");
    // Oversized images, empty input, HTML, JSON, the first third of a PNG and unfinished SVG
    // markup.
    const std::string cases[] = {
        hugePng, hugeBmp, "",
        "<!DOCTYPE html><html><head><title>Not found</title></head><body>404</body></html>",
        R"({"result":false})", png.substr(0, png.size() / 3),
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect)", // cut short
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(decodeImageData(bytes), nullptr) << bytes.substr(0, 40);
}

TEST(QtImageDecodingTest, ToQImageSharesThePixelsInTheMatchingFormat)
{
    // A null pointer and a default Image both give a null QImage.
    EXPECT_TRUE(toQImage(nullptr).isNull());
    EXPECT_TRUE(toQImage(std::make_shared<Image>()).isNull());

    auto decoded = decodeImageData(encoded(filled(3, 2, QColor(10, 20, 30, 255)), "PNG"));
    ASSERT_NE(decoded, nullptr);
    const auto redrawn = decodedImage(decoded);
    struct Case {
        ImagePtr image;
        QImage::Format format;
    };
    for (const auto& test :
        { Case { decoded, QImage::Format_ARGB32_Premultiplied }, Case { redrawn, QImage::Format_RGB32 } }) {
        QImage image = toQImage(test.image);
        EXPECT_EQ(image.format(), test.format);
        EXPECT_EQ(image.size(), QSize(3, 2));
        // Same address: the QImage wraps the Image's pixels instead of copying them.
        EXPECT_EQ(image.constBits(), test.image->pixels.data());
        EXPECT_EQ(image.pixel(2, 1), qRgb(10, 20, 30));
    }

    // The QImage keeps the pixels alive after the last ImagePtr is gone.
    const auto* pixels = redrawn->pixels.data();
    QImage kept = toQImage(redrawn);
    decoded.reset();
    // redrawn is const, so resetting it needs the cast.
    const_cast<ImagePtr&>(redrawn).reset();
    // The QImage still points at the original pixels, which it keeps alive.
    EXPECT_EQ(kept.constBits(), pixels);
    EXPECT_EQ(kept.pixel(0, 0), qRgb(10, 20, 30));
}

TEST(QtImageDecodingTest, SharedLoaderFetchesAndDecodesOverTheSharedSession)
{
    VirtualTimeQueue queue;
    // Makes `queue` the main queue for this scope, so the sink's callbacks run inside runUntil.
    MainQueue::Installation installation(queue);
    testing::TestServer server;
    testing::Reply reply;
    reply.body = encoded(filled(5, 7, Qt::red), "PNG");
    reply.contentType = "image/png";
    // The shared session outlives the server; a kept-alive connection would hold its shutdown.
    reply.headers = { { "Connection", "close" } };
    server.respond("/icon.png", reply);

    ImageLoader& loader = ImageLoader::shared();
    // Every call returns the same instance.
    EXPECT_EQ(&loader, &ImageLoader::shared());
    ImagePtr received;
    bool finished = false;
    auto subscription = loader.load(server.url("/icon.png"))
                            .sink([&](const ImagePtr& image) { received = image; }, [&] { finished = true; });
    ASSERT_TRUE(queue.runUntil([&] { return finished; }));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(toQImage(received).size(), QSize(5, 7));
    EXPECT_EQ(loader.cache().image(server.url("/icon.png")), received);
}

} // namespace
} // namespace lumetta
