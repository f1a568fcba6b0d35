/*
 * Turns a phase of an import plan into a progress report, leaving a record with the hang sentinel
 * on the way.
 */
#include <Quenda2/automation/PhaseProgress.h>

#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/platform/SystemInfo.h>

#include <algorithm>
#include <string>

namespace quenda {

void reportPhaseProgress(ImportPhase phase, const std::string& detail, std::int64_t done, std::int64_t total,
                         const std::vector<ImportPhase>& plan, const ImportProgressCallback& progress)
{
    const auto found = std::find(plan.begin(), plan.end(), phase);
    // A phase outside the plan has no index to report, so it is neither recorded nor sent.
    if (found == plan.end()) {
        return;
    }
    // Recorded even when there is no callback to tell.
    HangSentinel::recordImportPhase(rawValue(phase), detail, SystemInfo::logsDirectory());
    if (progress) {
        // The index is the phase's zero-based place in the plan: the third phase reports 2.
        progress(ImportProgress{plan, static_cast<std::int64_t>(found - plan.begin()), detail, done, total});
    }
}

// With 3 done of 12, the detail reads "Matching template tracks (3 of 12)…".
void templateMatchProgress(std::int64_t done, std::int64_t total, const std::vector<ImportPhase>& plan,
                           const ImportProgressCallback& progress)
{
    reportPhaseProgress(ImportPhase::matchingTemplateTracks,
                        "Matching template tracks (" + std::to_string(done) + " of " + std::to_string(total)
                            + ")\u2026",
                        done, total, plan, progress);
}

} // namespace quenda
