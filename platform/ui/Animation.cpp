/*
 * Moves widget opacity, widget geometry and LayoutConstraint constants from their current values
 * to target values, frame by frame on the main queue. animate() records the requested changes
 * through AnimationChanges and stamps each target property with a fresh serial in a dynamic
 * property. It then packs the tracks into an AnimationGroup that reschedules itself once per
 * frame. Each frame eases the linear progress through animationCurveValue and writes interpolated
 * values back, dropping any track whose target is gone or whose serial a later animate() replaced.
 * All three kinds of value travel as QRectF, with single numbers in x.
 */
#include "platform/ui/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace lumetta {

LayoutConstraint::LayoutConstraint(double constant, QObject* parent)
    : QObject(parent)
    , constant_(constant)
{
}

LayoutConstraint::LayoutConstraint(double constant, Apply apply, QObject* parent)
    : QObject(parent)
    , constant_(constant)
    , apply_(std::move(apply))
{
    // Applies the initial constant at once, so the laid-out widget starts in step with it.
    if (apply_)
        apply_(constant_);
}

void LayoutConstraint::setConstant(double constant)
{
    // Exact equality: setting the same value neither reapplies nor emits.
    if (constant == constant_)
        return;
    constant_ = constant;
    if (apply_)
        apply_(constant_);
    Q_EMIT constantChanged(constant_);
}

namespace {

constexpr const char* kClickThroughProperty = "_lumettaAlphaClickThrough";

} // namespace

double alpha(const QWidget& widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget.graphicsEffect());
    // A widget without an opacity effect counts as opaque.
    return effect != nullptr ? effect->opacity() : 1.0;
}

