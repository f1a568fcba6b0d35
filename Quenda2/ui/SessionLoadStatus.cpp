/*
 * Reduces the load phase and the recognition batch to one status, and supplies the texts shown for
 * it. The functions keep no state, so a caller can recompute and compare statuses freely.
 */
#include "SessionLoadStatus.h"

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cmath>

namespace quenda::ui {

SessionLoadStatus sessionLoadStatus(const LoadPhase& phase, bool recognitionInProgress, std::int64_t batchCompleted,
                                    std::int64_t batchTotal)
{
    // The order of the checks sets the priority: an open or a failure hides an analysis that is
    // still running.
    if (phase.isOpening()) {
        return {SessionLoadStatus::Opening{}};
    }
    if (const SessionLoadFailure* failure = phase.failure()) {
        return {SessionLoadStatus::Failed{*failure}};
    }
    if (recognitionInProgress) {
        return {SessionLoadStatus::Analyzing{batchCompleted, batchTotal}};
    }
    return {SessionLoadStatus::Hidden{}};
}

SessionLoadPill openingPill()
{
    return {"Opening session in Pro Tools\u2026", std::nullopt,
            "Pro Tools is still working. A large session, or a cold launch, can take a while \u2014 nothing has "
            "gone wrong yet."};
}

SessionLoadPill analyzingPill(std::int64_t completed, std::int64_t total)
{
    // With 3 of 10 completed the text says track 4 of 10 and the fraction is 0.3. At 10 of 10 the
    // minimum keeps it from saying 11.
    const std::int64_t underWay = std::min(completed + 1, total);
    std::optional<double> fraction;
    // A total of zero leaves the fraction empty instead of dividing by it.
    if (total >= 1) {
        fraction = static_cast<double>(completed) / static_cast<double>(total);
    }
    return {"Analyzing track " + sk::text::formatInteger(underWay) + " of " + sk::text::formatInteger(total) + "\u2026",
            fraction,
            "Each track is being classified from its audio. Long tracks take longer; the count keeps moving."};
}

SessionLoadFailureCard failureCard(const SessionLoadFailure& failure)
{
    // The kind decides only the symbol and the title.
    const bool aaf = failure.kind == SessionLoadFailure::Kind::aafUnsupported;
    return {
        aaf ? "doc.badge.ellipsis" : "exclamationmark.triangle",
        aaf ? "AAF sessions aren\u2019t supported" : "Couldn't open the session",
        failure.message,
        "Your Pro Tools session was not modified.",
        failure.canRetry(),
        "Back to Home",
    };
}

// An inset of 34 gives 34; 0 or a negative one gives 16.
double pillBottomPadding(double bottomInset)
{
    // A NaN inset keeps the standard gap.
    return std::isnan(bottomInset) ? 16.0 : std::max(16.0, bottomInset);
}

} // namespace quenda::ui
