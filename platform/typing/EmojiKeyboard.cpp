/*
 * Builds the emoji keyboard: a scroll area holding a hand-placed grid of section headers and
 * EmojiKey buttons, above a bar with the letters key, one EmojiCategoryButton per category and
 * backspace. Emoji, letters and backspace keys all feed press, release and tap into the
 * controller's action handler through connectAction. layoutGrid places headers and keys from the
 * viewport width and records each section's top in sectionTops_. showCategory uses those tops to
 * jump to a section, and updateCurrentCategory uses them to highlight a category button as the
 * grid scrolls. Resize events on the viewport, caught by eventFilter, rerun layoutGrid.
 */
#include "platform/typing/EmojiKeyboard.h"

#include "platform/typing/KeyIcons.h"
#include "platform/typing/KeyboardActionHandler.h"
#include "platform/typing/KeyboardInputViewController.h"
#include "platform/typing/KeyboardKey.h"
#include "platform/ui/ImmediatePress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>
#include <algorithm>

namespace lumetta {

EmojiKey::EmojiKey(QString emoji, QWidget* parent)
    : QAbstractButton(parent)
{
    // The function-local static runs installImmediatePress once, when the first EmojiKey is
    // constructed; later keys skip it.
    static const bool pressable = (installImmediatePress({ QStringLiteral("lumetta::EmojiKey") }), true);
    (void)pressable;
    setText(emoji);
    setAccessibleName(std::move(emoji));
    setFocusPolicy(Qt::NoFocus);
}

QSize EmojiKey::sizeHint() const
{
    return { EmojiKeyboard::cellSize, EmojiKeyboard::cellSize };
}

void EmojiKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only a held key gets a highlight: a rounded rectangle inset 2 pixels, with 6-pixel corners,
    // behind the glyph.
    if (isDown()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        painter.fillPath(path, palette().color(QPalette::Highlight));
    }
    painter.setFont(emojiFont(EmojiKeyboard::emojiPixelSize));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

EmojiCategoryButton::EmojiCategoryButton(const EmojiCategory& category, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(category.symbol);
    setAccessibleName(category.name);
    setToolTip(category.name);
    setFocusPolicy(Qt::NoFocus);
}

void EmojiCategoryButton::setCurrent(bool current)
{
    // An unchanged state returns without a repaint, so setCurrentCategory can set every button on
    // each scroll step.
    if (current == current_)
        return;
    current_ = current;
    update();
}

QSize EmojiCategoryButton::sizeHint() const
{
    return { 30, EmojiKeyboard::barHeight };
}

void EmojiCategoryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is the button's shorter side less 6 pixels, centred. E.g. a 30×36 button gives
    // side 24 and a 14-pixel emoji font (24*3/5), with 10 pixels as the floor.
    const int side = std::min(width(), height()) - 6;
    const QRectF circle(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    if (current_ || isDown()) {
        QPainterPath path;
        path.addEllipse(circle);
        painter.fillPath(path, palette().color(QPalette::Mid));
    } else {
        painter.setOpacity(0.6); // the other categories recede
    }
    painter.setFont(emojiFont(std::max(10, side * 3 / 5)));
    painter.drawText(circle, Qt::AlignCenter, text());
}

namespace {

// Press, release and tap of a key reach the action handler the way the letter keys' do.
void connectAction(QAbstractButton* key, KeyboardActionHandler& handler, const KeyboardAction& action)
{
    // On a tap Qt emits released before clicked, so handleCancel runs and then handleRelease. The
    // lambdas hold the handler by reference, so it must outlive the keys. Using the key as the
    // context object drops these connections along with the key.
    QObject::connect(
        key, &QAbstractButton::pressed, key, [&handler, action] { handler.handlePress(action); });
    QObject::connect(key, &QAbstractButton::released, key, [&handler] { handler.handleCancel(); });
    QObject::connect(
        key, &QAbstractButton::clicked, key, [&handler, action] { handler.handleRelease(action); });
}

} // namespace

EmojiKeyboard::EmojiKeyboard(
    KeyboardInputViewController& controller, const std::vector<EmojiCategory>& categories, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , categories_(categories)
{
    setFocusPolicy(Qt::NoFocus);
    KeyboardActionHandler& handler = controller_.actionHandler();

    scroll_ = new QScrollArea(this);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area never sizes the grid: layoutGrid sets the grid's size, and the filter on the
    // viewport reruns layoutGrid on each resize.
    scroll_->setWidgetResizable(false);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->viewport()->installEventFilter(this);
    // A finger drags the grid; mouse presses stay clicks on the keys.
    QScroller::grabGesture(scroll_->viewport(), QScroller::TouchGesture);

    // Made without a parent; setWidget below makes the scroll area its owner.
    grid_ = new QWidget();
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->setAutoFillBackground(false);
    // Headers share a palette whose text colour is the window text at 55% opacity.
    QPalette headerPalette = palette();
    QColor dimmed = headerPalette.color(QPalette::WindowText);
    dimmed.setAlphaF(0.55);
    headerPalette.setColor(QPalette::WindowText, dimmed);
    // Keys are appended category by category, in emoji order. layoutGrid walks emojiKeys_ with one
    // running index in this same order and indexes headers_ by category, so both vectors must stay
    // in step with categories_.
    for (const EmojiCategory& category : categories_) {
        auto* header = new QLabel(category.name.toUpper(), grid_);
        QFont f = header->font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        header->setFont(f);
        header->setPalette(headerPalette);
        header->setIndent(6);
        headers_.push_back(header);
        for (const QString& emoji : category.emojis) {
            auto* key = new EmojiKey(emoji, grid_);
            connectAction(key, handler, KeyboardAction::character(emoji));
            emojiKeys_.push_back(key);
        }
    }
    scroll_->setWidget(grid_);
    connect(
        scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &EmojiKeyboard::updateCurrentCategory);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(3, 0, 3, 4);
    row->setSpacing(0);
    letters_ = new KeyboardKey(
        { KeyboardAction::keyboardTypeAction(KeyboardType::alphabetic), 1.25 }, QStringLiteral("ABC"), bar);
    letters_->setAccessibleName(QStringLiteral("letters"));
    letters_->setFixedWidth(50);
    connectAction(letters_, handler, letters_->item().action);
    row->addWidget(letters_);
    row->addSpacing(4);
    for (std::size_t i = 0; i < categories_.size(); ++i) {
        auto* button = new EmojiCategoryButton(categories_[i], bar);
        // The Ignored horizontal policy with stretch 1 makes the category buttons share the width
        // left between the two 50-pixel keys equally, whatever their size hint.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        connect(button, &QAbstractButton::clicked, this, [this, i] { showCategory(i); });
        row->addWidget(button, 1);
        categoryButtons_.push_back(button);
    }
    row->addSpacing(4);
    backspace_ = new KeyboardKey({ KeyboardAction::backspace(), 1.25 }, QString(), bar);
    backspace_->setAccessibleName(QStringLiteral("backspace"));
    backspace_->setKeyIcon(KeyIcon::backspace);
    backspace_->setFixedWidth(50);
    connectAction(backspace_, handler, backspace_->item().action);
    row->addWidget(backspace_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(scroll_, 1);
    column->addWidget(bar);

    // The first layout uses the viewport's width at construction; the viewport's first real resize
    // lays the grid out again.
    setCurrentCategory(0);
    layoutGrid();
}

EmojiKey* EmojiKeyboard::emojiKey(const QString& emoji) const
{
    // Linear search by text. If an emoji appears twice, the first key in grid order is returned.
    auto it = std::ranges::find_if(emojiKeys_, [&](EmojiKey* k) { return k->text() == emoji; });
    return it == emojiKeys_.end() ? nullptr : *it;
}

std::vector<KeyboardKey*> EmojiKeyboard::keys() const
{
    return { letters_, backspace_ };
}

void EmojiKeyboard::showCategory(std::size_t index)
{
    // An index with no recorded section top does nothing, e.g. any index when there are no
    // categories.
    if (index >= sectionTops_.size())
        return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // The target is clamped to the scroll range. When the value changes, setValue emits
    // valueChanged, which runs updateCurrentCategory; the call below then replaces its pick with
    // the tapped index.
    bar->setValue(std::min(sectionTops_[index], bar->maximum()));
    // The last sections may not reach the top; the tapped one is the one shown as current.
    setCurrentCategory(index);
}

void EmojiKeyboard::setCurrentCategory(std::size_t index)
{
    current_ = index;
    for (std::size_t i = 0; i < categoryButtons_.size(); ++i)
        categoryButtons_[i]->setCurrent(i == index);
}

void EmojiKeyboard::updateCurrentCategory()
{
    // Picks the last section whose top is no more than one pixel below the scroll position. E.g.
    // tops 0, 158, 400 and value 157 give index 1, since 158 ≤ 158.
    const int top = scroll_->verticalScrollBar()->value();
    std::size_t current = 0;
    for (std::size_t i = 0; i < sectionTops_.size(); ++i) {
        if (sectionTops_[i] <= top + 1)
            current = i;
    }
    setCurrentCategory(current);
}

void EmojiKeyboard::layoutGrid()
{
    // The width is at least one cell, so there is always at least 1 column, and cells widen to
    // share the width. E.g. width 370 gives 8 columns of 46.25 pixels.
    const int width = std::max(cellSize, scroll_->viewport()->width());
    const int columns = std::max(1, width / cellSize);
    const double cell = double(width) / columns;
    sectionTops_.clear();
    int y = 0;
    std::size_t index = 0;
    for (std::size_t c = 0; c < categories_.size(); ++c) {
        sectionTops_.push_back(y);
        headers_[c]->setGeometry(0, y, width, headerHeight);
        y += headerHeight;
        const std::size_t count = categories_[c].emojis.size();
        for (std::size_t i = 0; i < count; ++i) {
            const int column = int(i % std::size_t(columns));
            const int line = int(i / std::size_t(columns));
            // Cell edges are truncated positions, so cells tile with no gaps: with 46.25-pixel
            // cells, column 2 spans 92 to 138 and column 3 spans 138 to 185 (width 47).
            emojiKeys_[index++]->setGeometry(int(column * cell), y + line * cellSize,
                int((column + 1) * cell) - int(column * cell), cellSize);
        }
        // Rows round up: 20 emoji in 8 columns take 3 rows, so that section is 26 + 132 = 158
        // pixels tall.
        y += int((count + std::size_t(columns) - 1) / std::size_t(columns)) * cellSize;
    }
    grid_->resize(width, y);
}

bool EmojiKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    // Only viewport resizes trigger a relayout. The base result is returned, so the event is never
    // consumed here.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutGrid();
    return QWidget::eventFilter(watched, event);
}

} // namespace lumetta
