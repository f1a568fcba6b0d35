#pragma once

// The log line and the hang marker of an import or organise run's phases, with the progress
// report each phase gives.

#include <Quenda2/model/ImportPhase.h>

#include <cstdint>
#include <vector>

namespace quenda {

// Announces a phase of `plan`: a log line, the hang marker, and one progress report through
// `progress` (called before returning). A phase that is not in the plan does nothing at all.
void logImportPhaseStarted(ImportPhase phase, std::int64_t unitsTotal, const std::vector<ImportPhase>& plan,
                           const ImportProgressCallback& progress);

// Announces the end of a non-empty plan: a log line, the marker removed, and a final report
// whose fraction is 1.
void logImportPlanFinished(const std::vector<ImportPhase>& plan, const ImportProgressCallback& progress);

} // namespace quenda
