/*
 * Tests the icon cache in three layers: the evicting memory cache alone (least-recently-used
 * eviction by count and by total cost, cost bookkeeping on replace and remove), the free functions
 * that redraw and cost an image, and ImageCache with its two caches, including lookups that fall
 * back to a redrawn copy, null inserts, the subscript entry and a four-thread stress run.
 */
#include "keyboard/icons/EvictingMemoryCache.h"
#include "keyboard/icons/ImageCache.h"
#include "keyboard/icons/tests/TestImages.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace lumetta {
namespace {

using testing::makeImage;

// ---- the evicting memory cache ----

TEST(EvictingMemoryCacheTest, CountLimitEvictsTheLeastRecentlyUsed)
{
    // Arguments are count limit then cost limit; with cost limit 0 only the two-entry count cap
    // evicts.
    EvictingMemoryCache cache(2, 0);
    const auto a = makeImage(1, 1), b = makeImage(1, 1), c = makeImage(1, 1);
    cache.setObject(a, "a", 1);
    cache.setObject(b, "b", 1);
    EXPECT_EQ(cache.object("a"), a); // "b" is now the least recently used
    cache.setObject(c, "c", 1);

    EXPECT_EQ(cache.object("a"), a);
    EXPECT_EQ(cache.object("b"), nullptr);
    EXPECT_EQ(cache.object("c"), c);
    EXPECT_EQ(cache.count(), 2u);
}

TEST(EvictingMemoryCacheTest, CostLimitEvictsUntilTheTotalFits)
{
    EvictingMemoryCache cache(0, 100);
    cache.setObject(makeImage(1, 1), "a", 40);
    cache.setObject(makeImage(1, 1), "b", 40);
    cache.setObject(makeImage(1, 1), "c", 10);
    EXPECT_EQ(cache.totalCost(), 90u);

    cache.setObject(makeImage(1, 1), "d", 50); // 140: "a" goes, then 100 fits
    EXPECT_EQ(cache.object("a"), nullptr);
    EXPECT_NE(cache.object("b"), nullptr);
    EXPECT_EQ(cache.totalCost(), 100u);

    cache.setObject(makeImage(1, 1), "huge", 101); // over the limit alone: nothing is left
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(EvictingMemoryCacheTest, ReplacingAndRemovingKeepTheTotalCostRight)
{
    EvictingMemoryCache cache(0, 0);
    const auto second = makeImage(2, 2);
    cache.setObject(makeImage(1, 1), "a", 30);
    cache.setObject(second, "a", 5);
    cache.setObject(makeImage(1, 1), "b", 7);
    EXPECT_EQ(cache.object("a"), second);
    // Replacing "a" swaps its cost of 30 for 5, so the total is 5 + 7 = 12, not 42.
    EXPECT_EQ(cache.totalCost(), 12u);

    cache.removeObject("a");
    cache.removeObject("missing");
    // Removing a key that is absent leaves the total at 7.
    EXPECT_EQ(cache.totalCost(), 7u);
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
    EXPECT_EQ(cache.object("b"), nullptr);
}

// ---- redrawing and cost ----

TEST(DecodedImageTest, RedrawsIntoOpaquePixelsKeepingTheRowLayout)
{
    const auto image = makeImage(3, 2, 10, 20, 30, 128, /*padding*/ 4);
    const auto decoded = decodedImage(image);

    ASSERT_NE(decoded, image);
    EXPECT_EQ(decoded->format, Image::PixelFormat::xrgb32);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    // Three 4-byte pixels plus 4 bytes of padding give 16-byte rows; the redraw keeps that row
    // length.
    EXPECT_EQ(decoded->bytesPerRow, 16);
    ASSERT_EQ(decoded->pixels.size(), 32u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const auto* pixel = decoded->pixels.data() + y * 16 + x * 4;
            // The first three bytes come back as stored and the fourth, 128 in the source, becomes
            // 255, since premultiplied colours drawn over black stay the same.
            EXPECT_EQ((std::vector<int> { pixel[0], pixel[1], pixel[2], pixel[3] }),
                (std::vector<int> { 10, 20, 30, 255 }))
                << x << "," << y;
        }
    }
    // 16 bytes per row x 2 rows.
    EXPECT_EQ(imageCost(*decoded), 32u);
}

TEST(DecodedImageTest, ImagesThatCannotBeRedrawnComeBackThemselves)
{
    auto shortRows = std::make_shared<Image>(*makeImage(4, 2));
    // Four 4-byte pixels need 16 bytes a row, so 12-byte rows cannot be redrawn.
    shortRows->bytesPerRow = 12;
    auto truncated = std::make_shared<Image>(*makeImage(4, 2));
    // 20 bytes is fewer than bytesPerRow x height, so the bitmap counts as truncated.
    truncated->pixels.resize(20);
    const ImagePtr cases[] = { std::make_shared<Image>(), shortRows, truncated };
    for (const auto& image : cases)
        EXPECT_EQ(decodedImage(image), image);
    EXPECT_EQ(decodedImage(nullptr), nullptr);
    EXPECT_EQ(imageCost(Image {}), 0u);
}

// ---- the cache ----

TEST(ImageCacheTest, DefaultConfigIsHundredEntriesAndHundredMebibytes)
{
    EXPECT_EQ(ImageCache::Config::defaultConfig().countLimit, 100u);
    EXPECT_EQ(ImageCache::Config::defaultConfig().memoryLimit, 104'857'600u);
}

TEST(ImageCacheTest, LookupGivesTheImageAsInsertedWhileItsEntryLasts)
{
    ImageCache cache;
    const auto image = makeImage(4, 4, 1, 2, 3, 200);
    cache.insertImage(image, "https://x/a.png");
    EXPECT_EQ(cache.image("https://x/a.png"), image);
    EXPECT_EQ(cache.image("https://x/b.png"), nullptr);
}

TEST(ImageCacheTest, AfterTheInsertedImageIsEvictedLookupGivesTheRedrawnOne)
{
    // Room for one 4x4 image's cost: inserting "b" pushes "a" out of the cost-limited cache,
    // while the count-limited one still holds "a" redrawn.
    ImageCache cache({ 10, 64 });
    const auto a = makeImage(4, 4, 1, 2, 3, 200);
    cache.insertImage(a, "a");
    cache.insertImage(makeImage(4, 4), "b");

    // "a" has left the cost-limited cache (each redrawn 4x4 image costs 16 x 4 = 64, the whole
    // limit), so this lookup redraws from the count-limited one.
    const auto found = cache.image("a");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->format, Image::PixelFormat::xrgb32);
    EXPECT_EQ((std::vector<int> { found->pixels[0], found->pixels[1], found->pixels[2], found->pixels[3] }),
        (std::vector<int> { 1, 2, 3, 255 }));

