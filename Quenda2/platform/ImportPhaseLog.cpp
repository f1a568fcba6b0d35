/*
 * Ties each import phase to three outputs in a fixed order: the log, the hang marker on disk, then
 * the caller's progress callback. A phase's start writes the marker and the plan's end clears it,
 * so a hang between the two can be matched to a phase. Nothing is remembered between calls, so
 * callers pass the whole plan each time.
 */
#include <Quenda2/platform/ImportPhaseLog.h>

#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/platform/SystemInfo.h>

#include <SystemKit/logging/Logger.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace quenda {

namespace {

const sk::log::Logger& phaseLogger()
{
    static const sk::log::Logger logger("com.velto.Quenda2", "general");
    return logger;
}

std::string ellipsized(std::string_view text)
{
    return std::string(text) + "\u2026";
}

} // namespace

void logImportPhaseStarted(ImportPhase phase, std::int64_t unitsTotal, const std::vector<ImportPhase>& plan,
                           const ImportProgressCallback& progress)
{
    const auto found = std::find(plan.begin(), plan.end(), phase);
    if (found == plan.end()) {
        return;
    }
    // Counted from 0 in the report but from 1 in the log: the second of five phases reports
    // position 1 and logs "2/5".
    const auto position = static_cast<std::int64_t>(found - plan.begin());
    const auto count = static_cast<std::int64_t>(plan.size());
    phaseLogger().notice("import phase '", sk::log::pub(rawValue(phase)), "' started (", sk::log::pub(position + 1),
                           "/", sk::log::pub(count), ")");
    const std::string detail = ellipsized(title(phase));
    HangSentinel::recordImportPhase(rawValue(phase), detail, SystemInfo::logsDirectory());
    if (progress) {
        progress(ImportProgress{plan, position, detail, 0, unitsTotal});
    }
}

void logImportPlanFinished(const std::vector<ImportPhase>& plan, const ImportProgressCallback& progress)
{
    if (plan.empty()) {
        return;
    }
    const auto count = static_cast<std::int64_t>(plan.size());
    phaseLogger().notice("import plan finished \u2014 all ", sk::log::pub(count), " phase(s) done");
    HangSentinel::clearImportPhase(SystemInfo::logsDirectory());
    if (progress) {
        // The check for an empty plan above keeps count - 1 and back() valid here.
        progress(ImportProgress{plan, count - 1, std::string(title(plan.back())), 1, 1});
    }
}

} // namespace quenda
