#pragma once

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/model/ImportPhase.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quenda {

// One step's progress: the hang marker and one report, only when the plan holds the phase.
void reportPhaseProgress(ImportPhase phase, const std::string& detail, std::int64_t done, std::int64_t total,
                         const std::vector<ImportPhase>& plan, const ImportProgressCallback& progress);

// After each template group of the matching run: "Matching template tracks (<done> of
// <total>)…" for the matchingTemplateTracks phase, in the hang marker and to `progress`,
// counting groups. Nothing when the plan has no such phase.
void templateMatchProgress(std::int64_t done, std::int64_t total, const std::vector<ImportPhase>& plan,
                           const ImportProgressCallback& progress);

} // namespace quenda
