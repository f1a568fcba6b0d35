#pragma once

// The top-level automation as the session manager and the job queue hold it: the four runs
// that drive Pro Tools for a job. The automation services implement it; tests use a recording
// stand-in. Main thread.

#include <Quenda2/model/AutomationOutcome.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/ExportProgress.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/model/MultiTrackImportData.h>

#include <QCoro/QCoroTask>

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace quenda {

using ImportProgressHandler = std::function<void(const ImportProgress&)>;
using ExportProgressHandler = std::function<void(const ExportProgress&)>;

class DAWAutomation {
public:
    virtual ~DAWAutomation() = default;

    // The session file the next import, organise or export is for, as its runner has just
    // confirmed it open: the job holds to that file, and ends before any write when another
    // session is open by the time it begins. None: the job holds to the session open then.
    virtual void expectJobSession(std::optional<std::filesystem::path> sessionFile) { (void)sessionFile; }

    // Imports into the session that is open. Throws when the run fails; a stop requested on `stop`
    // ends it with CancellationError at its next check.
    virtual QCoro::Task<AutomationOutcome> importAudio(MultiTrackImportData data, ImportProgressHandler progress,
                                                       std::stop_token stop) = 0;
    // Runs only the routing pass again for these assignments; what still failed. Never throws.
    virtual QCoro::Task<RoutingRetryResult> rerunRoutingPass(std::vector<RouteAssignment> assignments) = 0;
    // The whole organise pass in the open session, deleting `tracksToDelete` among its steps; a
    // stop requested on `stop` ends it with CancellationError at its next check.
    virtual QCoro::Task<AutomationOutcome> organize(MultiTrackImportData data, ImportProgressHandler progress,
                                                    std::stop_token stop) = 0;
    // Exports from the open session ("export" is a keyword here); throws SessionChangedDuringExport when the open
    // session is no longer the one the export started in, other errors when the run fails. A stop requested on
    // `stop` ends it with CancellationError before its next bounce or during one.
    virtual QCoro::Task<ExportOutcome> exportAudio(ExportData data, ExportProgressHandler progress,
                                                   std::stop_token stop) = 0;
};

} // namespace quenda
