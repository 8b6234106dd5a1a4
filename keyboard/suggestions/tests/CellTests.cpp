/*
 * Tests for the suggestion panel's cells and the list view they sit in: the shared placeholder
 * models, the suggestion row's highlight range, rich-text title and selection colours, conversion
 * of icon pixel buffers, the feature chip's icon loading and its cancellation on reuse, and
 * CollectionView's pooling, reuse and wheel scrolling. Row and chip tests build a cell on its own,
 * call configure with a model and read back the label, colours and accessible name. Chip tests
 * give the cell ScriptedServices' icon loader, so each load is recorded and the test delivers its
 * image or checks its cancellation by hand. The CollectionView tests use small local cell and
 * data-source types.
 */
#include "SuggestionFixture.h"
#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/icons/QtImageDecoding.h"
#include "keyboard/suggestions/CategoryContainerCell.h"
#include "keyboard/suggestions/CellSupport.h"
#include "keyboard/suggestions/SuggestionCategoryCell.h"
#include "keyboard/suggestions/SuggestionResultCell.h"
#include "platform/ui/ShimmerView.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

namespace lumetta::testing {
namespace {

using keyboard::DynamicColor;

TEST(SuggestionModelsTest, PlaceholdersAreSharedEmptyAndDistinct)
{
    EXPECT_EQ(&categoryPlaceholders(), &categoryPlaceholders());
    // Asserted, not expected, so that a wrong count stops the test before the loops count ids.
    ASSERT_EQ(categoryPlaceholders().size(), 8u);
    ASSERT_EQ(resultPlaceholders().size(), 7u);
    std::set<QUuid> ids;
    for (const auto& model : categoryPlaceholders()) {
        EXPECT_TRUE(model->isPlaceholder());
        EXPECT_FALSE(model->isSelected);
        ids.insert(model->id);
    }
    for (const auto& model : resultPlaceholders()) {
        EXPECT_TRUE(model->title.isEmpty() && model->match.isEmpty());
        ids.insert(model->id);
    }
    // 8 chip placeholders plus 7 row placeholders give 15 only when no id repeats in either list
    // or across them; a shared id would shrink the set.
    EXPECT_EQ(ids.size(), 15u);
}

TEST(SuggestionResultCellTest, HighlightsTheFirstMatchWithoutRegardToCase)
{
    struct Case {
        const char* title;
        const char* match;
        std::optional<std::pair<qsizetype, qsizetype>> range;
    };
    // Traced: "Hello World" finds "world" at 6 for 5 units; in "la LA la" case is ignored, so the
    // first "la" at 0 wins over "LA" at 3; an empty match returns early; a match longer than the
    // title, or absent, finds nothing.
    const Case cases[] {
        { "Hello World", "world", std::pair<qsizetype, qsizetype> { 6, 5 } },
        { "la LA la", "LA", std::pair<qsizetype, qsizetype> { 0, 2 } },
        { "Hello", "", std::nullopt },
        { "Hello", "bye", std::nullopt },
        { "Hi", "Hi there", std::nullopt },
    };
    // The title and match are streamed so that a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(SuggestionResultCell::highlightRange(c.title, c.match), c.range)
            << c.title << " / " << c.match;
}

// The label's text as (fragment text, bold, colour) runs.
std::vector<std::tuple<QString, bool, QColor>> runs(const QLabel& label)
{
    // The label's markup is parsed again so that the test checks what is shown, fragment by
    // fragment, rather than the markup string.
    QTextDocument document;
    document.setHtml(label.text());
    std::vector<std::tuple<QString, bool, QColor>> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A fragment with no foreground brush gets an invalid QColor, so text in the label's
            // own colour is told apart from the highlight.
            result.emplace_back(it.fragment().text(), format.fontWeight() >= QFont::Bold,
                format.foreground().style() == Qt::NoBrush ? QColor() : format.foreground().color());
        }
    }
    return result;
}

