#pragma once

// The tour's hand-tuned timing tables: the hub's cue timeline, the lengths of the parts of shared
// narration clips, the demo cursor's beats and pacing, and the wait every tour animation uses.

#include <Quenda2/ui/OnboardingAnchorID.h>

#include <QCoro/QCoroTask>

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace sk {
class Sleeper;
}

namespace quenda::onboarding {

enum class OnboardingDemoGesture { select, click };

namespace OnboardingTuning {

struct HubCue {
    std::string blockID;
    std::optional<ui::OnboardingAnchorID> zone;
    bool walksChildren = false;
    double from = 0; // inclusive
    double to = 0;   // exclusive
    bool operator==(const HubCue&) const = default;
};

struct CursorPacing {
    double leadIn = 0.35;
    double press = 0.22;
    double travel = 0.62;
    double hold = 0.72;
    int passes = 1; // below 1: without end
    bool operator==(const CursorPacing&) const = default;
};

const std::vector<HubCue>& hubCues();
const std::map<std::string, double>& narrationSegments();
const std::map<std::string, std::vector<double>>& cursorBeats();
const std::map<std::string, CursorPacing>& cursorPacingOverrides();
const std::map<std::string, OnboardingDemoGesture>& gestureOverrides();

// The first cue holding the time (ends exclusive); none before 13.0, from 39.0 on and for NaN.
std::optional<HubCue> hubCue(double time);
// Whether the featured cue differs between the two times.
bool hubCueChanged(double a, double b);
// The end of the last cue: the hub's cue clock runs up to it.
double hubCueEnd();
// The pacing shortened to fit the budget, never below 40 % of its values, keeping 0.65 s back.
CursorPacing fitPacing(int selects, int clicks, double budget, const CursorPacing& pacing);

// Suspends on the main thread for the time; at once for a time that is not positive or NaN. A
// stop ends it early and normally.
QCoro::Task<void> wait(sk::Sleeper& sleeper, double seconds, std::stop_token stop = {});

} // namespace OnboardingTuning

} // namespace quenda::onboarding
