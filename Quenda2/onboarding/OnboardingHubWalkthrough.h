#pragma once

// The hub's opening walkthrough: the first time the workflow stage shows in a run, the hub clip
// plays in the presenter while the stage steps through a fixed table of timed cues (import, its
// drop zone, organize with two of its controls, export with all its parts). The clip's playback
// time moves the cues, or a simulated clock of quarter-second steps when the clip is missing.
// The hub's state changes only when the cue changes. Main thread.

#include <Quenda2/onboarding/OnboardingHighlightGeometry.h>
#include <Quenda2/onboarding/OnboardingStep.h>
#include <Quenda2/onboarding/OnboardingTuning.h>

#include <QObject>
#include <QString>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda::onboarding {

class OnboardingState;

// What the walkthrough asks of the presenter panel.
class OnboardingHubPresenting {
public:
    virtual ~OnboardingHubPresenting() = default;
    // `onTime` gets the playback time about four times a second; `onEnded` runs at the clip's end.
    virtual void presentClip(const std::string& videoName, const std::string& label, PresenterStyle style,
                             std::function<void()> onEnded, std::function<void(double)> onTime)
        = 0;
    virtual void dismiss(double fadeSeconds) = 0;
};

// One workflow's card on the stage: its block and its highlight, in the stage's coordinates.
struct HubFlowTarget {
    std::string blockID;
    OnboardingHighlightGeometry highlight;
};

// The demo pointer the stage shows during a cue.
struct HubCuePointer {
    std::string stepID;
    OnboardingDemoGesture gesture = OnboardingDemoGesture::select;
    double budget = 0; // seconds: the cue's length
    OnboardingHighlightGeometry highlight;
};

class OnboardingHubWalkthrough : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool introPlaying READ introPlaying NOTIFY introPlayingChanged)
    Q_PROPERTY(double introTime READ introTime NOTIFY introTimeChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY introPlayingChanged)

public:
    // `hasClip` tells whether the hub clip's file is there.
    OnboardingHubWalkthrough(OnboardingState& state, OnboardingHubPresenting& presenter, sk::Sleeper& sleeper,
                             std::function<bool()> hasClip, QObject* parent = nullptr);
    ~OnboardingHubWalkthrough() override;

    // The stage is shown: starts the walkthrough unless it was seen in this run.
    void stageShown();
    void startWalkthrough();
    void advanceWalkthrough(double time);
    void finishWalkthrough();
    // The hub or its stage left the screen: the simulated clock stops without finishing.
    void abandon();

    bool introPlaying() const { return introPlaying_; }
    double introTime() const { return introTime_; }
    QString headerTitle() const;
    bool simulatedClockRunning() const { return !simTask_.isFinished(); }
    std::optional<OnboardingTuning::HubCue> currentHubCue() const;

    // The stage's targets during the current cue: the cue's block alone; none while playing
    // outside a cue; all once the walkthrough is over.
    std::vector<HubFlowTarget> visibleTargets(const std::vector<HubFlowTarget>& all) const;
    // The demo pointer for the first visible target, while a cue is current.
    std::optional<HubCuePointer> cuePointer(const std::vector<HubFlowTarget>& all) const;

    static OnboardingHighlightGeometry cueHighlight(const OnboardingTuning::HubCue& cue, const HubFlowTarget& target);
    static std::string cueStepID(const OnboardingTuning::HubCue& cue);

    // Animation lengths the view uses for the changes it is told of, seconds.
    static constexpr double cueAnimation = 0.5;
    static constexpr double endAnimation = 0.6;
    static constexpr double dismissFade = 0.55;

signals:
    void introPlayingChanged();
    void introTimeChanged();

private:
    void storeTime(double time);
    void cancelClock();

    OnboardingState& state_;
    OnboardingHubPresenting& presenter_;
    sk::Sleeper& sleeper_;
    std::function<bool()> hasClip_;
    bool introPlaying_ = false;
    double introTime_ = 0;
    sk::TaskHandle<void> simTask_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quenda::onboarding