TEST(SuggestionResultCellTest, ShowsTheMatchBoldInTheHighlightColour)
{
    // The highlight colour is a shared static, so it is saved here, set to a known value and put
    // back at the end.
    const Rgba saved = DynamicColor::keyboardSuggestionTextHighlightedColor;
    DynamicColor::keyboardSuggestionTextHighlightedColor = Rgba { 1, 0, 0.5, 1 };
    SuggestionResultCell cell;
    // The title holds markup characters and a double space; the match "world" is found without
    // regard to case at 17 for 5 units, giving three runs: before, match, after.
    cell.configure(std::make_shared<SuggestionResultCellModel>("Say <b>hello</b> World  twice", "world"));
    const auto shown = runs(*cell.titleLabel());
    ASSERT_EQ(shown.size(), 3u);
    // The tags come through as literal text because the cell escapes the title before wrapping it
    // in markup.
    EXPECT_EQ(std::get<0>(shown[0]), "Say <b>hello</b> ") << "the title is text, not markup";
    EXPECT_FALSE(std::get<1>(shown[0]));
    EXPECT_EQ(std::get<0>(shown[1]), "World");
    EXPECT_TRUE(std::get<1>(shown[1]));
    EXPECT_EQ(
        std::get<2>(shown[1]).rgba(), toQColor(DynamicColor::keyboardSuggestionTextHighlightedColor).rgba());
    // Both spaces survive because the title block is laid out with white-space pre-wrap.
    EXPECT_EQ(std::get<0>(shown[2]), "  twice");

    // With no match the title goes out as one unstyled run.
    cell.configure(std::make_shared<SuggestionResultCellModel>("No match here", "absent"));
    const auto plain = runs(*cell.titleLabel());
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FALSE(std::get<1>(plain[0]));
    DynamicColor::keyboardSuggestionTextHighlightedColor = saved;
}

// configure reads isSelected each time it runs, so the test changes the shared model and
// configures again to see the new state.
TEST(SuggestionResultCellTest, SelectionShowsInBorderAndBackground)
{
    SuggestionResultCell cell;
    auto model = std::make_shared<SuggestionResultCellModel>("Hi", "Hi");
    cell.configure(model);
    // An unselected row's border is fully transparent rather than a colour.
    EXPECT_EQ(cell.borderColor().alpha(), 0);
    EXPECT_EQ(cell.backgroundColor(), toQColor(DynamicColor::keyboardCategoryBackgroundUnSelected));
    model->isSelected = true;
    cell.configure(model);
    EXPECT_EQ(cell.borderColor(), toQColor(DynamicColor::keyboardSuggestionSelectedBorder));
    EXPECT_EQ(cell.backgroundColor(), toQColor(DynamicColor::keyboardCategoryBackgroundSelected));
    EXPECT_EQ(cell.accessibleName(), "Hi");
}

// A 2×2 image of one colour with 12 bytes per row, 8 of pixels and 4 of padding, so 24 bytes; each
// pixel is stored blue, green, red, alpha.
ImagePtr solidImage(std::uint8_t b, std::uint8_t g, std::uint8_t r, Image::PixelFormat format)
{
    auto image = std::make_shared<Image>();
    image->width = 2;
    image->height = 2;
    image->bytesPerRow = 12; // padded rows
    image->format = format;
    image->pixels.assign(24, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // Rows start at y*12, not y*8, so the padding is skipped: pixel (1,1) begins at byte
            // 16.
            std::uint8_t* p = &image->pixels[std::size_t(y * 12 + x * 4)];
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = 255;
        }
    }
    return image;
}

TEST(IconImageTest, ConvertsBgraRowsWithPadding)
{
    for (auto format : { Image::PixelFormat::argb32Premultiplied, Image::PixelFormat::xrgb32 }) {
        // Blue 10, green 20, red 200 must come out as RGB (200, 20, 10) in both formats; alpha is
        // 255, so premultiplying changes nothing.
        const QImage image = toQImage(solidImage(10, 20, 200, format));
        ASSERT_EQ(image.size(), QSize(2, 2));
        EXPECT_EQ(image.pixelColor(1, 1), QColor(200, 20, 10));
    }
    // An image with no size, and one whose pixels are fewer than its rows need, both convert to a
    // null QImage.
    EXPECT_TRUE(toQImage(std::make_shared<Image>()).isNull());
    Image truncated = *solidImage(1, 2, 3, Image::PixelFormat::xrgb32);
    truncated.pixels.resize(10);
    EXPECT_TRUE(toQImage(std::make_shared<Image>(truncated)).isNull());
}

