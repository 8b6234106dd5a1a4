/*
 * Drives the suggestion panel. It asks the services for categories, then for suggestions in the
 * chosen category, and shows both in one collection view whose data source it is. Section 0 holds
 * a single container cell carrying the whole category strip, and section 1 holds one row per
 * suggestion. setUserText() and the refresh button start a run through reload(), which shows
 * placeholders at once; categoriesArrived() and suggestionsArrived() replace them as the answers
 * come. Picking a result writes its text to the host and types it into the title one character at
 * a time on a timer.
 */
#include "keyboard/suggestions/SuggestionContentView.h"

#include "keyboard/common/KeyboardButton.h"
#include "keyboard/common/KeyboardStyle.h"
#include "keyboard/suggestions/CategoryContainerCell.h"
#include "keyboard/suggestions/CellSupport.h"
#include "keyboard/suggestions/SuggestionResultCell.h"
#include "platform/runtime/Console.h"
#include "state/remoteconfig/KeyboardDynamicColor.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <cmath>

namespace lumetta {

using keyboard::DynamicColor;

namespace {

const QMetaObject& nibType()
{
    // Registers the nib's classes before BaseNibView, a base initialised ahead of every member,
    // loads the nib with this meta object.
    registerSuggestionNibClasses();
    return SuggestionContentView::staticMetaObject;
}

// The text's user-perceived characters, as the title types them.
QStringList graphemeClusters(const QString& text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // A boundary reported at the start yields no empty piece.
        if (end > start)
            clusters.append(text.mid(start, end - start));
        start = end;
    }
    return clusters;
}

QString fromStd(const std::optional<std::string>& text)
{
    // A missing field becomes an empty string.
    return QString::fromStdString(text.value_or(std::string()));
}

template <class T> void printEnvelope(const BaseResponseModel<T>& envelope)
{
    Console::print(dumpJson(envelope.encode()));
}

} // namespace

SuggestionContentView::SuggestionContentView(AssistServices services, QWidget* parent)
    : BaseNibView(nibType(), parent)
    , services_(std::move(services))
    , categoryData_(categoryPlaceholders())
    , resultData_(resultPlaceholders())
{
    setObjectName(QStringLiteral("suggestionContentView"));
    setAccessibleName(QStringLiteral("suggestionContentView"));
    toolbarView_ = outlet<QWidget>("toolbarView");
    titleLabel_ = outlet<QLabel>("titleLabel");
    refreshButton_ = outlet<QAbstractButton>("refreshButton");
    keyboardButton_ = outlet<KeyboardButton>("keyboardButton");
    collectionView_ = outlet<CollectionView>("collectionView");
    for (QWidget* outletView : std::initializer_list<QWidget*> {
             toolbarView_, titleLabel_, refreshButton_, keyboardButton_, collectionView_ }) {
        // Outlets missing from the nib are null and are skipped throughout.
        if (outletView != nullptr)
            outletView->setAccessibleName(outletView->objectName());
    }
    if (titleLabel_)
        titleLabel_->setTextFormat(Qt::PlainText);
    if (refreshButton_)
        connect(refreshButton_, &QAbstractButton::clicked, this, [this] { didTapRefreshButton(); });
    if (keyboardButton_)
        connect(keyboardButton_, &QAbstractButton::clicked, this, [this] { didTapShowKeyboard(); });

    applyAppearance();

    if (collectionView_) {
        collectionView_->minimumInteritemSpacing = spacing;
        collectionView_->minimumLineSpacing = spacing;
        collectionView_->sectionInset = insets;
        // Both cell kinds are registered before the data source is set and data is loaded, since
        // dequeueing an unregistered identifier aborts.
        collectionView_->registerCell(CategoryContainerCell::reuseIdentifier,
            [](QWidget* cellParent) -> QWidget* { return new CategoryContainerCell(cellParent); });
        collectionView_->registerCell(SuggestionResultCell::reuseIdentifier,
            [](QWidget* cellParent) -> QWidget* { return new SuggestionResultCell(cellParent); });
        collectionView_->setDataSource(this);
        collectionView_->reloadData();
    }
}

SuggestionContentView::~SuggestionContentView()
{
    // Stops the timer; its callback also checks the QPointer, so a late tick does nothing.
    stopTyping();
    if (collectionView_)
        collectionView_->setDataSource(nullptr);
}

