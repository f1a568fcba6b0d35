// One bounce target: the session guard, the request, the bounce and its record.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <exception>
#include <utility>

namespace quenda {

QCoro::Task<void> ProToolsExport::bounceTarget(ExportRun& run, PrintTurn& turn, FormatBounceRequest request,
                                               BounceTarget target, std::stop_token stop)
{
    // The reads before the first bounce (the Edit window, I/O Setup, the strips) take seconds: every
    // target, the first too, checks that the export's session is still the open one before its
    // isolation is written.
    auto guarding = checkSessionUnchanged(run.session);
    co_await guarding;

    const std::string name = bounceFileName(run.data.baseFileName, run.data.fileSuffixes, run.data.namingStyle,
                                            turn.print, target.track, request.suffix);
    AssembledBounce assembled;
    assembled.formatLabel = formatLabel(request);
    IsolatedBounceRequest& bounce = assembled.bounce;
    bounce.fileName = uniqueBounceName(name, {run.stagingFolder, run.outputFolder});
    run.reportBounceStarting(turn, assembled.formatLabel);

    bounce.isolationNames = target.rows;
    bounce.soloMode = turn.print.isSetSoloExport;
    bounce.mixSources = turn.sources;
    bounce.request = request;
    bounce.channel = turn.print.format.channel;
    bounce.method = run.data.method;
    bounce.normalize = run.data.normalize;
    bounce.forceOnline = needsOnlineBounce(target, run.onlineTrackNames);
    if (turn.range) {
        bounce.timelineStart = turn.range->first;
        bounce.timelineStop = turn.range->second;
    }
    bounce.bounceDirectory = run.stagingFolder;
    bounce.outputDirectory = run.outputFolder;
    bounce.importPosition = run.data.addToProjectPosition;
    bounce.session = run.session;

    std::vector<std::string> notes;
    std::exception_ptr failure;
    try {
        auto bouncing = bounceOnce(bounce, stop);
        notes = co_await bouncing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        run.recordWrittenFile(turn, assembled.formatLabel, bounce.fileName, notes);
        co_return;
    }
    auto failing = bounceFailed(run, turn, std::move(assembled), failure, stop);
    co_await failing;
}

} // namespace quenda
