/*
 * Plays the demo as one coroutine, held in task_, that writes the pointer's state step by step and
 * waits between the writes. While running, a change of step, gesture, budget or reduced motion
 * cancels that task and starts another. runDemo then picks the pacing, builds targets_, resets
 * what an earlier run left, and hands each target to click or select, followed by beatWait. These
 * helpers return false once a stop is requested, and the caller must then return without writing
 * anything more. State is written through the private setters, which store the value and its
 * animation before note announces them.
 */
#include <Quenda2/onboarding/OnboardingAppCursorModel.h>

#include <Quenda2/onboarding/OnboardingSpotlightVeil.h>

#include <SystemKit/time/Sleeper.h>

#include <QLineF>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quenda::onboarding {

namespace {

using Kind = CursorAnimation::Kind;
using Pacing = OnboardingTuning::CursorPacing;

// Not owned. While it is null, new models use the system sleeper.
sk::Sleeper* defaultSleeper = nullptr;
// A function-local static is built on first use, so a model made during static initialisation
// still finds it. It holds an empty function until setDefaultServices fills it, which beatWait
// treats as no narration.
OnboardingAppCursorModel::NarrationClock& defaultNarration()
{
    static OnboardingAppCursorModel::NarrationClock clock;
    return clock;
}

// Kind none and duration 0: the change is a jump, not a movement.
constexpr CursorAnimation still{};
CursorAnimation easeInOut(double seconds)
{
    return {Kind::easeInOut, seconds, 1};
}
CursorAnimation easeOut(double seconds)
{
    return {Kind::easeOut, seconds, 1};
}
// The response travels in the duration field, so it is not the time the spring takes to settle.
CursorAnimation spring(double response, double damping)
{
    return {Kind::spring, response, damping};
}

// The names are indexed by the enum's value, so their order must match Kind and a new kind needs
// its name in the same place. spring(0.24, 0.7) becomes kind "spring", duration 0.24, damping 0.7.
QVariantMap animationValue(const CursorAnimation& animation)
{
    static const char* const kinds[] = {"none", "easeInOut", "easeOut", "spring"};
    return {{QStringLiteral("kind"), QString::fromLatin1(kinds[static_cast<int>(animation.kind)])},
            {QStringLiteral("duration"), animation.duration},
            {QStringLiteral("damping"), animation.damping}};
}

} // namespace

std::vector<CursorTarget> cursorTargets(const OnboardingHighlightGeometry& highlight, OnboardingDemoGesture gesture)
{
    std::vector<CursorTarget> targets;
    // Pushed unconditionally, so the list is never empty and runDemo may take front() and back().
    // With two zones the result is one select without an id, then two clicks.
    targets.push_back({std::nullopt, highlight.cutout.rect, highlight.cutout.cornerRadius,
                       highlight.zones.empty() ? gesture : OnboardingDemoGesture::select});
    for (const OnboardingHighlightZone& zone : highlight.zones) {
        targets.push_back({zone.id, zone.rect, zone.cornerRadius, OnboardingDemoGesture::click});
    }
    return targets;
}

double cursorMoveTime(const std::optional<QPointF>& from, const QPointF& to)
{
    if (!from) {
        return 0.32;
    }
    // 450 points take 0.5 s; 90 points would take 0.1 s and are raised to 0.18; 900 points would
    // take 1 s and are cut to 0.62.
    return std::clamp(QLineF(*from, to).length() / 900.0, 0.18, 0.62);
}

// Reaches only models constructed afterwards, because the constructor takes its own copy of both.
void OnboardingAppCursorModel::setDefaultServices(sk::Sleeper* sleeper, NarrationClock narration)
{
    defaultSleeper = sleeper;
    defaultNarration() = std::move(narration);
}

// Starts no task, although running_ is true from the outset. runningIdentity_ is still empty and
// so differs from any identity, which makes the first change of step, gesture or budget start the
// demo.
OnboardingAppCursorModel::OnboardingAppCursorModel(QObject* parent)
    : QObject(parent), sleeper_(defaultSleeper ? defaultSleeper : &sk::systemSleeper()), narration_(defaultNarration())
{
}

OnboardingAppCursorModel::~OnboardingAppCursorModel()
{
    // The coroutine holds this model's address, so the stop must be requested before the members
    // go.
    task_.cancel();
}

