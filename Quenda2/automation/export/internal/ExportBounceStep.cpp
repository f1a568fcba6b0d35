// One bounce target: the session guard, the request, the bounce and its record, and the watch
// that tells when Pro Tools has gone quiet for far longer than the bounce takes.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/model/SessionTimelineBounds.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <exception>
#include <utility>

namespace quenda {

using sk::log::pub;

std::optional<std::chrono::nanoseconds> ProToolsExport::hangBound(const std::optional<TimelineRange>& range,
                                                                  std::int64_t sampleRate)
{
    if (!range) {
        return std::nullopt;
    }
    // Each end in seconds, whatever its notation: a session's start is timecode while its end may
    // be the last clip's end in minutes and seconds. Timecode's key counts frames as thousandths:
    // a second more covers any frame rate.
    bool timeCode = false;
    const auto seconds = [&](const std::string& text) -> std::optional<double> {
        const auto parsed = TimeStringOrder::parse(text);
        if (!parsed) {
            return std::nullopt;
        }
        switch (parsed->first) {
        case TimeStringOrder::Kind::minSecs:
            return parsed->second;
        case TimeStringOrder::Kind::samples:
            if (sampleRate <= 0) {
                return std::nullopt;
            }
            return parsed->second / static_cast<double>(sampleRate);
        case TimeStringOrder::Kind::timeCode:
            timeCode = true;
            return parsed->second / 1000.0;
        case TimeStringOrder::Kind::barsBeats:
        case TimeStringOrder::Kind::unrecognised:
            break;
        }
        return std::nullopt;
    };
    const std::optional<double> start = seconds(range->first);
    const std::optional<double> end = seconds(range->second);
    if (!start || !end) {
        return std::nullopt;
    }
    const double length = *end - *start + (timeCode ? 1.0 : 0.0);
    if (!(length >= 0) || length > 1e7) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(length)) + hangMargin;
}

sk::TaskHandle<void> ProToolsExport::watchForHang(std::chrono::nanoseconds bound, std::string step,
                                                  std::function<void()> notResponding)
{
    return sk::TaskHandle<void>::start([this, bound, step = std::move(step), notResponding = std::move(notResponding)](
                                           std::stop_token watching) -> QCoro::Task<void> {
        if (co_await sleeper_.sleep(bound, watching) == sk::SleepResult::cancelled) {
            co_return;
        }
        // Cancelled once the step is over. A Pro Tools that quit is not hanging: the quit is told
        // on its own.
        if (watching.stop_requested() || ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty()) {
            co_return;
        }
        automationLogger().error("export: Pro Tools has not answered ", pub(step), " for ",
                                 pub(std::chrono::duration_cast<std::chrono::seconds>(bound).count()),
                                 "s \u2014 not responding");
        notResponding();
    });
}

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

    // A render Pro Tools has not answered long after the print would have played through is a
    // hang: the row says so, and the user may stop the job. Without a length there is no bound.
    const std::optional<TimelineRange> played = turn.range ? turn.range : run.sessionBounds;
    bounce.hangBound = hangBound(played, run.session.sampleRate);
    if (bounce.hangBound) {
        // Called only while the bounce waits on Pro Tools, inside it: the run and its turn outlive it.
        bounce.notResponding = [&run, &turn, label = assembled.formatLabel] { run.report(turn, label, true); };
    }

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
