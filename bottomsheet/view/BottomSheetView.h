#pragma once

#include "bottomsheet/physics/SheetGeometry.h"
#include "bottomsheet/physics/SpringAnimator.h"
#include "bottomsheet/view/HandleView.h"
#include "bottomsheet/view/PanGestureRecognizer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/WeakDelegate.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace lumetta {

class BottomSheetView;

// Why the sheet asks to be dismissed: a drag released past the lowest height (with its
// velocity, points per second) or a tap on the dim view (or the handle's accessibility press).
struct DismissAction {
    enum class Kind { drag, tap };

    static DismissAction drag(Vector2D velocity) { return { Kind::drag, velocity }; }
    static DismissAction tap() { return { Kind::tap, {} }; }

    Kind kind = Kind::tap;
    Vector2D velocity; // drag only

    friend bool operator==(const DismissAction&, const DismissAction&) = default;
};

class BottomSheetViewDismissalDelegate {
public:
    virtual void bottomSheetViewDidRequestDismiss(BottomSheetView& view, DismissAction action) = 0;

protected:
    ~BottomSheetViewDismissalDelegate() = default;
};

class BottomSheetViewAnimationDelegate {
public:
    // Every spring frame; position.y is the new top offset.
    virtual void bottomSheetViewDidUpdatePosition(BottomSheetView& view, Vector2D position) = 0;
    // When the spring settles.
    virtual void bottomSheetViewDidFinishAnimation(BottomSheetView& view, bool finished) = 0;

protected:
    ~BottomSheetViewAnimationDelegate() = default;
};

// A panel at the bottom of a container: the content view under a 20-point handle area, resting
// at one of several heights (its targets), following the finger when dragged, rubber-banding past
// its outermost heights and springing to a resting height when released. A drag far enough down,
// or a tap on the dim view, asks the dismissal delegate to dismiss it.
//
// Offsets are of the sheet's top edge from the container's top, in points. The sheet lays itself
// out in its container (the container's resizes included); the dim view lies under it over the
// whole container. Frames come from the main queue's FrameClock.
//
// Ownership: the sheet owns its handle area, handle view, dim view and shadow, and the content
// view while it holds it (a Qt child). Once presented it is a Qt child of the container. The
// teardown at the end of hide() deletes the dim view and shadow, gives the content view back to
// no parent and takes the sheet out of the container; whoever made the sheet then deletes it (a
// presentation controller does). Main thread only.
class BottomSheetView : public QWidget, private HandleViewDelegate {
    Q_OBJECT
public:
    // The background of the handle area: a colour, or a translucent material.
    struct VisualEffect {
        enum class Style { regular, prominent, dark };
        Style style = Style::regular;
        friend bool operator==(const VisualEffect&, const VisualEffect&) = default;
    };
    class HandleBackground {
    public:
        static HandleBackground color(QColor colour) { return HandleBackground(colour); }
        static HandleBackground visualEffect(VisualEffect effect) { return HandleBackground(effect); }
        const std::variant<QColor, VisualEffect>& value() const { return value_; }

    private:
        explicit HandleBackground(std::variant<QColor, VisualEffect> value)
            : value_(value)
        {
        }
        std::variant<QColor, VisualEffect> value_;
    };
    using Completion = std::function<void(bool)>;

    static constexpr double cornerRadius = 16;
    static constexpr double shadowPathHeight = 30;

    // An empty `contentHeights` becomes [automaticHeight]. The content view is taken as a child.
    BottomSheetView(QWidget* contentView, std::vector<double> contentHeights,
        HandleBackground handleBackground, std::optional<double> draggableHeight = std::nullopt,
        bool useSafeAreaInsets = false, bool stretchOnResize = false,
        BottomSheetViewDismissalDelegate* dismissalDelegate = nullptr,
        BottomSheetViewAnimationDelegate* animationDelegate = nullptr);
    ~BottomSheetView() override;

    // Adds the dim view and the sheet to `container` and springs (or, not animated, jumps) to
    // the offset of content height number `targetIndex`; the completion runs when the spring
    // settles. Does nothing when already in this container or with an invalid index.
    void present(QWidget* container, std::size_t targetIndex, bool animated, Completion completion = {});
    // Recomputes the target offsets and translation targets and springs to the current target.
    void reload();
    // `targetIndex` names an entry of `contentHeights`; the sheet rests at that height's offset
    // (the offsets are sorted, so its index there may differ).
    void reload(std::vector<double> contentHeights, std::optional<std::size_t> targetIndex);
    // Springs to `offset` with an initial `velocity` (points per second, screen direction).
    void animate(double offset, Vector2D velocity);
    // Springs down to the container's height, then tears down (see the class comment) and calls
    // the completion with the spring's finished flag.
    void hide(Vector2D velocity, Completion completion = {});

