/*
 * Reports how far template matching has come, to the hang record first and then to the caller's
 * callback. A plan without that phase gets neither.
 */
#include <Quenda2/automation/ProToolsAutomation.h>

#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/platform/SystemInfo.h>

#include <algorithm>
#include <string>

namespace quenda {

void ProToolsAutomation::templateMatchProgress(std::int64_t done, std::int64_t total,
                                               const std::vector<ImportPhase>& plan,
                                               const ImportProgressCallback& progress)
{
    const std::string detail =
        "Matching template tracks (" + std::to_string(done) + " of " + std::to_string(total) + ")\u2026";
    const auto found = std::find(plan.begin(), plan.end(), ImportPhase::matchingTemplateTracks);
    if (found == plan.end()) {
        return;
    }
    HangSentinel::recordImportPhase(rawValue(ImportPhase::matchingTemplateTracks), detail, SystemInfo::logsDirectory());
    if (progress) {
        // The phase is given as its zero-based place in the plan: third in the plan with 3 of 10
        // done gives index 2 and "(3 of 10)" in the text.
        progress(ImportProgress{plan, static_cast<std::int64_t>(found - plan.begin()), detail, done, total});
    }
}

} // namespace quenda