class ChipTest : public VirtualTimeTest {
protected:
    // The chip's loads go to the scripted services, which hold each one until the test delivers or
    // checks it.
    ChipTest() { cell.setIconLoader(scripted.services().loadIcon); }
    ScriptedServices scripted;
    SuggestionCategoryCell cell;
};

TEST_F(ChipTest, LoadsItsIconAndDropsItOnReuse)
{
    cell.configure(
        std::make_shared<SuggestionCategoryCellModel>("Formal", "formal", "https://icons.test/f.png"));
    ASSERT_EQ(scripted.iconLoads.size(), 1u);
    EXPECT_EQ(scripted.iconLoads[0]->url, "https://icons.test/f.png");
    // While a load is open the chip keeps a handle to cancel it.
    EXPECT_TRUE(cell.cancellable().has_value());
    // The third byte is red, so this image is pure red.
    scripted.iconLoads[0]->deliver(solidImage(0, 0, 255, Image::PixelFormat::xrgb32));
    ASSERT_FALSE(cell.imageView()->pixmap().isNull());
    EXPECT_EQ(cell.imageView()->pixmap().toImage().pixelColor(0, 0), QColor(255, 0, 0));

    // Reuse must cancel the open load, drop its handle and clear the icon, so a recycled chip
    // never shows the previous feature's picture.
    cell.prepareForReuse();
    EXPECT_TRUE(scripted.iconLoads[0]->cancelled);
    EXPECT_FALSE(cell.cancellable().has_value());
    EXPECT_TRUE(cell.imageView()->pixmap().isNull());
    cell.configure(
        std::make_shared<SuggestionCategoryCellModel>("Casual", "casual", "https://icons.test/c.png"));
    // The first load is delivered after the chip has moved on to another feature; the chip must
    // ignore it.
    scripted.iconLoads[0]->deliver(
        solidImage(0, 0, 255, Image::PixelFormat::xrgb32)); // late, for the old chip
    EXPECT_TRUE(cell.imageView()->pixmap().isNull());
    // The second load answers with no image, which leaves the icon empty.
    scripted.iconLoads[1]->deliver(nullptr);
    EXPECT_TRUE(cell.imageView()->pixmap().isNull()) << "no image clears the icon";
}

TEST_F(ChipTest, AnAddressThatIsNoUrlLoadsNothing)
{
    // Neither the empty address nor the one with spaces parses as a URL, so configure starts no
    // load; the list stays empty over both rounds.
    for (const char* address : { "", "http://exa mple.com/a b.png" }) {
        cell.configure(std::make_shared<SuggestionCategoryCellModel>("Formal", "formal", address));
        EXPECT_TRUE(scripted.iconLoads.empty()) << address;
    }
}

TEST_F(ChipTest, ShowsSelectionAndItsFeature)
{
    auto model = std::make_shared<SuggestionCategoryCellModel>("Formal", "formal", "");
    model->isSelected = true;
    cell.configure(model);
    // The label and accessible name show the model's second argument, not its first.
    EXPECT_EQ(cell.titleLabel()->text(), "formal");
    EXPECT_EQ(cell.accessibleName(), "formal");
    EXPECT_EQ(cell.borderColor(), toQColor(DynamicColor::keyboardCategorySelectedBorder));
    EXPECT_EQ(cell.backgroundColor(), toQColor(DynamicColor::keyboardCategoryBackgroundSelected));
    model->isSelected = false;
    cell.configure(model);
    EXPECT_EQ(cell.borderColor().alpha(), 0);
    EXPECT_EQ(cell.backgroundColor(), toQColor(DynamicColor::keyboardCategoryBackgroundUnSelected));
}

