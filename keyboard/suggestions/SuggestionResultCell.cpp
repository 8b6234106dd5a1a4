#include "keyboard/suggestions/SuggestionResultCell.h"

#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/suggestions/CellSupport.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ShimmerView.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <QLabel>
#include <QPainter>

namespace lumetta {

using keyboard::DynamicColor;

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The title as rich text: the matched range in the highlight colour and the bold system font,
// the rest in the label's own font and colour.
QString attributedTitle(const QString& title, const QString& match)
{
    const auto range = SuggestionResultCell::highlightRange(title, match);
    // Spaces and line breaks of the suggestion stay as they are.
    const QString block = QStringLiteral("<div style=\"white-space:pre-wrap;\">%1</div>");
    if (!range)
        return block.arg(escaped(title));
    const QFont bold = systemFont(17, true);
    return block.arg(escaped(title.left(range->first))
        + QStringLiteral(
            "<span style=\"color:%1; font-family:'%2'; font-size:%3px; font-weight:bold;\">%4</span>")
              .arg(toQColor(DynamicColor::keyboardSuggestionTextHighlightedColor).name(QColor::HexArgb),
                  bold.family(), QString::number(bold.pixelSize()),
                  escaped(title.mid(range->first, range->second)))
        + escaped(title.mid(range->first + range->second)));
}

} // namespace

SuggestionResultCell::SuggestionResultCell(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    installCellAccessibility();
    if (QWidget* content = loadCellNib(*this, staticMetaObject)) {
        content_ = content;
        titleLabel_ = content->findChild<QLabel*>(QStringLiteral("titleLabel"));
        placeholderView_ = content->findChild<ShimmerView*>(QStringLiteral("placeholderView"));
    }
    if (titleLabel_) {
        titleLabel_->setFont(systemFont(17));
        titleLabel_->setWordWrap(true);
    }
    if (placeholderView_)
        placeholderView_->hide();
}

SuggestionResultCell::~SuggestionResultCell() = default;

std::optional<std::pair<qsizetype, qsizetype>> SuggestionResultCell::highlightRange(
    const QString& title, const QString& match)
{
    if (match.isEmpty())
        return std::nullopt;
    const qsizetype start = title.indexOf(match, 0, Qt::CaseInsensitive);
    if (start < 0)
        return std::nullopt;
    return std::pair { start, match.size() };
}

void SuggestionResultCell::configure(const SuggestionResultCellModelPtr& model)
{
    model_ = model;
    if (!model)
        return;
    showPlaceholder(placeholderView_, model->isPlaceholder());
    if (titleLabel_) {
        setTextColor(*titleLabel_, DynamicColor::keyboardSuggestionTextColor);
        // Parsing the markup (twice: the label and its plain name) is most of a row's set-up;
        // a reused row often shows the same text again (the placeholders, a selection change).
        const QString title = attributedTitle(model->title, model->match);
        if (titleLabel_->textFormat() != Qt::RichText || titleLabel_->text() != title)
            setRichText(*titleLabel_, title);
    }
    setText(model->title);
    setAccessibleName(model->isPlaceholder() ? QStringLiteral("placeholder") : model->title);
    borderColor_ = model->isSelected ? toQColor(DynamicColor::keyboardSuggestionSelectedBorder)
                                     : QColor(Qt::transparent);
    backgroundColor_ = toQColor(model->isSelected ? DynamicColor::keyboardCategoryBackgroundSelected
                                                  : DynamicColor::keyboardCategoryBackgroundUnSelected);
    update();
}

void SuggestionResultCell::paintEvent(QPaintEvent*)
{
    paintCellBody(*this, backgroundColor_, borderColor_, borderWidth, cornerRadius);
}

void SuggestionResultCell::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // Placed by hand: the row's height comes from resultRowHeight(), so a layout around the
    // word-wrapped title would only measure the rich text again at every change and showing.
    if (content_)
        content_->setGeometry(rect());
    if (titleLabel_)
        titleLabel_->setGeometry(
            rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding));
    if (placeholderView_)
        placeholderView_->setGeometry(rect());
}

} // namespace lumetta
