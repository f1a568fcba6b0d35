/*
 * Runs the hub's intro from a playing flag and a stored time. The time comes either from the
 * clip's callbacks or from a coroutine that counts by itself, and both sources end in the same
 * advance and finish methods. The current cue is not stored but looked up from the time, and the
 * targets and pointer for the view follow from it and the list the caller passes in. The seen flag
 * is set here only on finishing, so an abandoned run does not count as seen.
 */
#include <Quenda2/onboarding/OnboardingHubWalkthrough.h>

#include <Quenda2/onboarding/OnboardingState.h>

#include <QPointer>

#include <algorithm>

namespace quenda::onboarding {

namespace {

// A quarter is exact in binary, so repeated adding brings no rounding drift.
constexpr double clockStep = 0.25; // seconds of walkthrough per wake-up
const std::string hubClip = "onb-hub";

} // namespace

OnboardingHubWalkthrough::OnboardingHubWalkthrough(OnboardingState& state, OnboardingHubPresenting& presenter,
                                                   sk::Sleeper& sleeper, std::function<bool()> hasClip,
                                                   QObject* parent)
    : QObject(parent)
    , state_(state)
    , presenter_(presenter)
    , sleeper_(sleeper)
    , hasClip_(std::move(hasClip))
{
}

// The flag goes false first, so a clip callback the presenter still holds returns without touching
// this object.
OnboardingHubWalkthrough::~OnboardingHubWalkthrough()
{
    *alive_ = false;
    cancelClock();
}

QString OnboardingHubWalkthrough::headerTitle() const
{
    return introPlaying_ ? QStringLiteral("Import, organize, and export") : QStringLiteral("Choose a workflow");
}

// The playing check is needed because the time rests at 0 when idle, which could otherwise be
// looked up as a cue.
std::optional<OnboardingTuning::HubCue> OnboardingHubWalkthrough::currentHubCue() const
{
    return introPlaying_ ? OnboardingTuning::hubCue(introTime_) : std::nullopt;
}

void OnboardingHubWalkthrough::stageShown()
{
    if (state_.introSeen()) {
        state_.setIntroFinished(true);
        return;
    }
    startWalkthrough();
}

// Calling this during a run starts again from 0 without a second playing signal. The time is reset
// before the flag is announced, so listeners do not see a cue left from earlier.
void OnboardingHubWalkthrough::startWalkthrough()
{
    state_.setIntroFinished(false);
    storeTime(0);
    if (!introPlaying_) {
        introPlaying_ = true;
        emit introPlayingChanged();
    }
    if (hasClip_ && hasClip_()) {
        std::weak_ptr<bool> alive = alive_;
        presenter_.presentClip(
            hubClip, "VIDEO", PresenterStyle::full,
            [this, alive] {
                if (const auto a = alive.lock(); a && *a) {
                    finishWalkthrough();
                }
            },
            [this, alive](double t) {
                if (const auto a = alive.lock(); a && *a) {
                    advanceWalkthrough(t);
                }
            });
        return;
    }
    // Without the clip the panel shows its placeholder while the simulated clock drives the cues.
    presenter_.presentClip(hubClip, "VIDEO", PresenterStyle::full, [] {}, {});
    // An earlier clock must stop first, or two would feed their own times into the same cues.
    cancelClock();
    QPointer<OnboardingHubWalkthrough> self(this);
    sk::Sleeper* sleeper = &sleeper_;
    simTask_ = sk::TaskHandle<void>::start(this, [self, sleeper](std::stop_token stop) -> QCoro::Task<void> {
        // Exactly a quarter second of walkthrough per wake-up, whatever the real time between.
        const double length = OnboardingTuning::hubCueEnd();
        double t = 0;
        while (length > 0 && t < length) {
            co_await OnboardingTuning::wait(*sleeper, clockStep, stop);
            if (stop.stop_requested() || !self) {
                co_return;
            }
            // The cap makes the last step land on the end: with a length of 10.1, forty steps
            // reach 10.0 and the next gives 10.1, not 10.25.
            t = std::min(t + clockStep, length);
            self->advanceWalkthrough(t);
        }
        // Checked again because the signals sent by the last advance can lead to a cancel.
        if (!stop.stop_requested() && self) {
            self->finishWalkthrough();
        }
    });
}

// The stored time moves only when the cue does, so it marks where the current cue was first met,
// not the playback position. If a cue running from 2 to 4 is entered at 2.0, the times 2.25 to
// 3.75 leave 2.0 in place.
void OnboardingHubWalkthrough::advanceWalkthrough(double time)
{
    if (OnboardingTuning::hubCueChanged(introTime_, time)) {
        storeTime(time);
    }
}

void OnboardingHubWalkthrough::finishWalkthrough()
{
    cancelClock();
    presenter_.dismiss(dismissFade);
    // The playing flag drops before the time returns to 0, so the reset is not taken for a return
    // to the start of the table.
    if (introPlaying_) {
        introPlaying_ = false;
        emit introPlayingChanged();
    }
    storeTime(0);
    state_.setIntroSeen(true);
    state_.setIntroFinished(true);
}

// The playing flag, the time and the presenter are left as they are. The next stageShown begins
// again from 0 unless the intro has been marked as seen.
void OnboardingHubWalkthrough::abandon()
{
    cancelClock();
}

void OnboardingHubWalkthrough::storeTime(double time)
{
    if (time == introTime_) {
        return;
    }
    introTime_ = time;
    emit introTimeChanged();
}

void OnboardingHubWalkthrough::cancelClock()
{
    simTask_.cancel();
    simTask_ = {};
}

std::vector<HubFlowTarget> OnboardingHubWalkthrough::visibleTargets(const std::vector<HubFlowTarget>& all) const
{
    if (!introPlaying_) {
        return all;
    }
    const auto cue = currentHubCue();
    std::vector<HubFlowTarget> shown;
    if (cue) {
        std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
                     [&](const HubFlowTarget& t) { return t.blockID == cue->blockID; });
    }
    return shown;
}

