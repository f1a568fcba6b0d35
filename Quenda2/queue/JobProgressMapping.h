#pragma once

// Turns the automation's progress reports into the progress a running job's row shows. Pure:
// every call builds new lines with fresh ids and keeps nothing.

#include <Quenda2/model/ExportProgress.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/queue/QueueJobStatus.h>

#include <string>
#include <vector>

namespace quenda::JobProgressMapping {

// One line per print name (as ExportData's printNames gives them), done before `printIndex`,
// running at it, pending after; "Rendering <print> — <format>" or "Rendering…", or once Pro Tools
// has not answered the bounce far past its length (or the solos and mutes put back after the
// prints for as long), that Pro Tools is not responding; the share of bounces completed.
JobProgress exportJobProgress(const ExportProgress& progress, const std::vector<std::string>& printNames);

// One line per planned phase by its title, states by `phaseIndex`; the report's own detail and
// fraction.
JobProgress importJobProgress(const ImportProgress& progress);

} // namespace quenda::JobProgressMapping