    bool isDimViewHidden() const;
    void setDimViewHidden(bool hidden);

    // What a drag or release at a finger offset does: the pan recogniser calls this.
    void handlePan(PanGestureRecognizer& panGesture);

    BottomSheetViewDismissalDelegate* dismissalDelegate() const { return dismissalDelegate_.get(); }
    void setDismissalDelegate(BottomSheetViewDismissalDelegate* delegate) { dismissalDelegate_ = delegate; }
    BottomSheetViewAnimationDelegate* animationDelegate() const { return animationDelegate_.get(); }
    void setAnimationDelegate(BottomSheetViewAnimationDelegate* delegate) { animationDelegate_ = delegate; }

    const std::vector<double>& contentHeights() const { return contentHeights_; }
    std::size_t currentTargetOffsetIndex() const { return currentTargetOffsetIndex_; }
    std::optional<double> draggableHeight() const { return draggableHeight_; }
    bool useSafeAreaInsets() const { return useSafeAreaInsets_; }
    bool stretchOnResize() const { return stretchOnResize_; }
    QWidget* contentView() const { return contentView_; }
    const HandleBackground& handleBackground() const { return handleBackground_; }
    // Absent until presented.
    LayoutConstraint* topConstraint() const { return topConstraint_; }
    const std::vector<double>& targetOffsets() const { return targetOffsets_; }
    std::optional<double> initialOffset() const { return initialOffset_; }
    const std::vector<TranslationTarget>& translationTargets() const { return translationTargets_; }

    SpringAnimator& springAnimator();
    PanGestureRecognizer& panGesture();
    HandleView& handleView();
    QWidget& dimView();
    QWidget& handleArea() { return *handleArea_; }
    LayoutConstraint& contentViewHeightConstraint();
    // The rectangle the shadow is cast from, set on every layout: (0, 0, width, 30).
    QRectF shadowPath() const { return shadowPath_; }

    // The key window's bottom safe-area inset when the sheet uses it, else 0.
    double bottomInset() const;
    // The offset at which `contentHeight` (or the content's fitting height) shows in full.
    double offsetForContentHeight(double contentHeight) const;
    // min(screen height − 84, content + inset), with automaticHeight measured.
    double visibleHeight(double contentHeight) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleViewDidActivate(HandleView& handleView) override;

    QWidget* container() const { return parentWidget(); }
    SheetMetrics metrics() const;
    double measuredHeight(double contentHeight) const;
    void updateTargetOffsets();
    void updateTranslationTargets();
    void updateDimAlpha(double offset);
    void layoutInContainer();
    void layoutSubviews();
    void tearDown(bool finished, Completion completion);
    void dimViewTapped();

    WeakDelegate<BottomSheetViewDismissalDelegate> dismissalDelegate_;
    WeakDelegate<BottomSheetViewAnimationDelegate> animationDelegate_;
    std::vector<double> contentHeights_;
    std::size_t currentTargetOffsetIndex_ = 0;
    std::optional<double> draggableHeight_;
    bool useSafeAreaInsets_;
    bool stretchOnResize_;
    QPointer<QWidget> contentView_;
    HandleBackground handleBackground_;
    LayoutConstraint* topConstraint_ = nullptr;
    std::vector<double> targetOffsets_;
    std::optional<double> initialOffset_;
    std::vector<TranslationTarget> translationTargets_;

    std::unique_ptr<SpringAnimator> springAnimator_;
    PanGestureRecognizer* panGesture_ = nullptr;
    HandleView* handleView_ = nullptr;
    QPointer<QWidget> dimView_;
    bool dimHidden_ = true;
    QPointer<QWidget> shadowView_;
    LayoutConstraint* contentViewHeightConstraint_ = nullptr;
    QWidget* handleArea_ = nullptr;
    QRectF shadowPath_;
    QPointer<QWidget> observedContainer_;
};

// The height `widget` needs at `width`: its height for that width when its layout has one,
// else its size hint's height.
double fittingHeight(QWidget& widget, int width);

} // namespace lumetta