void SuggestionContentView::applyAppearance()
{
    if (QWidget* content = contentView())
        setBackgroundColor(*content, DynamicColor::keyboardBackgroundSecondry);
    if (toolbarView_)
        setBackgroundColor(*toolbarView_, DynamicColor::keyboardBackgroundPrimary);
    if (titleLabel_)
        setTextColor(*titleLabel_, DynamicColor::keyboardLabelPrimary);
    if (refreshButton_) {
        const QSize iconSize = refreshButton_->iconSize();
        refreshButton_->setIcon(tintedKeyboardImage(
            QStringLiteral("icon_keyboard_refresh"), toQColor(DynamicColor::keyboardLabelPrimary), iconSize));
        setBackgroundColor(*refreshButton_, DynamicColor::keyboardBackgroundSecondry);
    }
    if (collectionView_) {
        setBackgroundColor(*collectionView_, DynamicColor::keyboardBackgroundSecondry);
        collectionView_->viewport()->setBackgroundRole(QPalette::Window);
        setBackgroundColor(*collectionView_->viewport(), DynamicColor::keyboardBackgroundSecondry);
    }
    if (keyboardButton_) {
        setBackgroundColor(*keyboardButton_, DynamicColor::keyboardOpenKeyboardButtonbackgroundColor);
        keyboardButton_->applyShadowStyle();
    }
}

void SuggestionContentView::setDelegate(QObject* delegate)
{
    showable_ = WeakDelegate<KeyboardShowable>::fromObject(delegate);
    output_ = WeakDelegate<SuggestionContentViewOutputProtocol>::fromObject(delegate);
    // The delegate must provide both interfaces; if either is missing, neither is kept.
    if (!showable_ || !output_) {
        showable_ = {};
        output_ = {};
    }
}

QObject* SuggestionContentView::delegate() const
{
    return output_ ? output_.object() : nullptr;
}

void SuggestionContentView::setUserText(const QString& text)
{
    setUserText(text, HostTextEdit(QString(), text, QString()));
}

void SuggestionContentView::setUserText(const QString& text, HostTextEdit edit)
{
    Q_ASSERT(MainQueue::main().isCurrentThread());
    // A title still typing from the last run would write over the new text.
    stopTyping();
    if (titleLabel_)
        titleLabel_->setText(text);
    // The text as the user wrote it is kept, to be put back when a chosen result is deselected.
    userPreDefinedText_ = text;
    selectedText_ = text;
    edit_ = std::move(edit);
    // Marks the run as a first request, which makes the first category the selected one.
    isInitalRequest_ = true;
    reload();
}

void SuggestionContentView::didTapRefreshButton()
{
    Q_ASSERT(MainQueue::main().isCurrentThread());
    // A refresh starts over as a first request, with the text last applied.
    isInitalRequest_ = true;
    reload();
}

void SuggestionContentView::didTapShowKeyboard()
{
    if (auto* showable = showable_.get())
        showable->showKeyboard();
}

void SuggestionContentView::reload()
{
    // Placeholders go on screen at once, before the categories are asked for.
    categoryData_ = categoryPlaceholders();
    resultData_ = resultPlaceholders();
    reloadCollectionView();
    if (!services_.getCategories)
        return;
    QPointer<SuggestionContentView> self(this);
    // The guard drops an answer that comes after this view is deleted.
    services_.getCategories([self](ServiceResult<AssistServices::Categories> result) {
        if (self)
            self->categoriesArrived(std::move(result));
    });
}

void SuggestionContentView::showOnHost(const KeyboardPanelState& state)
{
    // Without a host (never the case in the keyboard) status changes are simply not shown.
    if (auto* output = output_.get())
        output->show(state);
}

void SuggestionContentView::reloadCollectionView()
{
    if (collectionView_)
        collectionView_->reloadData();
}

template <class T> bool SuggestionContentView::answered(const ServiceResult<T>& result)
{
    // A failed call shows the sorry state and stops the run.
    if (!result) {
        showOnHost(KeyboardPanelState::sorry());
        return false;
    }
    if (services_.printEnvelopes)
        printEnvelope(*result);
    return true;
}