void OnboardingAppCursorModel::setHighlight(const OnboardingHighlightGeometry& highlight)
{
    if (highlight == highlight_) {
        return;
    }
    highlight_ = highlight;
    emit inputsChanged();
    // The pointerTip property falls back to the cutout's corner while no tip is set, so a new
    // highlight can change a state property too.
    emit stateChanged();
}

QVariantMap OnboardingAppCursorModel::highlightValue() const
{
    return toVariant(highlight_);
}

void OnboardingAppCursorModel::setHighlightValue(const QVariantMap& value)
{
    setHighlight(highlightFromVariant(value));
}

void OnboardingAppCursorModel::setStepID(const QString& id)
{
    if (id == stepID_) {
        return;
    }
    stepID_ = id;
    emit inputsChanged();
    restartIfIdentityChanged();
}

void OnboardingAppCursorModel::setGesture(OnboardingDemoGesture gesture)
{
    if (gesture == gesture_) {
        return;
    }
    gesture_ = gesture;
    emit inputsChanged();
    restartIfIdentityChanged();
}

void OnboardingAppCursorModel::setBudget(std::optional<double> budget)
{
    if (budget == budget_) {
        return;
    }
    budget_ = budget;
    emit inputsChanged();
    restartIfIdentityChanged();
}

// Restarts nothing. beatWait reads the clip anew after each target, but runDemo chooses the beats
// and the hold once, at its start.
void OnboardingAppCursorModel::setNarrationClip(const QString& clip)
{
    if (clip == narrationClip_) {
        return;
    }
    narrationClip_ = clip;
    emit inputsChanged();
}