std::optional<HubCuePointer> OnboardingHubWalkthrough::cuePointer(const std::vector<HubFlowTarget>& all) const
{
    const auto cue = currentHubCue();
    const auto shown = visibleTargets(all);
    if (!cue || shown.empty()) {
        return std::nullopt;
    }
    // A cue on a zone or one that walks the parts clicks; a cue on the whole card only selects.
    // The budget of a cue from 2 to 4.5 is 2.5 seconds.
    const bool clicks = cue->zone.has_value() || cue->walksChildren;
    return HubCuePointer{cueStepID(*cue), clicks ? OnboardingDemoGesture::click : OnboardingDemoGesture::select,
                         cue->to - cue->from, cueHighlight(*cue, shown.front())};
}

// Walking the parts keeps the cutout with its zones; a zone cue turns that zone into the cutout.
// Zone ids are raw anchor names and must match those set when the targets were placed. A zone that
// was dropped there, for instance as too small, falls back to the whole card.
OnboardingHighlightGeometry OnboardingHubWalkthrough::cueHighlight(const OnboardingTuning::HubCue& cue,
                                                                   const HubFlowTarget& target)
{
    if (cue.walksChildren) {
        return target.highlight;
    }
    if (cue.zone) {
        const QString raw = QString::fromUtf8(ui::rawValue(*cue.zone).data(),
                                              static_cast<qsizetype>(ui::rawValue(*cue.zone).size()));
        for (const auto& zone : target.highlight.zones) {
            if (zone.id == raw) {
                return {{zone.rect, zone.cornerRadius}, {}};
            }
        }
    }
    return {target.highlight.cutout, {}};
}

// A zone's name wins over the walk mark. For the export block the results are "hub-export-walk"
// when walking and "hub-export-all" for the whole card.
std::string OnboardingHubWalkthrough::cueStepID(const OnboardingTuning::HubCue& cue)
{
    const std::string part = cue.zone ? std::string(ui::rawValue(*cue.zone)) : cue.walksChildren ? "walk" : "all";
    return "hub-" + cue.blockID + "-" + part;
}

} // namespace quenda::onboarding