void SuggestionContentView::categoriesArrived(ServiceResult<AssistServices::Categories> result)
{
    Q_ASSERT(MainQueue::main().isCurrentThread());
    if (!answered(result))
        return;
    SuggestionCategoryCellModels features;
    for (const CategoryItemResponseModel& record : result->data.value_or(AssistServices::Categories {})) {
        // Records missing any of the three fields are dropped rather than shown empty.
        if (!record.feature || !record.name || !record.iconURL)
            continue;
        features.push_back(std::make_shared<SuggestionCategoryCellModel>(
            fromStd(record.name), fromStd(record.feature), fromStd(record.iconURL)));
    }
    // Shown with the next reload of the collection view.
    categoryData_ = std::move(features);
    if (categoryData_.empty()) {
        showOnHost(KeyboardPanelState::sorry());
        return;
    }
    QString feature;
    // A first request asks with the first model's feature; otherwise it asks with the name of
    // whichever model is selected, or with an empty string if none is.
    if (isInitalRequest_) {
        feature = categoryData_.front()->feature;
    } else {
        for (const auto& model : categoryData_) {
            if (model->isSelected) {
                feature = model->name;
                break;
            }
        }
    }
    selectedCategory_ = feature;
    // Suggestions are asked for the text last applied, which is the user's text until a result is
    // chosen.
    requestSuggestions(feature, selectedText_.value_or(QString()));
}

void SuggestionContentView::requestSuggestions(const QString& feature, const QString& text)
{
    // A missing status check counts as no connection.
    if (!services_.pathStatus || services_.pathStatus() != PathStatus::satisfied) {
        showOnHost(KeyboardPanelState::connection());
        return;
    }
    // Without a suggestion service the placeholders stay on screen.
    if (!services_.getSuggestions)
        return;
    QPointer<SuggestionContentView> self(this);
    services_.getSuggestions(
        feature.toStdString(), text.toStdString(), [self](ServiceResult<AssistServices::Suggestions> result) {
            if (self)
                self->suggestionsArrived(std::move(result));
        });
}

void SuggestionContentView::suggestionsArrived(ServiceResult<AssistServices::Suggestions> result)
{
    Q_ASSERT(MainQueue::main().isCurrentThread());
    if (!answered(result))
        return;
    SuggestionResultCellModels suggestions;
    for (const SuggestionItemResponseModel& record : result->data.value_or(AssistServices::Suggestions {})) {
        // The record's response becomes the row's title, and its match becomes the row's match.
        if (!record.response || !record.match)
            continue;
        suggestions.push_back(
            std::make_shared<SuggestionResultCellModel>(fromStd(record.response), fromStd(record.match)));
    }
    resultData_ = std::move(suggestions);
    // The first category is marked selected only once suggestions for it have arrived, and the
    // reload then shows it together with the results.
    if (isInitalRequest_ && !categoryData_.empty())
        categoryData_.front()->isSelected = true;
    reloadCollectionView();
    isInitalRequest_ = false;
    // An empty answer still reloads, leaving section 1 without rows, and then tells the host that
    // nothing came back.
    if (resultData_.empty()) {
        showOnHost(KeyboardPanelState::nothingRise());
    }
}

void SuggestionContentView::didSelectCategory(
    const IndexPath& indexPath, const SuggestionCategoryCellModels& data)
{
    Q_ASSERT(MainQueue::main().isCurrentThread());
    // Indices outside the passed list are ignored.
    if (indexPath.item < 0 || std::size_t(indexPath.item) >= data.size())
        return;
    const SuggestionCategoryCellModelPtr tapped = data[std::size_t(indexPath.item)];
    // A shimmering placeholder is no feature: there is nothing to ask for.
    if (tapped->isPlaceholder())
        return;
    SuggestionCategoryCellModelPtr selected;
    for (const auto& model : categoryData_) {
        if (model->isSelected) {
            selected = model;
            break;
        }
    }
    // Tapping the category already selected neither clears the results nor asks again.
    if (selected && selected->name == tapped->name)
        return;
    for (const auto& model : categoryData_)
        model->isSelected = model->name == tapped->name;
    // Results go back to placeholders, which the reload below shows while the new request is out.
    resultData_ = resultPlaceholders();
    QString feature;
    for (const auto& model : categoryData_) {
        if (model->isSelected) {
            feature = model->name;
            break;
        }
    }
    requestSuggestions(feature, selectedText_.value_or(QString()));
    reloadCollectionView();
}

void SuggestionContentView::didSelectItem(CollectionView&, const IndexPath& indexPath)
{
    // Section 0 is the container cell as a whole, so its clicks are not handled here.
    if (indexPath.section == 1)
        didSelectResult(indexPath.item);
}