TEST_F(SuggestionPanelTest, AReloadReusesTheChipsAndCancelsTheirIconLoads)
{
    startAndShow("Hello world", { { "Hi world", "Hi" } });
    auto* strip = qobject_cast<CategoryContainerCell*>(panel->collectionView()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(strip);
    // The strip's chip count after the features arrive is 8, the placeholder count: the chips made
    // for the placeholders are reused rather than new ones made.
    const int chipsMade = strip->collectionView()->cellCount(SuggestionCategoryCell::reuseIdentifier);
    EXPECT_EQ(chipsMade, 8) << "the placeholders' chips carry on with the features";
    ASSERT_EQ(scripted.iconLoads.size(), 2u);

    // Pressing a chip reloads the panel; the pool's size staying the same means no chip is made,
    // and the panel still has one strip cell.
    press("casual"); // reloads the panel: the strip takes its chips from the pool again
    EXPECT_EQ(strip->collectionView()->cellCount(SuggestionCategoryCell::reuseIdentifier), chipsMade);
    EXPECT_EQ(panel->collectionView()->cellCount(CategoryContainerCell::reuseIdentifier), 1);
    ASSERT_EQ(scripted.iconLoads.size(), 4u);
    // The chips' reuse cancels the two loads started for the first features; the loads started
    // after the reload stay open.
    EXPECT_TRUE(scripted.iconLoads[0]->cancelled);
    EXPECT_TRUE(scripted.iconLoads[1]->cancelled);
    EXPECT_FALSE(scripted.iconLoads[2]->cancelled);

    // A late icon of the first load reaches no chip; the current one does.
    auto* chip = qobject_cast<SuggestionCategoryCell*>(strip->collectionView()->cellForItem({ 0, 0 }));
    ASSERT_TRUE(chip);
    // A late image from a cancelled load must not reach the chip, while the chip's current load
    // does.
    scripted.iconLoads[0]->deliver(solidImage(0, 0, 255, Image::PixelFormat::xrgb32));
    EXPECT_TRUE(chip->imageView()->pixmap().isNull());
    scripted.iconLoads[2]->deliver(solidImage(0, 0, 255, Image::PixelFormat::xrgb32));
    EXPECT_FALSE(chip->imageView()->pixmap().isNull());
}

TEST(CollectionViewTest, PreparesPooledCellsForReuseAndMakesNoMoreThanItShows)
{
    struct Cell : QWidget, ReusableCell {
        using QWidget::QWidget;
        void prepareForReuse() override { ++reused; }
        int reused = 0;
    };
    struct Source : CollectionViewDataSource {
        int count = 3;
        int numberOfItems(const CollectionView&, int) const override { return count; }
        QWidget* cellForItem(CollectionView& view, const IndexPath& indexPath) override
        {
            return view.dequeueReusableCell("cell", indexPath);
        }
        QSizeF sizeForItem(const CollectionView&, const IndexPath&) const override { return { 40, 10 }; }
    } source;
    // Three 40×10 items fit in a 100×100 view, so all three get cells on the first reload.
    CollectionView view;
    view.resize(100, 100);
    view.registerCell("cell", [](QWidget* parent) -> QWidget* { return new Cell(parent); });
    view.setDataSource(&source);
    view.reloadData();
    EXPECT_EQ(view.cellCount("cell"), 3);
    view.reloadData();
    EXPECT_EQ(view.cellCount("cell"), 3);
    int reused = 0;
    for (QWidget* cell : view.visibleCells())
        reused += static_cast<Cell*>(cell)->reused;
    // The second reload makes no cell and prepares each taken-back cell once, so the three counts
    // add up to 3.
    EXPECT_EQ(reused, 3);
    source.count = 1;
    view.reloadData();
    EXPECT_EQ(view.visibleCells().size(), 1u);
    // Shrinking to one item shows one cell but keeps all three in the pool; cells are not
    // destroyed.
    EXPECT_EQ(view.cellCount("cell"), 3);
    view.setDataSource(nullptr);
}

} // namespace
} // namespace lumetta::testing

