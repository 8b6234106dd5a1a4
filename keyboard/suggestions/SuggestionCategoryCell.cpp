/*
 * Implements a strip chip as a button whose body is painted by paintCellBody() in colours chosen
 * by configure(). The constructor loads the chip's content widget and finds its title, image and
 * placeholder by object name. Any of them may be missing, and every later use checks for that.
 * configure() fills them from a model and may start an icon load whose deliveries set the image,
 * and prepareForReuse() cancels that load before the cell serves another item.
 */
#include "keyboard/suggestions/SuggestionCategoryCell.h"

#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/icons/QtImageDecoding.h"
#include "keyboard/suggestions/CellSupport.h"
#include "platform/ui/ShimmerView.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QUrl>

namespace lumetta {

using keyboard::DynamicColor;

namespace {

bool parsesAsUrl(const QString& text)
{
    // An empty address never counts; otherwise QUrl's strict parsing decides.
    return !text.isEmpty() && QUrl(text, QUrl::StrictMode).isValid();
}

} // namespace

SuggestionCategoryCell::SuggestionCategoryCell(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    installCellAccessibility();
    if (QWidget* content = loadCellNib(*this, staticMetaObject)) {
        content_ = content;
        titleLabel_ = content->findChild<QLabel*>(QStringLiteral("titleLabel"));
        imageView_ = content->findChild<QLabel*>(QStringLiteral("imageView"));
        placeholderView_ = content->findChild<ShimmerView*>(QStringLiteral("placeholderView"));
    }
    if (titleLabel_)
        titleLabel_->setFont(systemFont(17));
    if (placeholderView_)
        placeholderView_->hide();
}

SuggestionCategoryCell::~SuggestionCategoryCell() = default;

void SuggestionCategoryCell::configure(const SuggestionCategoryCellModelPtr& model)
{
    model_ = model;
    // A null model is stored, but the chip keeps showing what it showed before.
    if (!model)
        return;
    showPlaceholder(placeholderView_, model->isPlaceholder());
    if (titleLabel_) {
        titleLabel_->setText(model->feature);
        setTextColor(*titleLabel_, DynamicColor::keyboardLabelPrimary);
    }
    setAccessibleName(model->isPlaceholder() ? QStringLiteral("placeholder") : model->feature);
    // The button's own text carries the feature too, apart from the label.
    setText(model->feature);
    borderColor_ = model->isSelected ? toQColor(DynamicColor::keyboardCategorySelectedBorder)
                                     : QColor(Qt::transparent);
    backgroundColor_ = toQColor(model->isSelected ? DynamicColor::keyboardCategoryBackgroundSelected
                                                  : DynamicColor::keyboardCategoryBackgroundUnSelected);
    update();

    // Without a loader, or with an address that does not parse, no load starts and cancellable_ is
    // left as it is.
    if (parsesAsUrl(model->iconUrl) && iconLoader_) {
        // The guard turns a delivery after the cell is deleted into nothing.
        QPointer<SuggestionCategoryCell> self(this);
        // Reset first: the earlier load stops before the new one can deliver.
        cancellable_.reset();
        cancellable_.emplace(iconLoader_(model->iconUrl.toStdString()).sink([self](const ImagePtr& image) {
            if (self)
                self->setIcon(image);
        }));
    }
}

void SuggestionCategoryCell::prepareForReuse()
{
    if (cancellable_) {
        cancellable_->cancel();
        cancellable_.reset();
    }
    if (imageView_)
        imageView_->clear();
    showPlaceholder(placeholderView_, false);
}

void SuggestionCategoryCell::setIcon(const ImagePtr& image)
{
    if (!imageView_)
        return;
    const QImage qimage = toQImage(image);
    // An image that converts to a null QImage clears the icon instead of keeping the last one.
    if (qimage.isNull())
        imageView_->clear();
    else
        imageView_->setPixmap(QPixmap::fromImage(qimage));
}

void SuggestionCategoryCell::paintEvent(QPaintEvent*)
{
    // The whole body is drawn by paintCellBody(); QAbstractButton's default painting is not used.
    paintCellBody(*this, backgroundColor_, borderColor_, borderWidth, cornerRadius);
}

void SuggestionCategoryCell::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // After every resize the content and the placeholder both cover the whole chip.
    if (content_)
        content_->setGeometry(rect());
    // The placeholder lies over the whole chip, outside the content's layout.
    if (placeholderView_)
        placeholderView_->setGeometry(rect());
}

} // namespace lumetta
