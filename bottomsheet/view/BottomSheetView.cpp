/*
 * Implements a sheet widget that presents itself into a container, places itself from a top-offset
 * constraint, springs between sorted target offsets, follows pans and tears itself down after
 * hide(). Content heights become target offsets, and those become translation targets that pan
 * handling and animate() read. Each spring frame writes topConstraint_, whose change callback runs
 * layoutInContainer(). That sets the frame, and a size change then reaches layoutSubviews()
 * through resizeEvent(). Most of this does nothing until present() has made topConstraint_ and
 * parented the sheet, because container() and topConstraint_ are null before that.
 */
#include "bottomsheet/view/BottomSheetView.h"

#include "bottomsheet/view/SheetParts.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace lumetta {

using detail::DimView;
using detail::ShadowView;
using detail::topRoundedPath;

// Tries in order: the layout's height for the width, the widget's own height for the width, then
// the size hint. If the hint is invalid, it falls back to the minimum height clamped at 0, so an
// unsized widget measures 0.
double fittingHeight(QWidget& widget, int width)
{
    if (QLayout* layout = widget.layout(); layout != nullptr && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    if (widget.hasHeightForWidth())
        return widget.heightForWidth(width);
    const QSize hint = widget.sizeHint();
    return hint.isValid() ? hint.height() : std::max(0, widget.minimumHeight());
}

// handleView() has to run before layoutSubviews(), which dereferences handleArea_ and handleView_
// without checks. Both are raised because the content view became a child first and would
// otherwise cover them.
BottomSheetView::BottomSheetView(QWidget* contentView, std::vector<double> contentHeights,
    HandleBackground handleBackground, std::optional<double> draggableHeight, bool useSafeAreaInsets,
    bool stretchOnResize, BottomSheetViewDismissalDelegate* dismissalDelegate,
    BottomSheetViewAnimationDelegate* animationDelegate)
    : dismissalDelegate_(dismissalDelegate)
    , animationDelegate_(animationDelegate)
    , contentHeights_(
          contentHeights.empty() ? std::vector<double> { automaticHeight } : std::move(contentHeights))
    , draggableHeight_(draggableHeight)
    , useSafeAreaInsets_(useSafeAreaInsets)
    , stretchOnResize_(stretchOnResize)
    , contentView_(contentView)
    , handleBackground_(handleBackground)
{
    setObjectName(QStringLiteral("bottomSheetView"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    if (contentView != nullptr) {
        contentView->setParent(this);
        contentView->show();
    }
    handleArea_ = new detail::HandleArea(handleBackground_, this);
    handleView();
    handleArea_->raise();
    handleView_->raise();
    layoutSubviews();
}

// The dim view and shadow are parented to the container, not to the sheet, so Qt would not delete
// them with it. QPointer::data() is null if they are already gone, and deleting null does nothing.
BottomSheetView::~BottomSheetView()
{
    springAnimator_.reset();
    delete dimView_.data();
    delete shadowView_.data();
}

// Created on first use. The third argument is one device pixel in points, for example 0.5 on a
// ratio-2 screen, and 1 when there is no primary screen.
SpringAnimator& BottomSheetView::springAnimator()
{
    if (!springAnimator_) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double pixelRatio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
        springAnimator_ = std::make_unique<SpringAnimator>(
            sheet::springDampingRatio, sheet::springFrequencyResponse, 1.0 / pixelRatio);
    }
    return *springAnimator_;
}

// draggableHeight_ is copied into the recogniser once, when it is created.
PanGestureRecognizer& BottomSheetView::panGesture()
{
    if (panGesture_ == nullptr) {
        panGesture_ = new PanGestureRecognizer(this, [this](PanGestureRecognizer& pan) { handlePan(pan); });
        panGesture_->draggableHeight = draggableHeight_;
    }
    return *panGesture_;
}

HandleView& BottomSheetView::handleView()
{
    if (handleView_ == nullptr) {
        handleView_ = new HandleView(this);
        handleView_->setDelegate(this);
    }
    return *handleView_;
}

// Created without a parent and kept hidden at alpha 0 until present() adopts it. The tap callback
// holds a QPointer, so a tap that arrives after the sheet is gone does nothing.
QWidget& BottomSheetView::dimView()
{
    if (dimView_.isNull()) {
        QPointer<BottomSheetView> self(this);
        dimView_ = new DimView([self] {
            if (!self.isNull())
                self->dimViewTapped();
        });
        dimView_->hide();
        setAlpha(*dimView_, 0);
    }
    return *dimView_;
}

// Any change to the constant re-lays out the sheet, just like the top constraint.
LayoutConstraint& BottomSheetView::contentViewHeightConstraint()
{
    if (contentViewHeightConstraint_ == nullptr)
        contentViewHeightConstraint_ = new LayoutConstraint(
            0, [this](double) { layoutInContainer(); }, this);
    return *contentViewHeightConstraint_;
}

bool BottomSheetView::isDimViewHidden() const
{
    return dimHidden_;
}

void BottomSheetView::setDimViewHidden(bool hidden)
{
    dimHidden_ = hidden;
    QWidget& dim = dimView();
    // Off-container it only remembers the wish; present() shows it.
    dim.setVisible(!hidden && dim.parentWidget() != nullptr);
}

double BottomSheetView::bottomInset() const
{
    if (!useSafeAreaInsets_)
        return 0;
    const Window* key = Window::keyWindow();
    return key != nullptr ? key->safeAreaInsets().bottom() : 0;
}

// When not presented, the container height is 0 and the screen height comes from the sheet's own
// window.
SheetMetrics BottomSheetView::metrics() const
{
    const QWidget* host = container();
    const QWidget* screen = host != nullptr ? host->window() : window();
    return { .containerHeight = host != nullptr ? static_cast<double>(host->height()) : 0,
        .screenHeight = static_cast<double>(screen->height()),
        .bottomInset = bottomInset() };
}

// Explicit heights pass through unchanged. automaticHeight is measured at the container's width,
// or at the sheet's own width before presentation.
double BottomSheetView::measuredHeight(double contentHeight) const
{
    if (contentHeight != automaticHeight)
        return contentHeight;
    if (contentView_.isNull())
        return 0;
    const QWidget* host = container();
    return fittingHeight(*contentView_, host != nullptr ? host->width() : width());
}

double BottomSheetView::visibleHeight(double contentHeight) const
{
    return lumetta::visibleHeight(measuredHeight(contentHeight), metrics());
}

double BottomSheetView::offsetForContentHeight(double contentHeight) const
{
    return lumetta::offsetForContentHeight(measuredHeight(contentHeight), metrics());
}

// Repeat calls into the same container, a null host or an index past contentHeights_ return
// without effect.
void BottomSheetView::present(QWidget* host, std::size_t targetIndex, bool animated, Completion completion)
{
    if (host == nullptr || container() == host || targetIndex >= contentHeights_.size())
        return;

    QWidget& dim = dimView();
    dim.setParent(host);
    dim.setGeometry(host->rect());
    dim.setVisible(!dimHidden_);
    if (shadowView_.isNull())
        shadowView_ = new ShadowView;
    shadowView_->setParent(host);
    shadowView_->show();
    setParent(host);
    show();
    // Raised in this order so the stacking from bottom to top is dim, shadow, sheet.
    dim.raise();
    shadowView_->raise();
    raise();
    // Only one container is observed at a time, so the filter moves from the old container to the
    // new one.
    if (!observedContainer_.isNull())
        observedContainer_->removeEventFilter(this);
    observedContainer_ = host;
    host->installEventFilter(this);

    // An animated presentation starts with the top at the container's height, just below its
    // bottom edge. A non-animated one starts at the target with the dim fully opaque.
    double top = host->height();
    if (!animated) {
        setAlpha(dim, 1);
        top = offsetForContentHeight(contentHeights_[targetIndex]);
    }
    // Cleared first: the new constraint applies itself while it is being made.
    delete std::exchange(topConstraint_, nullptr);
    topConstraint_ = new LayoutConstraint(
        top, [this](double) { layoutInContainer(); }, this);
    layoutInContainer();

    QPointer<BottomSheetView> self(this);
    SpringAnimator& spring = springAnimator();
    // A sheet presented again after a teardown keeps one callback, not one per presentation.
    spring.animations.clear();
    spring.animations.push_back([self](Vector2D position) {
        if (self.isNull())
            return;
        self->updateDimAlpha(position.y);
        if (self->topConstraint_ != nullptr)
            self->topConstraint_->setConstant(position.y);
        if (auto* delegate = self->animationDelegate())
            delegate->bottomSheetViewDidUpdatePosition(*self, position);
    });
    // The caller's completion runs even after the sheet is deleted. The delegate is told only
    // while the sheet lives.
    spring.completion = [self, completion = std::move(completion)](bool finished) {
        if (completion)
            completion(finished);
        if (self.isNull())
            return;
        if (auto* delegate = self->animationDelegate())
            delegate->bottomSheetViewDidFinishAnimation(*self, finished);
    };

    contentViewHeightConstraint();
    // animate() updates currentTargetOffsetIndex_ by looking up the offset. Translation targets
    // are built after it so they use that index.
    updateTargetOffsets();
    panGesture();
    animate(offsetForContentHeight(contentHeights_[targetIndex]), {});
    updateTranslationTargets();
}

void BottomSheetView::updateTargetOffsets()
{
    if (container() == nullptr)
        return;
    // Reset first, so an empty offset list leaves no stale minimum content height. The content's
    // automatic height is measured only when some entry asks for it.
    contentViewHeightConstraint().setConstant(0);
    const bool automatic = std::ranges::find(contentHeights_, automaticHeight) != contentHeights_.end();
    const SheetMetrics sheetMetrics = metrics();
    targetOffsets_ = lumetta::targetOffsets(
        contentHeights_, sheetMetrics, automatic ? measuredHeight(automaticHeight) : 0);
    if (!targetOffsets_.empty())
        contentViewHeightConstraint().setConstant(minimumContentHeight(targetOffsets_, sheetMetrics));
    layoutInContainer();
}

void BottomSheetView::updateTranslationTargets()
{
    const QWidget* host = container();
    if (host == nullptr)
        return;
    // The targets depend on the current index, so they are rebuilt after every change of index
    // (present, reload, and the end of a pan).
    translationTargets_ = lumetta::translationTargets(
        targetOffsets_, currentTargetOffsetIndex_, host->height(), dismissalDelegate() != nullptr);
}

void BottomSheetView::updateDimAlpha(double offset)
{
    const QWidget* host = container();
    if (host == nullptr || dimView_.isNull() || topConstraint_ == nullptr)
        return;
    // dimViewAlpha compares the new offset with the current top and alpha. When it returns no
    // value, the alpha stays as it is.
    if (const auto value
        = dimViewAlpha(offset, topConstraint_->constant(), alpha(*dimView_), host->height(), targetOffsets_))
        setAlpha(*dimView_, *value);
}

void BottomSheetView::reload()
{
    updateTargetOffsets();
    updateTranslationTargets();
    // An out-of-range index re-lays out the sheet but starts no spring.
    if (currentTargetOffsetIndex_ < targetOffsets_.size())
        animate(targetOffsets_[currentTargetOffsetIndex_], {});
}

void BottomSheetView::reload(std::vector<double> contentHeights, std::optional<std::size_t> targetIndex)
{
    contentHeights_
        = contentHeights.empty() ? std::vector<double> { automaticHeight } : std::move(contentHeights);
    // Without a container, or with an index past the new heights, the raw content index is kept as
    // the offset index. It is also kept when the computed offset is not found among the targets.
    if (targetIndex) {
        currentTargetOffsetIndex_ = *targetIndex;
        // The index names a content height; the offsets are sorted, so find where its offset went.
        if (container() != nullptr && *targetIndex < contentHeights_.size()) {
            updateTargetOffsets();
            const double offset = offsetForContentHeight(contentHeights_[*targetIndex]);
            if (const auto found = std::ranges::find(targetOffsets_, offset); found != targetOffsets_.end())
                currentTargetOffsetIndex_ = static_cast<std::size_t>(found - targetOffsets_.begin());
        }
    }
    reload();
}

void BottomSheetView::animate(double offset, Vector2D velocity)
{
    // An offset that is not a target, such as hide()'s container height, leaves the index
    // unchanged.
    if (const auto found = std::ranges::find(targetOffsets_, offset); found != targetOffsets_.end())
        currentTargetOffsetIndex_ = static_cast<std::size_t>(found - targetOffsets_.begin());
    // Before presentation there is no constraint, so the spring starts from 0.
    const double current = topConstraint_ != nullptr ? topConstraint_->constant() : 0;
    SpringAnimator& spring = springAnimator();
    spring.fromPosition = { 0, current };
    spring.toPosition = { 0, offset };
    // position holds the signed remaining distance. For example, with a current top of 500 and an
    // offset of 300, it is (0, -200).
    spring.position = { 0, offset - current };
    spring.initialVelocity = velocity;
    spring.velocity = -velocity;
    spring.start();
}

void BottomSheetView::hide(Vector2D velocity, Completion completion)
{
    QPointer<BottomSheetView> self(this);
    // This replaces the completion set by present(), so the animation delegate's finish callback
    // does not fire for the hide spring. The caller's completion still runs if the sheet is
    // deleted mid-spring.
    springAnimator().completion = [self, completion = std::move(completion)](bool finished) {
        if (self.isNull()) {
            if (completion)
                completion(finished);
            return;
        }
        self->tearDown(finished, completion);
    };
    const QWidget* host = container();
    // A sheet that was never presented springs towards 0.
    animate(host != nullptr ? host->height() : 0, velocity);
}

void BottomSheetView::tearDown(bool finished, Completion completion)
{
    // An unfinished spring leaves everything in place and only reports false.
    if (finished) {
        if (!observedContainer_.isNull())
            observedContainer_->removeEventFilter(this);
        if (!contentView_.isNull()) {
            contentView_->hide();
            contentView_->setParent(nullptr);
        }
        contentView_ = nullptr;
        // Deleting the dim view means a later dimView() or present() builds a fresh one.
        delete dimView_.data();
        delete shadowView_.data();
        // Qualified because the class's own hide(velocity, completion) hides the base name.
        QWidget::hide();
        // With no parent, container() is null, so the layout and target updates return early from
        // now on.
        setParent(nullptr);
        springAnimator().invalidate();
    }
    if (completion)
        completion(finished);
}

void BottomSheetView::handlePan(PanGestureRecognizer& pan)
{
    if (topConstraint_ == nullptr)
        return;
    // The top at the first event of a gesture is kept. Each event then adds the whole translation
    // to it: a top of 300 with the finger 50 points down gives an offset of 350.
    if (!initialOffset_)
        initialOffset_ = topConstraint_->constant();
    const double offset = *initialOffset_ + pan.translation().y();
    // Events whose offset falls in no target are ignored entirely.
    const TranslationTarget* target = targetContaining(translationTargets_, offset);
    if (target == nullptr)
        return;

    switch (pan.state()) {
    case PanGestureRecognizer::State::began:
        // Pausing stops the spring from fighting the finger.
        springAnimator().pause();
        break;
    case PanGestureRecognizer::State::changed:
        updateDimAlpha(offset);
        // The dim follows the raw finger offset, while the top takes the target's translated
        // offset, which may differ beyond the outermost heights.
        topConstraint_->setConstant(target->translatedOffset(offset));
        break;
    case PanGestureRecognizer::State::ended:
    case PanGestureRecognizer::State::cancelled:
    case PanGestureRecognizer::State::failed: {
        initialOffset_.reset();
        const Vector2D velocity = target->translatedVelocity(pan.velocity(), offset);
        // Releasing in the bottom target only asks the delegate. The sheet does not move until it
        // is hidden. Without a delegate, it springs to that target instead.
        if (target->isBottomTarget() && dismissalDelegate() != nullptr) {
            dismissalDelegate()->bottomSheetViewDidRequestDismiss(*this, DismissAction::drag(velocity));
        } else {
            // The target is copied: the list is rebuilt below.
            const double restingOffset = target->targetOffset();
            animate(restingOffset, velocity);
            updateTranslationTargets();
        }
        break;
    }
    case PanGestureRecognizer::State::possible:
        break;
    }
}

// The handle's activation is treated as a tap.
void BottomSheetView::handleViewDidActivate(HandleView&)
{
    if (auto* delegate = dismissalDelegate())
        delegate->bottomSheetViewDidRequestDismiss(*this, DismissAction::tap());
}

void BottomSheetView::dimViewTapped()
{
    if (auto* delegate = dismissalDelegate())
        delegate->bottomSheetViewDidRequestDismiss(*this, DismissAction::tap());
}

void BottomSheetView::layoutInContainer()
{
    const QWidget* host = container();
    if (host == nullptr || topConstraint_ == nullptr)
        return;
    // For example, with a container of 800, a top of 300, a minimum content of 200 and an inset of
    // 34, the height is max(500, 254) = 500. With a top of 900 it is max(-100, 254) = 254.
    const double containerHeight = host->height();
    const double top = topConstraint_->constant();
    const double minimumContent
        = contentViewHeightConstraint_ != nullptr ? contentViewHeightConstraint_->constant() : 0;
    // The bottom sits on the container's bottom unless the content's least height needs more
    // (a sheet dragged below its lowest target keeps its content whole below the edge).
    const double sheetHeight
        = std::max(containerHeight - top, sheet::topMargin + minimumContent + bottomInset());
    const QRect frame(
        0, static_cast<int>(std::lround(top)), host->width(), static_cast<int>(std::ceil(sheetHeight)));
    if (!dimView_.isNull() && dimView_->parentWidget() == host)
        dimView_->setGeometry(host->rect());
    if (!shadowView_.isNull()) {
        const int r = ShadowView::radius;
        // The shadow overhangs by the radius on the left, right and top, but covers only the top
        // strip of the sheet.
        shadowView_->setGeometry(
            frame.x() - r, frame.y() - r, frame.width() + 2 * r, static_cast<int>(shadowPathHeight) + r);
    }
    // setGeometry() reaches layoutSubviews() through resizeEvent() only on a size change. An
    // unchanged frame still needs a pass, for example when the minimum content height changed.
    if (geometry() != frame)
        setGeometry(frame);
    else
        layoutSubviews();
}

void BottomSheetView::layoutSubviews()
{
    const int sheetWidth = width();
    handleArea_->setGeometry(0, 0, sheetWidth, static_cast<int>(sheet::topMargin));
    // The handle is centred horizontally, 8 points below the top.
    handleView_->move((sheetWidth - HandleView::width) / 2, 8);
    shadowPath_ = QRectF(0, 0, sheetWidth, shadowPathHeight);
    if (contentView_.isNull())
        return;
    // With stretchOnResize_ set, the content fills all the space below the handle area and above
    // the inset.
    const double available = std::max(0.0, height() - sheet::topMargin - bottomInset());
    double contentHeight = available;
    if (!stretchOnResize_) {
        const double minimumContent
            = contentViewHeightConstraint_ != nullptr ? contentViewHeightConstraint_->constant() : 0;
        // The fitting height is raised to the minimum and capped by the space. For example, with
        // 480 available, a minimum of 200 and a fitting height of 150, the result is 200.
        contentHeight
            = std::min(available, std::max(minimumContent, fittingHeight(*contentView_, sheetWidth)));
    }
    contentView_->setGeometry(
        0, static_cast<int>(sheet::topMargin), sheetWidth, static_cast<int>(std::lround(contentHeight)));
}

void BottomSheetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

bool BottomSheetView::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the observed container matter. The event is still passed on.
    if (watched == observedContainer_ && event->type() == QEvent::Resize)
        layoutInContainer();
    return QWidget::eventFilter(watched, event);
}

void BottomSheetView::paintEvent(QPaintEvent*)
{
    QColor background = isDarkMode(*this) ? QColor(27, 27, 36) : QColor(Qt::white);
    // A content view that fills its own background gives its colour to the sheet, so the rounded
    // top matches it.
    if (!contentView_.isNull() && contentView_->autoFillBackground())
        background = contentView_->palette().color(contentView_->backgroundRole());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawPath(topRoundedPath(rect(), cornerRadius));
}

} // namespace lumetta
