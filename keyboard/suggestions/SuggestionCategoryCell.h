#pragma once

#include "keyboard/icons/Image.h"
#include "keyboard/suggestions/CollectionView.h"
#include "keyboard/suggestions/SuggestionCategoryCellModel.h"
#include "platform/runtime/Publisher.h"
#include "platform/ui/ShimmerView.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

namespace lumetta {

// One chip of the strip: a feature's icon and text, or a shimmering placeholder. A button, so
// a click or an accessibility press is a tap; its accessible name is the text it shows
// ("placeholder" for a placeholder). Loads "SuggestionCategoryCell.ui". Main thread.
class SuggestionCategoryCell : public QAbstractButton, public ReusableCell {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("SuggestionCategoryCell");
    using IconLoader = std::function<Publisher<ImagePtr>(const std::string& url)>;

    explicit SuggestionCategoryCell(QWidget* parent = nullptr);
    ~SuggestionCategoryCell() override;

    // Where icons come from; set before configure().
    void setIconLoader(IconLoader loader) { iconLoader_ = std::move(loader); }

    // Shows `model`; an icon address that parses as a URL starts an icon load, replacing any
    // earlier one; each image delivered (none clears it) becomes the chip's icon.
    void configure(const SuggestionCategoryCellModelPtr& model);
    // Cancels the icon load, clears the icon and hides the placeholder.
    void prepareForReuse() override;

    const SuggestionCategoryCellModelPtr& model() const { return model_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* imageView() const { return imageView_; }
    ShimmerView* placeholderView() const { return placeholderView_; }
    // The icon load in progress or kept alive, if any.
    const std::optional<Cancellable>& cancellable() const { return cancellable_; }

    QColor borderColor() const { return borderColor_; }
    QColor backgroundColor() const { return backgroundColor_; }
    static constexpr double borderWidth = 2;
    static constexpr double cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setIcon(const ImagePtr& image);

    QPointer<QWidget> content_;
    QPointer<QLabel> titleLabel_;
    QPointer<QLabel> imageView_;
    QPointer<ShimmerView> placeholderView_;
    std::optional<Cancellable> cancellable_;
    IconLoader iconLoader_;
    SuggestionCategoryCellModelPtr model_;
    QColor borderColor_ { Qt::transparent };
    QColor backgroundColor_ { Qt::transparent };
};

} // namespace lumetta