namespace lumetta::testing {
namespace {

TEST(CollectionViewTest, TheWheelScrollsAlongTheScrollDirection)
{
    struct Source : CollectionViewDataSource {
        int numberOfItems(const CollectionView&, int) const override { return 20; }
        QWidget* cellForItem(CollectionView& view, const IndexPath& indexPath) override
        {
            return view.dequeueReusableCell("cell", indexPath);
        }
        QSizeF sizeForItem(const CollectionView&, const IndexPath&) const override { return { 80, 40 }; }
    } source;
    // Twenty 80×40 items overflow the 100×100 view in either direction, so there is room to scroll
    // both ways.
    for (auto direction :
        { CollectionView::ScrollDirection::vertical, CollectionView::ScrollDirection::horizontal }) {
        CollectionView view;
        view.setScrollDirection(direction);
        view.resize(100, 100);
        view.registerCell("cell", [](QWidget* parent) -> QWidget* {
            struct Cell : QWidget, ReusableCell {
                using QWidget::QWidget;
            };
            return new Cell(parent);
        });
        view.setDataSource(&source);
        view.reloadData();
        view.show();
        // One downward notch of the vertical wheel; a horizontal view must turn it into a move
        // along its own axis.
        QWheelEvent wheel(QPointF(50, 50), view.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, where a scroll area takes wheel events.
        QApplication::sendEvent(view.viewport(), &wheel);
        const QPointF offset = view.contentOffset();
        if (direction == CollectionView::ScrollDirection::vertical)
            EXPECT_GT(offset.y(), 0);
        else
            EXPECT_GT(offset.x(), 0);
        view.setDataSource(nullptr);
    }
}

// A reload keeps a cell shown where the same identifier is asked for again (no hide and show,
// which start the cell's layout and events again), gives the other places pooled or new cells
// and hides what the new data does not take back.
TEST(CollectionViewTest, AReloadKeepsCellsInPlaceAndHidesWhatIsNotTakenBack)
{
    struct Cell : QWidget, ReusableCell {
        using QWidget::QWidget;
        int hides = 0;
        int reused = 0;
        void prepareForReuse() override { ++reused; }
        void hideEvent(QHideEvent*) override { ++hides; }
    };
    struct Source : CollectionViewDataSource {
        std::vector<QString> identifiers { "a", "a", "b" };
        int numberOfItems(const CollectionView&, int) const override { return int(identifiers.size()); }
        QWidget* cellForItem(CollectionView& view, const IndexPath& indexPath) override
        {
            return view.dequeueReusableCell(identifiers[std::size_t(indexPath.item)], indexPath);
        }
        QSizeF sizeForItem(const CollectionView&, const IndexPath&) const override { return { 90, 10 }; }
    } source;
    CollectionView view;
    view.resize(100, 100);
    for (const char* identifier : { "a", "b" })
        view.registerCell(identifier, [](QWidget* parent) -> QWidget* { return new Cell(parent); });
    view.setDataSource(&source);
    view.reloadData();
    view.show();
    const std::vector<QWidget*> before = view.visibleCells();
    ASSERT_EQ(before.size(), 3u);

    // Item 0 keeps kind a, item 1 turns from a into b, and item 2 goes.
    source.identifiers = { "a", "b" }; // item 1 changes kind, item 2 goes
    view.reloadData();
    const std::vector<QWidget*> after = view.visibleCells();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]) << "same place, same kind: the same cell";
    EXPECT_EQ(static_cast<Cell*>(after[0])->hides, 0);
    // Kept in place without a hide, the cell is still prepared for reuse once for its new item.
    EXPECT_EQ(static_cast<Cell*>(after[0])->reused, 1) << "still prepared for its new item";
    // The b cell that was at item 2 moves up to item 1 instead of a new b cell being made.
    EXPECT_EQ(after[1], before[2]) << "the pooled b cell moves to item 1";
    EXPECT_TRUE(after[1]->isVisible());
    EXPECT_FALSE(before[1]->isVisible()) << "the a cell nobody took back is pooled, hidden";
    // Three cells in all: none made, none destroyed by the reload.
    EXPECT_EQ(view.cellCount("a") + view.cellCount("b"), 3);
    EXPECT_EQ(view.indexPathForCell(after[1]), (IndexPath { 0, 1 }));
    // A QRect's bottom is top plus height minus one, so plus one means the rows touch with no gap.
    EXPECT_EQ(after[1]->geometry().top(), after[0]->geometry().bottom() + 1);
    view.setDataSource(nullptr);
}

} // namespace
} // namespace lumetta::testing
