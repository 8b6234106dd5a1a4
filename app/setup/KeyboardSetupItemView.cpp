/*
 * Fills and draws one set-up step card from a KeyboardSetupItemViewModel. The constructor binds
 * each named child of the loaded interface (the program stops if one is missing), reloads the two
 * mark images at 28×28 and hides them along with the description, leaving configure() to choose
 * what shows. configure() localizes the model's texts, builds the title as rich text with its bold
 * part, and derives the badge, marks and border colour from leftCase. paintEvent then draws the
 * rounded card with that border, and resizeEvent clips the widget to the same rounded shape.
 */
#include "app/setup/KeyboardSetupItemView.h"

#include "app/common/AppStyle.h"
#include "app/setup/SetupSupport.h"
#include "platform/ui/RichText.h"
#include "shared/localization/Localizable.h"
#include "shared/localization/NibLoader.h"
#include "state/remoteconfig/AppDynamicColor.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace lumetta::app {

namespace {

constexpr QSize markSize { 28, 28 };
constexpr QSize rightImageSize { 40, 40 };

// The title as rich text: the highlighted range bold at highlightPixelSize, all in appTextPrimary.
QString attributedTitle(const QString& title, const QString& highlight)
{
    // HexArgb writes the colour as #AARRGGBB, so its alpha is kept in the markup.
    const QString color = toQColor(DynamicColor::appTextPrimary).name(QColor::HexArgb);
    // Only %1 is filled here, and %2 stays open: each return fills it either with the escaped
    // title or with the title split around the bold span.
    const QString block = QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(color);
    const auto range = KeyboardSetupItemView::highlightRange(title, highlight);
    if (!range)
        return block.arg(title.toHtmlEscaped());
    // The bold span repeats the colour because it sets its own size and weight. For example, title
    // "Allow Full Access" with highlight "full access" gives the range (6, 11): "Allow " stays
    // plain and "Full Access" is bold at 20 px, keeping the title's own casing.
    const QString bold
        = QStringLiteral("<span style=\"color:%1; font-size:%2px; font-weight:bold;\">%3</span>")
              .arg(color)
              .arg(KeyboardSetupItemView::highlightPixelSize)
              .arg(title.mid(range->first, range->second).toHtmlEscaped());
    // Each piece is escaped after splitting, so the range indexes the raw title and escaping
    // cannot move the split.
    return block.arg(title.left(range->first).toHtmlEscaped() + bold
        + title.mid(range->first + range->second).toHtmlEscaped());
}

} // namespace

KeyboardSetupItemView::KeyboardSetupItemView(QWidget* parent)
    : BaseNibView(staticMetaObject, parent)
    , titleLabel_(setup::requiredChild<QLabel>(*this, "titleLabel"))
    , descriptionLabel_(setup::requiredChild<QLabel>(*this, "descriptionLabel"))
    , numberContainerView_(setup::requiredChild<QWidget>(*this, "numberContainerView"))
    , numberLabel_(setup::requiredChild<QLabel>(*this, "numberLabel"))
    , rightImageView_(setup::requiredChild<QLabel>(*this, "rightImageView"))
    , successImageView_(setup::requiredChild<QLabel>(*this, "successImageView"))
    , failImageView_(setup::requiredChild<QLabel>(*this, "failImageView"))
{
    // The images are named in the interface file; showing them again at markSize scales them and
    // stores the same name back.
    setup::showImage(*successImageView_, successImageView_->property("imageName").toString(), markSize);
    setup::showImage(*failImageView_, failImageView_->property("imageName").toString(), markSize);
    successImageView_->hide();
    failImageView_->hide();
    descriptionLabel_->hide();
}

KeyboardSetupItemView::~KeyboardSetupItemView() = default;

std::optional<std::pair<qsizetype, qsizetype>> KeyboardSetupItemView::highlightRange(
    const QString& title, const QString& highlight)
{
    // An empty highlight would match at index 0 with length 0, so it counts as no highlight.
    if (highlight.isEmpty())
        return std::nullopt;
    // Only the first match counts: in "Add Add", the highlight "add" gives (0, 3).
    const qsizetype start = title.indexOf(highlight, 0, Qt::CaseInsensitive);
    if (start < 0)
        return std::nullopt;
    return std::pair { start, highlight.size() };
}

void KeyboardSetupItemView::configure()
{
    // Data of any other type, or no data, leaves the row unchanged.
    const auto* model = dynamic_cast<const KeyboardSetupItemViewModel*>(data().get());
    if (model == nullptr)
        return;

    setBackgroundColor(*this, toQColor(DynamicColor::appCardBackground));
    // Auto-fill would paint a square-cornered rectangle, so paintEvent fills the rounded card with
    // the palette's Window colour instead.
    setAutoFillBackground(false); // paintEvent draws the rounded card

    // An empty highlight key is not localized, and an empty highlight gives no bold range.
    setRichText(*titleLabel_,
        attributedTitle(localized(model->title),
            model->titleAttributedText.isEmpty() ? QString() : localized(model->titleAttributedText)));
    setTextColor(*titleLabel_, toQColor(DynamicColor::appTextPrimary));

    setTextColor(*descriptionLabel_, toQColor(DynamicColor::appRed));
    descriptionLabel_->setText(model->description ? localized(*model->description) : QString());
    // Visibility follows whether a description is present, not whether its text is empty.
    descriptionLabel_->setVisible(model->description.has_value());

    numberLabel_->setText(model->itemNumber);
    setTextColor(*numberLabel_, toQColor(DynamicColor::appAccentTitle));
    setBackgroundColor(*numberContainerView_, toQColor(DynamicColor::appFill.withAlpha(0.08)));

    // Without a name, the image already shown stays, so a reconfigured row keeps its earlier right
    // image.
    if (model->rightImageName)
        setup::showImage(*rightImageView_, *model->rightImageName, rightImageSize);

    const KeyboardSetupItemCase state = model->leftCase;
    // Only the error case draws a border; a transparent colour makes paintEvent draw with no pen.
    borderColor_
        = state == KeyboardSetupItemCase::error ? toQColor(DynamicColor::appRed) : QColor(Qt::transparent);
    // For each case exactly one of the badge, the success mark and the failure mark is visible.
    numberContainerView_->setVisible(state == KeyboardSetupItemCase::nutural);
    successImageView_->setVisible(state == KeyboardSetupItemCase::success);
    failImageView_->setVisible(state == KeyboardSetupItemCase::error);
    // Repaints so the new border colour is drawn.
    update();
}

void KeyboardSetupItemView::paintEvent(QPaintEvent* event)
{
    BaseNibView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so insetting by half the 2 px width (1 px per side) keeps
    // the whole border inside the widget.
    const qreal inset = borderWidth / 2;
    const QRectF card = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(palette().color(QPalette::Window));
    painter.setPen(borderColor_.alpha() == 0 ? QPen(Qt::NoPen) : QPen(borderColor_, borderWidth));
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}

void KeyboardSetupItemView::resizeEvent(QResizeEvent* event)
{
    BaseNibView::resizeEvent(event);
    // Clips the content to the rounded card.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The mask uses the path's fill polygon, so the corners are cut along straight segments that
    // follow the curve.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void registerSetupNibClasses()
{
    // The static local runs the registration once per process, however often this is called.
    static const bool registered = [] {
        NibLoader::registerClass<KeyboardSetupItemView>(QStringLiteral("KeyboardSetupItemView"));
        return true;
    }();
    (void)registered;
}

} // namespace lumetta::app