void OnboardingAppCursorModel::setReduceMotion(bool reduce)
{
    if (reduce == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduce;
    emit inputsChanged();
    // Reduced motion is not part of the identity, so the restart is asked for here directly.
    if (running_) {
        restart();
    }
}

void OnboardingAppCursorModel::setPointerSize(const QSizeF& size)
{
    if (size == pointerSize_) {
        return;
    }
    pointerSize_ = size;
    emit inputsChanged();
}

void OnboardingAppCursorModel::setRunning(bool running)
{
    if (running == running_) {
        return;
    }
    running_ = running;
    emit inputsChanged();
    if (running_) {
        restart();
    } else {
        task_.cancel();
        // Forgetting the identity leaves nothing to compare with while the demo is off. The
        // pointer's tip is kept, so the next run glides on from it.
        runningIdentity_.reset();
    }
}

QString OnboardingAppCursorModel::identity() const
{
    const QString gesture = gesture_ == OnboardingDemoGesture::select ? QStringLiteral("select") : QStringLiteral("click");
    const double budget = budget_.value_or(-1.0);
    QString written = QString::number(budget, 'g', 15);
    // Whole numbers get a decimal part: a budget of 12 is written "12.0", while 7.5 stays "7.5". A
    // number in exponent form is left as it is.
    if (!written.contains(QLatin1Char('.')) && !written.contains(QLatin1Char('e'))) {
        written += QStringLiteral(".0");
    }
    return stepID_ + QLatin1Char('#') + gesture + QLatin1Char('#') + written;
}

void OnboardingAppCursorModel::restartIfIdentityChanged()
{
    if (running_ && runningIdentity_ != identity()) {
        restart();
    }
}

void OnboardingAppCursorModel::restart()
{
    // Stop the old run before starting the new one, or two coroutines would write the same state
    // in turns. The old one notices the stop when its current wait returns.
    task_.cancel();
    runningIdentity_ = identity();
    task_ = sk::TaskHandle<void>::start(this, [this](std::stop_token stop) { return runDemo(stop); });
}

QCoro::Task<bool> OnboardingAppCursorModel::waitFor(double seconds, std::stop_token stop)
{
    // The model outlives no task of its own (its destruction stops them), so after the wait only
    // the stop says whether it may still be touched.
    co_await OnboardingTuning::wait(*sleeper_, seconds, stop);
    co_return !stop.stop_requested();
}

QCoro::Task<void> OnboardingAppCursorModel::runDemo(std::stop_token stop)
{
    if (stop.stop_requested()) {
        co_return;
    }
    const std::string step = stepID_.toStdString();
    Pacing pacing = pacingOverride_.value_or(Pacing{});
    // An explicit override wins over the step's tuned pacing, and that wins over the default
    // Pacing.
    if (const auto found = OnboardingTuning::cursorPacingOverrides().find(step);
        !pacingOverride_ && found != OnboardingTuning::cursorPacingOverrides().end()) {
        pacing = found->second;
    }
    std::vector<double> beats;
    if (!narrationClip_.isEmpty()) {
        if (const auto found = OnboardingTuning::cursorBeats().find(step); found != OnboardingTuning::cursorBeats().end()) {
            beats = found->second;
        }
        if (!beats.empty()) {
            // With beats, beatWait decides how long to stay on a target, so the hold must not be
            // added to it. A click that is not the last still keeps its minimum of 0.4 s.
            pacing.hold = 0;
        }
    }
    targets_ = cursorTargets(highlight_, gesture_);
    if (budget_) {
        const auto selects = std::count_if(targets_.begin(), targets_.end(), [](const CursorTarget& t) {
            return t.gesture == OnboardingDemoGesture::select;
        });
        // Whatever is not a select is a click: a highlight with two zones gives 1 select and 2
        // clicks. This runs after the hold may have been cleared, so the fit works from the pacing
        // that will be played.
        const auto clicks = static_cast<long>(targets_.size()) - selects;
        pacing = OnboardingTuning::fitPacing(std::max<int>(1, static_cast<int>(selects)), static_cast<int>(clicks),
                                             *budget_, pacing);
    }
    passesPlayed_ = 0;

    // A cancelled run can stop in the middle of a press, marquee or ripple, so these are put back
    // at once. The tip is left alone, as the new run moves on from it.
    setSweepIndex(std::nullopt);
    setSweepFraction(0, still);
    setMarquee(false, still);
    setClickPoint(std::nullopt);
    setRipple(false, still);
    setPressing(false, still);

    // The still pose: ring lit, first zone active if there is one, pointer at the cutout's lower
    // right corner. The task ends here, with no pass counted.
    if (reduceMotion_) {
        setIlluminated(true, still);
        setActiveZone(highlight_.zones.empty() ? std::nullopt : std::optional<QString>(highlight_.zones.front().id),
                      still);
        setTip(highlight_.cutout.rect.bottomRight(), still);
        co_return;
    }

    // The first target is the cutout, so the pointer waits 7 points above and left of it: a cutout
    // at (100, 50) gives (93, 43).
    const QPointF start = targets_.front().rect.topLeft() - QPointF(7, 7);
    double moveTime = 0;
    // Without an earlier tip there is nowhere to glide from, so the pointer is placed at once and
    // only the lead-in is waited for. Otherwise the light fades over the same time as the move.
    if (!pointerTip_) {
        setIlluminated(false, still);
        setActiveZone(std::nullopt, still);
        setTip(start, still);
    } else {
        moveTime = cursorMoveTime(pointerTip_, start);
        setIlluminated(false, easeInOut(moveTime));
        setActiveZone(std::nullopt, easeInOut(moveTime));
        setTip(start, easeInOut(moveTime));
    }
    if (!co_await waitFor(moveTime + pacing.leadIn, stop)) {
        co_return;
    }

    for (;;) {
        // The pass walks its own copy, because references into it are held across waits and a new
        // run reassigns targets_.
        const std::vector<CursorTarget> targets = targets_;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const CursorTarget& target = targets[i];
            bool played = false;
            if (target.gesture == OnboardingDemoGesture::click) {
                played = co_await click(target, i + 1 == targets.size(), pacing, stop);
            } else {
                played = co_await select(static_cast<int>(i), target, pacing, stop);
            }
            if (!played || !co_await beatWait(static_cast<int>(i), beats, stop)) {
                co_return;
            }
        }
        ++passesPlayed_;
        // Fewer than 1 pass means looping until stopped. With 2, the first pass leaves the count
        // at 1 and goes back to the start; the second makes it 2 and ends the demo.
        if (pacing.passes < 1 || passesPlayed_ < pacing.passes) {
            setIlluminated(false, easeInOut(0.5));
            setActiveZone(std::nullopt, easeInOut(0.5));
            setTip(start, easeInOut(0.5));
            // The return takes 0.5 s, which leaves the pointer at rest for 1.1 s before the next
            // pass.
            if (!co_await waitFor(1.6, stop)) {
                co_return;
            }
            continue;
        }
        const CursorTarget& last = targets.back();
        if (last.gesture == OnboardingDemoGesture::click) {
            // Moves the pointer off the clicked target, just below its right end. With the default
            // width of 19, a target ending at (200, 80) gives a tip at (181, 83). After a select
            // the pointer already rests at the corner.
            setTip(QPointF(last.rect.right() - pointerSize_.width(), last.rect.bottom() + 3), easeInOut(0.45));
        }
        co_return;
    }
}