void SuggestionContentView::didSelectResult(int item)
{
    Q_ASSERT(MainQueue::main().isCurrentThread());
    if (item < 0 || std::size_t(item) >= resultData_.size())
        return;
    const SuggestionResultCellModelPtr tapped = resultData_[std::size_t(item)];
    // Applying a placeholder would write an empty text over the user's.
    if (tapped->isPlaceholder())
        return;
    bool anySelected = false;
    for (const auto& model : resultData_) {
        // Tapping the selected row deselects it, and every other row is cleared. With A selected,
        // tapping A leaves none selected and puts the user's text back; tapping B selects B alone.
        model->isSelected = model->id == tapped->id ? !model->isSelected : false;
        anySelected = anySelected || model->isSelected;
    }
    reloadCollectionView();
    apply(anySelected ? tapped->title : userPreDefinedText_.value_or(QString()));
}

void SuggestionContentView::apply(const QString& text)
{
    // Resets typed_ to 0, so the title types the new text from its first character.
    stopTyping();
    if (titleLabel_)
        titleLabel_->clear();
    // Later suggestion requests use this text.
    selectedText_ = text;
    if (auto* output = output_.get())
        edit_.apply(output->textDocumentProxy(), text);
    typing_ = graphemeClusters(text);
    QPointer<SuggestionContentView> self(this);
    // The timer keeps firing until typeNextCharacter() invalidates it after the last cluster; a
    // tick after this view is deleted invalidates the timer from within.
    timer_ = Timer::scheduled(typingInterval, true, [self](Timer& timer) {
        if (!self) {
            timer.invalidate();
            return;
        }
        self->typeNextCharacter();
    });
}

void SuggestionContentView::typeNextCharacter()
{
    // Each tick appends one grapheme cluster, so a combined character never shows half-typed.
    if (typed_ < typing_.size()) {
        if (titleLabel_)
            titleLabel_->setText(titleLabel_->text() + typing_[typed_]);
        ++typed_;
    } else if (timer_) {
        timer_->invalidate();
    }
}

void SuggestionContentView::stopTyping()
{
    if (timer_)
        timer_->invalidate();
    // typing_ is left as is; apply() replaces it before typing again.
    typed_ = 0;
}

double SuggestionContentView::resultRowHeight(const QString& title, double width)
{
    // The title's text width is the row width less 28, and the tall bound keeps the measure from
    // clipping; a width below 28 measures against zero.
    const QRectF bounds(0, 0, std::max(0.0, width - 28), 1e6);
    const double measured
        = std::ceil(QFontMetricsF(systemFont(17)).boundingRect(bounds, Qt::TextWordWrap, title).height());
    // Anything under 38 gets the one-line height of 36; taller text gets 16 of padding, e.g. 60
    // measured gives 76.
    return measured < 38 ? 36 : measured + 16;
}

int SuggestionContentView::numberOfSections(const CollectionView&) const
{
    return 2;
}

int SuggestionContentView::numberOfItems(const CollectionView&, int section) const
{
    if (section == 0)
        return categoryData_.empty() ? 0 : 1;
    return int(resultData_.size());
}

QWidget* SuggestionContentView::cellForItem(CollectionView& view, const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto* cell = view.dequeueReusableCell<CategoryContainerCell>(
            CategoryContainerCell::reuseIdentifier, indexPath);
        cell->setDelegate(this);
        cell->setIconLoader(services_.loadIcon);
        cell->configure(categoryData_);
        return cell;
    }
    auto* cell
        = view.dequeueReusableCell<SuggestionResultCell>(SuggestionResultCell::reuseIdentifier, indexPath);
    // at() throws for an index past the list; numberOfItems() keeps the index within it.
    cell->configure(resultData_.at(std::size_t(indexPath.item)));
    return cell;
}

QSizeF SuggestionContentView::sizeForItem(const CollectionView& view, const IndexPath& indexPath) const
{
    const double width = view.viewport()->width();
    if (indexPath.section == 0)
        return QSizeF(width, stripHeight);
    // Rows are 26 narrower than the viewport, and a line holding one row centres it; the height is
    // measured against the full viewport width.
    return QSizeF(width - 26, resultRowHeight(resultData_.at(std::size_t(indexPath.item))->title, width));
}

} // namespace lumetta
