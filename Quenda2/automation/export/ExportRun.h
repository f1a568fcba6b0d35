#pragma once

// The state of one export run: made by the routine's set-up, grown by its print loop, and turned
// into the outcome when the last print is done. It lives in the routine for one call and is never
// stored. Main thread.

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/export/ProToolsBounceRequest.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/ExportProgress.h>
#include <Quenda2/model/Print.h>

#include <VeltoProToolsKit/bodies/ExportMixBody.h>
#include <VeltoProToolsKit/model/PTSLMemoryLocation.h>
#include <VeltoProToolsKit/model/SessionInfo.h>
#include <VeltoProToolsKit/model/Track.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// A pair of Pro Tools time texts: (start, end).
using TimelineRange = std::pair<std::string, std::string>;

// The session's default mix source, read from the I/O Setup at most once per run.
struct SessionDefaultMixSourceCache {
    bool isRead = false;
    std::optional<ptk::ExportSource> defaultSource{}; // none: the I/O Setup gave no main output
    std::optional<std::string> fallbackNote{};        // set: send an empty mix source list instead
    bool operator==(const SessionDefaultMixSourceCache&) const = default;
};

// One bounce of one format request: the track names it isolates and, for an individual-tracks
// print, the track it renders.
struct BounceTarget {
    std::vector<std::string> rows{};
    std::optional<ptk::Track> track{};
    bool operator==(const BounceTarget&) const = default;
};

// How the rows of an individual-track target follow from its track's name.
enum class PerTrackRows {
    nameAlone,      // the name alone
    tracedFromName, // the traced rows of a climb from that one name
};

// The print being worked on, from its format requests to its last bounce.
struct PrintTurn {
    std::size_t position = 0; // in the run prints, from 0
    Print print{};
    std::string displayName{};
    std::vector<FormatBounceRequest> requests{};
    std::optional<TimelineRange> range{};
    // The mix_source_list of its bounces; the tracing may replace it, the fallbacks never do.
    std::vector<ptk::ExportSource> sources{};
    std::vector<ptk::Track> presentTracks{}; // the print's tracks the session has, in print order
    std::int64_t missingCounted = 0;         // bounces the missing-tracks step already counted
    // Left by the tracing: the rows of a whole-print target, the rule for individual targets, and
    // whether the sources are a category route captured with nothing soloed.
    std::vector<std::string> printRows{};
    PerTrackRows perTrackRows = PerTrackRows::nameAlone;
    bool capturedWithNothingSoloed = false;
};

struct ExportRun {
    ExportData data{};
    ExportProgressHandler progress{};

    // --- set-up ---
    ptk::SessionInfo session{};
    std::filesystem::path stagingFolder{};
    std::filesystem::path outputFolder{};
    bool accessStarted = false;
    std::vector<FormatBounceRequest> formatRequests{};
    std::vector<ptk::Track> tracks{};
    std::set<std::string> sessionTrackNames{};
    std::set<std::string> onlineTrackNames{};

    // --- routes, prints, markers and ranges ---
    std::vector<std::string> routePool{};
    std::vector<Print> prints{}; // the export's prints, then the Master print when asked for
    bool hasMarkerRanges = false;
    std::vector<ptk::PTSLMemoryLocation> memoryLocations{};
    std::optional<TimelineRange> timelineSelection{};
    std::optional<TimelineRange> sessionBounds{};
    std::optional<ProToolsNameMatching::TrackIOMap> soloSourceStrips{};
    SessionDefaultMixSourceCache sessionDefault{};

    // --- results and progress ---
    std::int64_t bounceTotal = 0;
    std::int64_t completed = 0;
    std::vector<ExportOutcome::BounceResult> results{};
    std::vector<std::string> skippedPrints{};
    std::vector<std::string> warnings{};
    std::set<std::string> mixSourceWarningKeys{};

    // --- what the stages do with the results (the entries and reports the outcome is made of) ---
    // The print's format requests: its own overrides when it has some, else the run's.
    std::vector<FormatBounceRequest> requestsFor(const Print& print) const;
    // Its tracks for an individual-tracks print (a folder is no stem), else 1; every track counts,
    // present or not.
    static std::int64_t units(const Print& print);
    // The bounce total over the run prints; the lists and the count start empty.
    void startCounting();
    // "<display name> — <reason>" in the skipped prints, the print's bounces not yet counted
    // counted, and one report. `logged`: the "export '<name>': <reason> — skipped" line first.
    void skipPrint(PrintTurn& turn, const std::string& reason, bool logged = true);
    // "<display name>: <text>" in the warnings, and its log line.
    void warnAboutPrint(const PrintTurn& turn, const std::string& text);
    // An individual-tracks print's missing tracks counted as done, with one report.
    void countMissingTracks(PrintTurn& turn);
    // The report before a bounce: the count unchanged, the request's label.
    void reportBounceStarting(const PrintTurn& turn, const std::string& formatLabel) const;
    // The notes as warnings, the main-output warning once per key when the file came from the
    // session's main output (`mainOutputDescription`: "'Out 1-2', the session's main output"),
    // the result, the count and its report.
    void recordWrittenFile(const PrintTurn& turn, const std::string& formatLabel, const std::string& fileName,
                           const std::vector<std::string>& notes,
                           const std::optional<std::string>& mainOutputDescription = std::nullopt);
    // The result with the first attempt's error text, the count and its report.
    void recordFailedFile(const PrintTurn& turn, const std::string& formatLabel, const std::string& fileName,
                          const std::string& errorText);
    // One report with the count as it stands.
    void report(const PrintTurn& turn, const std::string& currentFormat, bool notResponding = false) const;
    ExportOutcome outcome() const;
};

} // namespace quenda