QCoro::Task<bool> OnboardingAppCursorModel::click(const CursorTarget& target, bool last, const Pacing& pacing,
                                                  std::stop_token stop)
{
    const QPointF centre = target.rect.center();
    const double moveTime = cursorMoveTime(pointerTip_, centre);
    setTip(centre, easeInOut(moveTime));
    if (!co_await waitFor(moveTime + pacing.press, stop)) {
        co_return false;
    }
    setPressing(true, easeOut(0.11));
    // Slightly longer than the 0.11 s press, so the press is complete before the release begins.
    if (!co_await waitFor(0.14, stop)) {
        co_return false;
    }
    setClickPoint(centre);
    // Collapsed without animation first, so that each click's ripple grows from nothing; otherwise
    // the second click would find it already expanded.
    setRipple(false, still);
    setPressing(false, spring(0.24, 0.7));
    setRipple(true, easeOut(0.5));
    // A zone's click makes that zone active and leaves the ring as it was; the cutout has no id
    // and lights the ring.
    if (target.id) {
        setActiveZone(target.id, easeOut(0.26));
    } else {
        setIlluminated(true, easeOut(0.26));
    }
    if (!co_await waitFor(last ? 0.3 : std::max(0.4, pacing.hold), stop)) {
        co_return false;
    }
    setClickPoint(std::nullopt);
    co_return true;
}

QCoro::Task<bool> OnboardingAppCursorModel::select(int index, const CursorTarget& target, const Pacing& pacing,
                                                   std::stop_token stop)
{
    const QPointF corner = target.rect.topLeft();
    const double moveTime = cursorMoveTime(pointerTip_, corner);
    setTip(corner, easeInOut(moveTime));
    if (!co_await waitFor(moveTime + pacing.press, stop)) {
        co_return false;
    }
    // The index comes first because sweepTarget is empty without it. The fraction then jumps to 0
    // before the marquee shows, so a full marquee from an earlier pass does not flash up.
    setSweepIndex(index);
    setSweepFraction(0, still);
    setMarquee(true, still);
    setPressing(true, easeOut(0.12));
    // The sweep and the tip share duration and curve, which keeps the marquee's growing corner
    // under the pointer.
    setSweepFraction(1, easeInOut(pacing.travel));
    setTip(target.rect.bottomRight(), easeInOut(pacing.travel));
    if (!co_await waitFor(pacing.travel, stop)) {
        co_return false;
    }
    setPressing(false, spring(0.22, 0.74));
    setMarquee(false, easeOut(0.28));
    setTip(target.rect.bottomRight(), easeOut(0.28));
    setIlluminated(true, easeOut(0.28));
    if (!co_await waitFor(pacing.hold, stop)) {
        co_return false;
    }
    // Kept through the hold, since the marquee fades out after the release and still needs its
    // rectangle.
    setSweepIndex(std::nullopt);
    co_return true;
}

// Holds the demo after target number index until the narration reaches that target's beat. With
// beats 2.0 and 4.5, a first target done at 1.2 s waits until 2.0 is heard; a third target has no
// beat and goes on at once.
QCoro::Task<bool> OnboardingAppCursorModel::beatWait(int index, const std::vector<double>& beats, std::stop_token stop)
{
    if (narrationClip_.isEmpty() || beats.empty() || index >= static_cast<int>(beats.size())) {
        co_return true;
    }
    const std::string clip = narrationClip_.toStdString();
    for (;;) {
        if (stop.stop_requested()) {
            co_return false;
        }
        const std::optional<double> heard = narration_ ? narration_(clip) : std::nullopt;
        if (!heard) {
            // No narration time, for instance because the clip is not playing: a fixed pause
            // stands in, so the demo does not hang on a beat that never comes.
            co_return co_await waitFor(0.72, stop);
        }
        if (beats[static_cast<std::size_t>(index)] <= *heard) {
            co_return true;
        }
        if (!co_await waitFor(0.05, stop)) {
            co_return false;
        }
    }
}