    // Stored back: the next lookup answers from the cost-limited cache without redrawing again.
    const auto again = cache.image("a");
    EXPECT_EQ(again->format, Image::PixelFormat::xrgb32);
    EXPECT_EQ(cache.image("a"), again);
}

TEST(ImageCacheTest, LimitsEvictTheLeastRecentlyUsedUrl)
{
    ImageCache cache({ 2, 2 * 64 }); // two 4x4 images by count and by cost
    const auto b = makeImage(4, 4), c = makeImage(4, 4);
    cache.insertImage(makeImage(4, 4), "a");
    cache.insertImage(b, "b");
    cache.insertImage(c, "c");
    EXPECT_EQ(cache.image("a"), nullptr); // gone from both

    // A lookup refreshes "b" where lookups answer from, so "c" is the one that goes there next;
    // the count-limited cache, untouched by lookups, lets "b" go instead.
    ASSERT_EQ(cache.image("b"), b);
    cache.insertImage(makeImage(4, 4), "d");
    EXPECT_EQ(cache.image("b"), b);
    const auto redrawn = cache.image("c");
    ASSERT_NE(redrawn, nullptr);
    // "c" now survives only in the count-limited cache, so the answer is a new redrawn copy, not
    // the inserted pointer.
    EXPECT_NE(redrawn, c);
    EXPECT_EQ(redrawn->format, Image::PixelFormat::xrgb32);
}

