#pragma once

#include "platform/typing/EmojiCatalog.h"

#include <QAbstractButton>
#include <QWidget>
#include <vector>
class QLabel;
class QScrollArea;

namespace lumetta {

class KeyboardInputViewController;
class KeyboardKey;

// One emoji of the grid; its accessible name is the emoji. Never takes focus.
class EmojiKey final : public QAbstractButton {
    Q_OBJECT
public:
    EmojiKey(QString emoji, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A category-bar button: the category's symbol, highlighted while its section is in view; its
// accessible name is the category's name. A plain push button (not checkable), so assistive
// tools press it like any key.
class EmojiCategoryButton final : public QAbstractButton {
    Q_OBJECT
public:
    EmojiCategoryButton(const EmojiCategory& category, QWidget* parent);
    QSize sizeHint() const override;
    bool isCurrent() const { return current_; }
    void setCurrent(bool current);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool current_ = false;
};

// The standard emoji keyboard: a scrollable grid of emoji in sections, over a bar with the
// letters key ("ABC", accessible name "letters"), one button per category (jumps to its section)
// and backspace. Emoji go through the controller's action handler like character keys (feedback,
// typing through the proxy, suggestions). Main thread.
class EmojiKeyboard final : public QWidget {
    Q_OBJECT
public:
    explicit EmojiKeyboard(KeyboardInputViewController& controller,
        const std::vector<EmojiCategory>& categories = standardEmojiCategories(), QWidget* parent = nullptr);

    const std::vector<EmojiCategory>& categories() const { return categories_; }
    // Every emoji key, in order.
    const std::vector<EmojiKey*>& emojiKeys() const { return emojiKeys_; }
    // The key of this emoji, or null.
    EmojiKey* emojiKey(const QString& emoji) const;
    const std::vector<EmojiCategoryButton*>& categoryButtons() const { return categoryButtons_; }
    // The letters and backspace keys.
    std::vector<KeyboardKey*> keys() const;
    QScrollArea* scrollArea() const { return scroll_; }

    // Scrolls the grid to the section of category `index`.
    void showCategory(std::size_t index);
    // The category whose section is at the top of the grid.
    std::size_t currentCategory() const { return current_; }

    static constexpr int cellSize = 44; // the smallest cell of the grid
    static constexpr int emojiPixelSize = 30;
    static constexpr int barHeight = 40;
    static constexpr int headerHeight = 26;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutGrid();
    void updateCurrentCategory();
    void setCurrentCategory(std::size_t index);

    KeyboardInputViewController& controller_;
    std::vector<EmojiCategory> categories_;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    std::vector<QLabel*> headers_;
    std::vector<EmojiKey*> emojiKeys_;
    std::vector<int> sectionTops_;
    std::vector<EmojiCategoryButton*> categoryButtons_;
    KeyboardKey* letters_ = nullptr;
    KeyboardKey* backspace_ = nullptr;
    std::size_t current_ = 0;
};

} // namespace lumetta