QRectF OnboardingAppCursorModel::sweepTarget() const
{
    // The index can belong to an earlier, longer list until runDemo clears it, hence the range
    // check.
    if (!sweepIndex_ || *sweepIndex_ < 0 || *sweepIndex_ >= static_cast<int>(targets_.size())) {
        return {};
    }
    return targets_[static_cast<std::size_t>(*sweepIndex_)].rect;
}

double OnboardingAppCursorModel::sweepTargetRadius() const
{
    if (!sweepIndex_ || *sweepIndex_ < 0 || *sweepIndex_ >= static_cast<int>(targets_.size())) {
        return 0;
    }
    return targets_[static_cast<std::size_t>(*sweepIndex_)].cornerRadius;
}

double OnboardingAppCursorModel::pressScale() const
{
    if (!isPressing_) {
        return 1;
    }
    // Follows the step's gesture, not that of the target being played.
    return gesture_ == OnboardingDemoGesture::click ? 0.84 : 0.91;
}

QVariantMap OnboardingAppCursorModel::tipAnimation() const
{
    return animationValue(tipAnimation_);
}
QVariantMap OnboardingAppCursorModel::pressAnimation() const
{
    return animationValue(pressAnimation_);
}
QVariantMap OnboardingAppCursorModel::lightAnimation() const
{
    return animationValue(lightAnimation_);
}
QVariantMap OnboardingAppCursorModel::sweepAnimation() const
{
    return animationValue(sweepAnimation_);
}
QVariantMap OnboardingAppCursorModel::marqueeAnimation() const
{
    return animationValue(marqueeAnimation_);
}
QVariantMap OnboardingAppCursorModel::rippleAnimation() const
{
    return animationValue(rippleAnimation_);
}

// Called after the members are stored, so the observer and the signal's receivers read the new
// value. The observer comes first.
void OnboardingAppCursorModel::note(Field field, CursorAnimation animation)
{
    if (observer_) {
        observer_(Change{field, animation});
    }
    emit stateChanged();
}

void OnboardingAppCursorModel::setTip(std::optional<QPointF> tip, CursorAnimation animation)
{
    pointerTip_ = tip;
    tipAnimation_ = animation;
    note(Field::tip, animation);
}

void OnboardingAppCursorModel::setPressing(bool pressing, CursorAnimation animation)
{
    isPressing_ = pressing;
    pressAnimation_ = animation;
    note(Field::pressing, animation);
}

void OnboardingAppCursorModel::setIlluminated(bool lit, CursorAnimation animation)
{
    isIlluminated_ = lit;
    lightAnimation_ = animation;
    note(Field::illuminated, animation);
}

void OnboardingAppCursorModel::setActiveZone(std::optional<QString> id, CursorAnimation animation)
{
    activeZoneID_ = std::move(id);
    // Shares its animation with setIlluminated, so the later call decides. Where runDemo sets
    // both, it passes the same animation to each.
    lightAnimation_ = animation;
    note(Field::activeZone, animation);
}

void OnboardingAppCursorModel::setSweepIndex(std::optional<int> index)
{
    sweepIndex_ = index;
    note(Field::sweepIndex, still);
}

void OnboardingAppCursorModel::setSweepFraction(double fraction, CursorAnimation animation)
{
    sweepFraction_ = std::clamp(fraction, 0.0, 1.0);
    sweepAnimation_ = animation;
    note(Field::sweepFraction, animation);
}

void OnboardingAppCursorModel::setMarquee(bool visible, CursorAnimation animation)
{
    marqueeVisible_ = visible;
    marqueeAnimation_ = animation;
    note(Field::marquee, animation);
}

void OnboardingAppCursorModel::setClickPoint(std::optional<QPointF> point)
{
    clickPoint_ = point;
    note(Field::clickPoint, still);
}

void OnboardingAppCursorModel::setRipple(bool expanded, CursorAnimation animation)
{
    clickRippleExpanded_ = expanded;
    rippleAnimation_ = animation;
    note(Field::ripple, animation);
}

} // namespace quenda::onboarding