TEST(ImageCacheTest, ImageWithoutBitmapIsCachedWithoutCost)
{
    // A cost limit of 1 byte: the image without a bitmap costs 0, so it still fits.
    ImageCache cache({ 10, 1 });
    const auto empty = std::make_shared<Image>();
    cache.insertImage(empty, "a");
    EXPECT_EQ(cache.image("a"), empty);
}

TEST(ImageCacheTest, AbsentInsertAndRemovalsForgetImages)
{
    ImageCache cache;
    for (const char* url : { "a", "b", "c" })
        cache.insertImage(makeImage(2, 2), url);

    // A null insert removes what "a" held, as ImageCacheType prescribes.
    cache.insertImage(nullptr, "a");
    cache.removeImage("b");
    EXPECT_EQ(cache.image("a"), nullptr);
    EXPECT_EQ(cache.image("b"), nullptr);
    EXPECT_NE(cache.image("c"), nullptr);

    cache.removeAllImages();
    EXPECT_EQ(cache.image("c"), nullptr);
}

TEST(ImageCacheTest, SubscriptReadsAndWritesThroughTheCache)
{
    ImageCache cache;
    ImageCacheType& type = cache;
    const auto image = makeImage(2, 2);
    type["u"] = image;
    EXPECT_EQ(cache.image("u"), image);
    EXPECT_EQ(static_cast<ImagePtr>(type["u"]), image);
    // Assigning null through the subscript goes to insertImage, which removes the entry.
    type["u"] = nullptr;
    EXPECT_EQ(static_cast<ImagePtr>(type["u"]), nullptr);
}

TEST(ImageCacheTest, ConcurrentInsertsLookupsAndRemovalsStayConsistent)
{
    // Small limits so eviction runs all the time; every image's width names its URL, so a
    // lookup that found another URL's image would show.
    ImageCache cache({ 8, 8 * 16 * 4 });
    constexpr int urls = 24;
    auto url = [](int i) { return "https://icons/" + std::to_string(i); };

    std::vector<std::thread> threads;
    std::atomic<int> wrong { 0 };
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 300; ++round) {
                // Thread t starts at URL 5t and steps by 7 modulo 24, so the threads hit
                // overlapping URLs in different orders.
                const int i = (round * 7 + t * 5) % urls;
                // Remainders 0 and 1 insert, 2 and 3 look up, 4 removes; only thread 0 ever clears
                // everything, since round % 50 == 4 forces round % 5 == 4, and case 4 then needs t
                // % 5 == 0.
                switch ((round + t) % 5) {
                case 0:
                case 1:
                    cache.insertImage(makeImage(i + 1, 4), url(i));
                    break;
                case 4:
                    if (round % 50 == 4)
                        cache.removeAllImages();
                    else
                        cache.removeImage(url(i));
                    break;
                default:
                    // A found image whose width is not i + 1 would mean one URL answered with
                    // another URL's image.
                    if (const auto found = cache.image(url(i)); found && found->width != i + 1)
                        ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);

    // Every URL is inserted again in order, so the later inserts evict the earlier ones in both
    // caches.
    for (int i = 0; i < urls; ++i)
        cache.insertImage(makeImage(i + 1, 4), url(i));
    int found = 0;
    for (int i = 0; i < urls; ++i) {
        if (const auto image = cache.image(url(i))) {
            EXPECT_EQ(image->width, i + 1);
            ++found;
        }
    }
    // The last insert, url(23), must remain: its redrawn cost 96 x 4 = 384 is under the 512-byte
    // limit.
    EXPECT_GE(found, 1);
    EXPECT_LE(found, 8 + 8); // what each of the two limited caches can keep
}

} // namespace
} // namespace lumetta
