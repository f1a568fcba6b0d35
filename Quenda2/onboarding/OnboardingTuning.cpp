/*
 * Keeps the timing data in function-local statics, built at the first call and handed out by
 * reference for the rest of the program's life, and answers questions about it. The cue lookups
 * all go through hubCues(), so editing that table alone moves what hubCue(), hubCueChanged() and
 * hubCueEnd() report. fitPacing() works only on its arguments, and wait() passes its time on to
 * the given sleeper.
 */
#include <Quenda2/onboarding/OnboardingTuning.h>

#include <SystemKit/time/Sleeper.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quenda::onboarding::OnboardingTuning {

using ui::OnboardingAnchorID;

const std::vector<HubCue>& hubCues()
{
    // Each cue starts where the one before it ends; a gap would make hubCue() return none in the
    // middle of the timeline. At exactly 16.0 the second cue holds, not the first.
    static const std::vector<HubCue> cues{
        {"import", std::nullopt, false, 13.0, 16.0},
        {"import", OnboardingAnchorID::workflowDropZone, false, 16.0, 18.4},
        {"organize", std::nullopt, false, 18.4, 22.1},
        {"organize", OnboardingAnchorID::organizePTStatus, false, 22.1, 25.0},
        {"organize", OnboardingAnchorID::organizeOpenSession, false, 25.0, 28.5},
        {"export", std::nullopt, true, 28.5, 39.0},
    };
    return cues;
}

const std::map<std::string, double>& narrationSegments()
{
    static const std::map<std::string, double> segments{
        {"export-2c", 7.9}, {"export-2d", 3.6}, {"export-2e", 4.4}, {"export-2f", 2.7}, {"export-2h", 1.4},
        {"export-2i", 4.2}, {"export-4a", 6.0}, {"export-4b", 13.0}, {"export-4c", 5.2}, {"export-4d", 3.4},
    };
    return segments;
}

const std::map<std::string, std::vector<double>>& cursorBeats()
{
    static const std::map<std::string, std::vector<double>> beats{
        {"import-2a", {10.6, 12.9, 25.7}},
        {"import-2b", {8.4}},
        {"import-2c", {1.9, 4.6, 9.3}},
        {"import-2d", {0.3, 4.1, 7.4, 8.1}},
        {"import-4a", {1.3, 7.9, 13.4}},
        {"organize-4a", {1.3, 7.9, 13.4}},
        {"import-4b", {1.5, 16.1}},
        {"import-4c", {1.5, 16.1}},
        {"organize-4", {1.5, 16.1}},
    };
    return beats;
}

const std::map<std::string, CursorPacing>& cursorPacingOverrides()
{
    static const std::map<std::string, CursorPacing> overrides;
    return overrides;
}

const std::map<std::string, OnboardingDemoGesture>& gestureOverrides()
{
    static const std::map<std::string, OnboardingDemoGesture> overrides;
    return overrides;
}

std::optional<HubCue> hubCue(double time)
{
    if (std::isnan(time)) {
        return std::nullopt;
    }
    for (const HubCue& cue : hubCues()) {
        if (cue.from <= time && time < cue.to) {
            return cue;
        }
    }
    return std::nullopt;
}

bool hubCueChanged(double a, double b)
{
    if (a == b) {
        return false;
    }
    const auto first = hubCue(a);
    const auto second = hubCue(b);
    // Two NaN times get past the equality test above and end here as two missing cues, so they
    // count as unchanged.
    if (!first && !second) {
        return false;
    }
    if (first.has_value() != second.has_value()) {
        return true;
    }
    return !(*first == *second);
}

double hubCueEnd()
{
    double end = 0;
    for (const HubCue& cue : hubCues()) {
        // Taking the largest end means the table need not be sorted for this result.
        end = std::max(end, cue.to);
    }
    return end;
}

CursorPacing fitPacing(int selects, int clicks, double budget, const CursorPacing& pacing)
{
    if (selects + clicks <= 0 || !(budget > 0)) {
        return pacing;
    }
    const double available = budget - 0.65;
    if (available <= 0) {
        return pacing;
    }
    // One select and one click with the default pacing and a budget of 3: available is 2.35, fixed
    // 0.6 and scalable 1.56 + 1.08 + 0.35 = 2.99. The sum of 3.59 is too long, so the factor
    // becomes 1.75 / 2.99, about 0.585, and travel drops from 0.62 to about 0.36.
    const double fixed = (selects + clicks) * 0.3;
    const double scalable = selects * (pacing.press + pacing.travel + pacing.hold)
        + clicks * (pacing.press + 0.14 + pacing.hold) + pacing.leadIn;
    if (fixed + scalable <= available) {
        return pacing;
    }
    // When the fixed part alone exceeds the available time the quotient is negative; the floor of
    // 0.4 then wins, and the result can still run over the budget.
    const double factor = std::max((available - fixed) / std::max(scalable, 0.01), 0.4);
    CursorPacing shortened = pacing;
    shortened.leadIn *= factor;
    shortened.press *= factor;
    shortened.travel *= factor;
    shortened.hold *= factor;
    return shortened;
}

QCoro::Task<void> wait(sk::Sleeper& sleeper, double seconds, std::stop_token stop)
{
    if (!(seconds > 0)) {
        co_return;
    }
    const double capped = std::min(seconds, 1.0e9); // beyond any wait a tour makes; keeps the count in range
    const auto duration = std::chrono::nanoseconds(static_cast<std::int64_t>(capped * 1'000'000'000.0));
    // The sleep's result is dropped, so a caller that must tell a stop from a full wait has to
    // check its own token.
    co_await sleeper.sleep(duration, stop);
}

} // namespace quenda::onboarding::OnboardingTuning
