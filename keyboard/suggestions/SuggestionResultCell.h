#pragma once

#include "keyboard/suggestions/CollectionView.h"
#include "keyboard/suggestions/SuggestionResultCellModel.h"
#include "platform/ui/ShimmerView.h"

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <optional>

namespace lumetta {

// One suggestion row: the suggestion with its matched part highlighted, or a shimmering
// placeholder. A button, so a click or an accessibility press is a tap; its accessible name is
// the title ("placeholder" for a placeholder). Loads "SuggestionResultCell.ui". Main thread.
class SuggestionResultCell : public QAbstractButton, public ReusableCell {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("SuggestionResultCell");

    // The title's label sits this far inside the row on each side; the panel measures titles at
    // the row's width less twice these.
    static constexpr int horizontalPadding = 1;
    static constexpr int verticalPadding = 8;

    explicit SuggestionResultCell(QWidget* parent = nullptr);
    ~SuggestionResultCell() override;

    void configure(const SuggestionResultCellModelPtr& model);

    // The first occurrence of `match` in `title`, compared without regard to case, as (start,
    // length) in UTF-16 units; none when `match` is empty or absent.
    static std::optional<std::pair<qsizetype, qsizetype>> highlightRange(
        const QString& title, const QString& match);

    const SuggestionResultCellModelPtr& model() const { return model_; }
    QLabel* titleLabel() const { return titleLabel_; }
    ShimmerView* placeholderView() const { return placeholderView_; }
    QColor borderColor() const { return borderColor_; }
    QColor backgroundColor() const { return backgroundColor_; }
    static constexpr double borderWidth = 2;
    static constexpr double cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> content_;
    QPointer<QLabel> titleLabel_;
    QPointer<ShimmerView> placeholderView_;
    SuggestionResultCellModelPtr model_;
    QColor borderColor_ { Qt::transparent };
    QColor backgroundColor_ { Qt::transparent };
};

} // namespace lumetta