void setAlpha(QWidget& widget, double value)
{
    value = std::clamp(value, 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (effect == nullptr) {
        // Going to 1 on a widget with no effect needs nothing, so opaque widgets are never given
        // one here.
        if (value >= 1.0)
            return;
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(value);
    // An opaque widget paints without the offscreen pass of the effect.
    effect->setEnabled(value < 1.0);

    const bool invisible = value < 0.01;
    const bool ours = widget.property(kClickThroughProperty).toBool();
    // The widget is marked only when the attribute was off, so an attribute set elsewhere is never
    // treated as ours.
    if (invisible && !widget.testAttribute(Qt::WA_TransparentForMouseEvents)) {
        widget.setAttribute(Qt::WA_TransparentForMouseEvents, true);
        widget.setProperty(kClickThroughProperty, true);
    } else if (!invisible && ours) {
        widget.setAttribute(Qt::WA_TransparentForMouseEvents, false);
        widget.setProperty(kClickThroughProperty, QVariant());
    }
}

namespace {

// Cubic Bézier timing curves with the control points the phone's animations use.
double bezier(double x1, double y1, double x2, double y2, double x)
{
    auto sample = [](double a1, double a2, double t) {
        const double u = 1.0 - t;
        // A cubic Bézier from 0 to 1 with inner control values a1 and a2, evaluated at parameter
        // t.
        return 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t;
    };
    // x(t) is monotonic for these control points: bisect for t.
    double lo = 0.0;
    double hi = 1.0;
    // Sixty halvings narrow t to within 2^-60 of the solution, beyond double precision.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if (sample(x1, x2, mid) < x)
            lo = mid;
        else
            hi = mid;
    }
    // y at the parameter found is the eased progress.
    return sample(y1, y2, (lo + hi) / 2);
}

} // namespace

namespace {

// A unit step response of a damped spring, tuned so its motion has died down (to 0.1 %) at t = 1.
double springValue(double t, double damping)
{
    // Lower damping is raised to 0.05; damping above 1 takes the critically damped branch.
    damping = std::max(damping, 0.05);
    // ln 1000 ≈ 6.91, and exp(−6.91) is 0.001, the 0.1 % left at t = 1.
    const double settle = std::log(1000.0);
    if (damping >= 1.0) {
        // Critical damping with ω ≈ 10.4: at t = 1 what remains is exp(−10.4) × 11.4 ≈ 0.00036.
        const double omega = settle * 1.5;
        return 1.0 - std::exp(-omega * t) * (1.0 + omega * t);
    }
    // With ω = settle / ζ the envelope exp(−ζωt) is exp(−6.91 t) for every ζ, so it reaches 0.001
    // at t = 1; e.g. ζ = 0.5 gives ω ≈ 13.8 and a visible overshoot.
    const double omega = settle / damping;
    const double damped = omega * std::sqrt(1.0 - damping * damping);
    return 1.0
        - std::exp(-damping * omega * t)
        * (std::cos(damped * t) + damping * omega / damped * std::sin(damped * t));
}

} // namespace

double animationCurveValue(AnimationCurve curve, double t, double springDamping)
{
    t = std::clamp(t, 0.0, 1.0);
    // The ends are exact, so the last applied value equals the target even for the spring.
    if (t == 0.0 || t == 1.0)
        return t;
    switch (curve) {
    case AnimationCurve::easeInOut:
        return bezier(0.42, 0.0, 0.58, 1.0, t);
    case AnimationCurve::easeIn:
        return bezier(0.42, 0.0, 1.0, 1.0, t);
    case AnimationCurve::easeOut:
        return bezier(0.0, 0.0, 0.58, 1.0, t);
    case AnimationCurve::linear:
        return t;
    case AnimationCurve::spring:
        return springValue(t, springDamping);
    }
    return t;
}

void AnimationChanges::alpha(QWidget& widget, double value)
{
    // Alpha rides in x of a QRectF, as constant does, so all kinds share one Change type and one
    // interpolation.
    changes_.push_back({ Change::Kind::alpha, &widget, QRectF(value, 0, 0, 0) });
}

void AnimationChanges::geometry(QWidget& widget, const QRect& geometry)
{
    changes_.push_back({ Change::Kind::geometry, &widget, QRectF(geometry) });
}

void AnimationChanges::constant(LayoutConstraint& constraint, double value)
{
    changes_.push_back({ Change::Kind::constant, &constraint, QRectF(value, 0, 0, 0) });
}

namespace {

using Kind = AnimationChanges::Change::Kind;

// Each kind has its own dynamic property, so alpha and geometry on one widget animate
// independently.
const char* ownerProperty(Kind kind)
{
    switch (kind) {
    case Kind::alpha:
        return "_lumettaAnimatingAlpha";
    case Kind::geometry:
        return "_lumettaAnimatingGeometry";
    case Kind::constant:
        return "_lumettaAnimatingConstant";
    }
    return "";
}

QRectF currentValue(Kind kind, QObject& target)
{
    switch (kind) {
    case Kind::alpha:
        // The static casts rely on AnimationChanges, which records only widgets for alpha and
        // geometry, and only constraints for constant.
        return QRectF(alpha(static_cast<QWidget&>(target)), 0, 0, 0);
    case Kind::geometry:
        return QRectF(static_cast<QWidget&>(target).geometry());
    case Kind::constant:
        return QRectF(static_cast<LayoutConstraint&>(target).constant(), 0, 0, 0);
    }
    return {};
}

void applyValue(Kind kind, QObject& target, const QRectF& value)
{
    switch (kind) {
    case Kind::alpha:
        setAlpha(static_cast<QWidget&>(target), value.x());
        break;
    case Kind::geometry:
        static_cast<QWidget&>(target).setGeometry(
            qRound(value.x()), qRound(value.y()), qRound(value.width()), qRound(value.height()));
        break;
    case Kind::constant:
        static_cast<LayoutConstraint&>(target).setConstant(value.x());
        break;
    }
}

// Linear per component; a spring value above 1 carries the result past `to`, which is how
// overshoot shows.
QRectF interpolate(const QRectF& from, const QRectF& to, double f)
{
    return QRectF(from.x() + (to.x() - from.x()) * f, from.y() + (to.y() - from.y()) * f,
        from.width() + (to.width() - from.width()) * f, from.height() + (to.height() - from.height()) * f);
}

// One animate() call: its tracks and its completion. It travels inside its own frame task on
// the main queue, so it lives exactly as long as it is scheduled: when it ends, or when the
// queue is torn down with it pending, it is destroyed with the task.
class AnimationGroup {
public:
    // One property of one target: `from` is read at animate() time, and `serial` is the claim
    // stamped on the target.
    struct Track {
        Kind kind;
        QPointer<QObject> target;
        QRectF from;
        QRectF to;
        quint64 serial;
        bool active = true;
    };

    AnimationGroup(std::vector<Track> tracks, Seconds start, Seconds duration, AnimationOptions options,
        AnimationCompletion completion)
        : tracks_(std::move(tracks))
        , start_(start)
        , duration_(duration)
        , options_(options)
        , completion_(std::move(completion))
    {
    }

    static void scheduleNextFrame(std::unique_ptr<AnimationGroup> group)
    {
        MainQueue& queue = MainQueue::main();
        // Frames land on multiples of the frame interval, as the frame clock's do; the bias keeps
        // a frame that ran a rounding hair early from being scheduled again.
        const Seconds interval = queue.frameInterval();
        const Seconds now = queue.now();
        // E.g. with an interval of 1/60 s and now at 0.05 s, now/interval is 3, so the next frame
        // is 4/60 ≈ 0.0667 s rather than the frame at 0.05 itself.
        const Seconds frameTime = interval * (std::floor(now / interval + 1e-6) + 1.0);
        // The closure owns the group; each frame either hands it on to the next closure or runs
        // the completion.
        queue.asyncAfter(frameTime - now, [group = std::move(group), frameTime]() mutable {
            if (group->step(frameTime))
                scheduleNextFrame(std::move(group));
            else if (group->completion_)
                group->completion_(group->finished_);
        });
    }

private:
    // Applies the values for `timestamp`; false once every track has ended.
    bool step(Seconds timestamp)
    {
        // A frame can land a hair before the exact end time through rounding of frame times.
        constexpr double epsilon = 1e-9;
        bool anyActive = false;
        for (Track& track : tracks_) {
            if (!track.active)
                continue;
            // A destroyed target, or a serial overwritten by a later animate(), drops the track
            // and makes the completion report false.
            if (track.target.isNull()
                || track.target->property(ownerProperty(track.kind)).toULongLong() != track.serial) {
                track.active = false;
                finished_ = false;
                continue;
            }
            // Before the delay ends the track waits without writing, so the target keeps its
            // value.
            if (timestamp.count() + epsilon < start_.count()) {
                anyActive = true;
                continue;
            }
            double progress = 1.0;
            // A zero duration jumps straight to progress 1.
            if (duration_.count() > 0)
                progress = std::clamp((timestamp - start_) / duration_, 0.0, 1.0);
            if (progress + epsilon >= 1.0)
                progress = 1.0;
            applyValue(track.kind, *track.target,
                interpolate(track.from, track.to,
                    animationCurveValue(options_.curve, progress, options_.springDamping)));
            if (progress >= 1.0) {
                track.active = false;
                // Releases the claim, so the property reads as unclaimed again.
                track.target->setProperty(ownerProperty(track.kind), QVariant());
            } else {
                anyActive = true;
            }
        }
        return anyActive;
    }

    std::vector<Track> tracks_;
    Seconds start_;
    Seconds duration_;
    AnimationOptions options_;
    AnimationCompletion completion_;
    // Stays true unless some track was dropped.
    bool finished_ = true;
};

quint64 nextSerial()
{
    static std::atomic<quint64> serial { 0 };
    // Serials start at 1, so an unclaimed property, which converts to 0, never matches a live
    // track.
    return ++serial;
}

} // namespace

void animate(Seconds duration, Seconds delay, const std::function<void(AnimationChanges&)>& changes,
    AnimationCompletion completion, AnimationOptions options)
{
    AnimationChanges collected;
    if (changes)
        changes(collected);

    std::vector<AnimationGroup::Track> tracks;
    for (const auto& change : collected.changes()) {
        // Targets already destroyed when the changes are collected are skipped.
        if (change.target.isNull())
            continue;
        const quint64 serial = nextSerial();
        // Claiming the property makes an earlier animation of it stop at its next frame.
        change.target->setProperty(ownerProperty(change.kind), QVariant::fromValue(serial));
        tracks.push_back(
            { change.kind, change.target, currentValue(change.kind, *change.target), change.to, serial });
    }

    MainQueue& queue = MainQueue::main();
    // A negative delay or duration counts as zero.
    const Seconds start = queue.now() + std::max(delay, Seconds(0));
    if (tracks.empty()) {
        // Nothing to move: report completion when the animation would have ended.
        queue.asyncAfter(start - queue.now() + std::max(duration, Seconds(0)),
            [completion = std::move(completion)]() mutable {
                if (completion)
                    completion(true);
            });
        return;
    }
    // The group is handed to the queue; nothing here keeps a pointer to it.
    AnimationGroup::scheduleNextFrame(std::make_unique<AnimationGroup>(
        std::move(tracks), start, std::max(duration, Seconds(0)), options, std::move(completion)));
}

} // namespace lumetta
