#pragma once

#include <Quenda2/automation/AutomationServices.h>
#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/export/ExportRun.h>
#include <Quenda2/automation/export/ProToolsBounceDialogDriving.h>
#include <Quenda2/automation/export/ProToolsBounceRequest.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/model/ExportData.h>
#include <Quenda2/model/MarkerRange.h>
#include <Quenda2/model/Print.h>
#include <Quenda2/model/RouteOutput.h>

#include <VeltoProToolsKit/bodies/ExportMixBody.h>
#include <VeltoProToolsKit/model/PTSLMemoryLocation.h>
#include <VeltoProToolsKit/model/SessionInfo.h>
#include <VeltoProToolsKit/model/Track.h>
#include <VeltoProToolsKit/model/TrackIsolationState.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Date.h>

#include <chrono>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace quenda {

// The export road: the export operation around its routine, the print loop, each print's mix
// source, tracing and bounces, and the finishing of every bounced file. Main thread, as the
// automation that holds it.
class ProToolsExport : public AutomationPart {
public:
    explicit ProToolsExport(const AutomationServices& services) : AutomationPart(services) {}

    ProToolsBounceDialogDriving& bounceDialog() const { return *services_.bounceDialog; }
    // True once this export run has tried to untick Add MP3; each run starts it false.
    bool triedTurningOffAddMp3 = false;

    // Registers, clears the session's solos, runs the export routine and puts every solo and mute
    // back as it was (unless another session is open by then), watched as a render is. A stop
    // that comes while they go back ends it as cancelled.
    QCoro::Task<ExportOutcome> exportAudio(ExportData data, ExportProgressHandler progress, std::stop_token stop);
    // The session file the next export is for, as its runner confirmed it open: the export ends
    // with SessionChangedDuringExport before touching a solo when another session is open by then.
    void expectJobSession(std::optional<std::filesystem::path> sessionFile)
    {
        jobSessionFile_ = std::move(sessionFile);
    }

    // --- Export print-list checks ---
    static std::vector<ptk::Track> onlineTracks(const std::vector<ptk::Track>& tracks);
    // The texts with at least one character (a blank counts), in order.
    static std::vector<std::string> nonEmptyNames(const std::vector<std::string>& names);
    // Some print has no marker range and no recalled start and stop time.
    static bool needsTimelineSelection(const std::vector<Print>& prints, const ExportData& data);
    // Some solo-export print includes a track that gathers others, by the session's type for its name.
    static bool needsSoloSourceRouting(const std::vector<Print>& prints, const std::vector<ptk::Track>& sessionTracks);

    // --- Route and print functions of the export ---
    // Each route's RouteOutput::cleanedName, in order.
    static std::vector<std::string> canonicalRouteNames(const std::vector<RouteOutput>& routes);
    // "Output:Out 1-2", "Bus:FX 1", "PhysicalOut:…", "Renderer:…".
    static std::vector<std::string> routeDescriptions(const std::vector<ptk::ExportSource>& sources);
    static bool anyPrintLeavesMainOutput(const std::vector<Print>& prints);
    static bool anyPrintHasMarkerRange(const std::vector<Print>& prints);
    static bool anyPrintRangeUsesSessionBounds(const std::vector<Print>& prints);

    // --- Marker lookup and range resolution ---
    struct MarkerLookup {
        enum class Kind { found, failed };
        Kind kind = Kind::failed;
        ptk::PTSLMemoryLocation location{};
        std::string failure{};

        static MarkerLookup found(ptk::PTSLMemoryLocation location) { return {Kind::found, std::move(location), {}}; }
        static MarkerLookup failed(std::string failure) { return {Kind::failed, {}, std::move(failure)}; }
        bool operator==(const MarkerLookup&) const = default;
    };
    // An endpoint's time string, or the sentence that says why there is none.
    struct EndpointTime {
        bool resolved = false;
        std::string text{};

        static EndpointTime time(std::string text) { return {true, std::move(text)}; }
        static EndpointTime failure(std::string text) { return {false, std::move(text)}; }
        bool operator==(const EndpointTime&) const = default;
    };
    struct MarkerRangeResolution {
        enum class Kind { resolved, failed };
        Kind kind = Kind::failed;
        std::string start{};
        std::string stop{};
        std::string failure{};

        static MarkerRangeResolution resolved(std::string start, std::string stop)
        {
            return {Kind::resolved, std::move(start), std::move(stop), {}};
        }
        static MarkerRangeResolution failed(std::string failure) { return {Kind::failed, {}, {}, std::move(failure)}; }
        bool operator==(const MarkerRangeResolution&) const = default;
    };
    using SessionBounds = std::optional<std::pair<std::string, std::string>>;

    static MarkerLookup lookUpMarker(std::int64_t number, const std::string& name,
                                     const std::vector<ptk::PTSLMemoryLocation>& locations);
    static EndpointTime resolveEndpoint(const MarkerEndpoint& endpoint,
                                        const std::vector<ptk::PTSLMemoryLocation>& locations,
                                        const SessionBounds& bounds);
    static MarkerRangeResolution resolvePrintRange(const MarkerRange& range,
                                                   const std::vector<ptk::PTSLMemoryLocation>& locations,
                                                   const SessionBounds& bounds);

    // --- Bounce format requests, file names and labels ---
    // One request per row, each row's MP3 copy directly behind it.
    static std::vector<FormatBounceRequest> formatRequests(const std::vector<MultipleAudioFormat>& formats,
                                                           bool usePrefixSampleRate, bool addToProject);
    // Appends the request and, when due, its MP3 copy.
    static void appendFormatRequest(const FormatBounceRequest& request, bool includeMp3,
                                    std::vector<FormatBounceRequest>& list);
    // The file's base name, without folder or extension, safe to use as one path component.
    static std::string bounceFileName(const std::string& baseFileName, const std::string& fileSuffixes,
                                      NamingStyle namingStyle, const Print& print,
                                      const std::optional<ptk::Track>& track, const std::string& formatSuffix);
    // The name, or the name with "_<n>" behind it, such that no entry of the folders begins with it.
    static std::string uniqueBounceName(const std::string& name, const std::vector<std::filesystem::path>& folders);
    // "WAV 48k/24b".
    static std::string formatLabel(const FormatBounceRequest& request);

    // --- Bouncing one print ---
    // One print in one format: what to isolate, the file, the format and where it goes.
    struct IsolatedBounceRequest {
        std::vector<std::string> isolationNames{};
        bool soloMode = true; // solo the names; false mutes them
        std::string fileName{};
        std::vector<ptk::ExportSource> mixSources{};
        FormatBounceRequest request{};
        Channel channel = Channel::stereo;
        Method method = Method::offline;
        Normalize normalize = Normalize::off;
        bool forceOnline = false;
        std::optional<std::string> timelineStart{};
        std::optional<std::string> timelineStop{};
        std::filesystem::path bounceDirectory{};
        std::filesystem::path outputDirectory{};
        PrintImportPosition importPosition = PrintImportPosition::sessionStart;
        // The export's session: the print's isolation is taken off only while it is still open.
        std::optional<ptk::SessionInfo> session{};
        // How long the render may go unanswered before `notResponding` is called, while Pro Tools
        // still runs (each exchange with Pro Tools after it, hangMargin); none: no bound.
        std::optional<std::chrono::nanoseconds> hangBound{};
        std::function<void()> notResponding{};
    };
    // Isolates, renders through ExportMix or, for a bypassing request, the Bounce Mix dialog,
    // finishes the file and takes the isolation off on every way out. The notes of the bounce.
    QCoro::Task<std::vector<std::string>> isolatedBounce(IsolatedBounceRequest bounce, std::stop_token stop = {});
    // The ExportMix body of a bounce on the scripting route.
    static ptk::BodyExportMix exportMixBody(const IsolatedBounceRequest& bounce);
    // " format=WAV 2ch 48000Hz 24-bit (interleaved)".
    static std::string bounceFormatDescription(const FormatBounceRequest& request, Channel channel);
    // After the render: settling, format check, sidecar removal, relocation, normalising and
    // re-import. The notes; throws when the file never settles, never appeared, is not audio or
    // has the wrong format, and BounceFolderGone at once when the bounce folder is gone. `start` is
    // the wall time taken before the render.
    QCoro::Task<std::vector<std::string>> finishBouncedFile(IsolatedBounceRequest bounce, bool sameFolder,
                                                            sk::Date start, std::stop_token stop = {});

    // --- Add MP3 sidecars ---
    // MP3 files beginning with the name, regular, modified at or after `start`, in listing order.
    static std::vector<std::filesystem::path> findUnaskedMp3Sidecars(const std::filesystem::path& bounceDirectory,
                                                                     const std::string& fileName, sk::Date start);
    // Deletes them and, the first time in a run, unticks Add MP3; zero or one note. Never throws.
    QCoro::Task<std::vector<std::string>> removeUnaskedMp3(std::filesystem::path bounceDirectory, std::string fileName,
                                                           sk::Date start);

    // --- Solo and mute restore ---
    // The print's solo (or mute) taken off again, from a task the caller's cancellation does not
    // reach. Never throws.
    QCoro::Task<void> undoPrintIsolation(std::vector<std::string> isolationNames, bool soloMode, std::string fileName);
    // Every track's solo and mute brought back to the saved snapshot. With the export's session,
    // each write is guarded: SessionChangedDuringExport when another session is open before the
    // first, ExportSessionChangedAfterWrite when one is open right after a write. Nothing else
    // is thrown: a failure is logged.
    QCoro::Task<void> restoreSessionIsolation(std::vector<ptk::TrackIsolationState> saved,
                                              std::optional<ptk::SessionInfo> session = std::nullopt);

    // --- Relocation and normalising of bounced files ---
    // Moves the regular files beginning with the prefix; true when some moved and none failed.
    static bool relocateBouncedFiles(const std::string& prefix, const std::filesystem::path& from,
                                     const std::filesystem::path& to);
    // How a bounced file changes folders: a rename, and where the rename cannot cross volumes, a
    // copy. Tests put in their own, to break a copy off half way without a second volume.
    using FileStep =
        std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error)>;
    struct FileMoves {
        FileStep rename{};
        FileStep copy{};
    };
    // std::filesystem's rename and copy.
    static FileMoves systemFileMoves();
    // Members left empty take the system's (tests).
    void setFileMoves(FileMoves moves);
    const FileMoves& fileMoves() const { return fileMoves_; }
    // One file of a bounce as the relocation left it.
    struct RelocatedFile {
        std::string name{};
        std::error_code error{}; // none: it is in the output folder now
        bool copyFailed = false; // a copy across volumes broke off: removed, the file stays behind
    };
    // As above, file by file, in listing order; none when the staging folder cannot be read. A copy
    // lands under a temporary name and takes the file's own name only once it is complete.
    static std::vector<RelocatedFile> relocateBouncedFiles(const std::string& prefix, const std::filesystem::path& from,
                                                           const std::filesystem::path& to, const FileMoves& moves);
    // The custom output folder the export asked for when it cannot be used (not absolute), so
    // that the files go to the staging folder instead.
    static std::optional<std::string> unusableCustomFolder(const ExportData& data);
    // The bounced AIFF or WAV brought to full scale (on) or down to it (overload). Never throws:
    // a failure is logged and its description returned, the file left as the bounce wrote it.
    QCoro::Task<std::optional<std::string>> normalizeBouncedFile(std::filesystem::path folder, std::string fileName,
                                                                 FormatBounceRequest request, Normalize normalize);

    // --- The export operation ---
    // The session's solo and mute state, read before the prints, with every solo then switched
    // off in one command; no snapshot when the read failed (then nothing is switched off), and
    // `cleared` false whenever a solo of the user's may still be on. Never throws.
    struct SoloClearing {
        std::optional<std::vector<ptk::TrackIsolationState>> snapshot{};
        bool cleared = false;
    };
    QCoro::Task<SoloClearing> clearSolosBeforePrinting(ptk::SessionInfo session);
    // With a snapshot: the session's solo and mute brought back to it, from a task the caller's
    // cancellation does not reach. Without one: nothing. Throws only the session changes of a
    // guarded restore (with `session`).
    QCoro::Task<void> restoreClearedSolos(std::optional<std::vector<ptk::TrackIsolationState>> saved,
                                          std::optional<ptk::SessionInfo> session = std::nullopt);
    // Whether the session open now is the expected one, on a fresh read; false when it cannot be
    // read. The operation restores solos only into the session it cleared them in.
    QCoro::Task<bool> sessionStillOpen(ptk::SessionInfo expected);
    // The read before the restore at the end of a run: `same` when the export's session is open;
    // `changed` (a SessionChangedDuringExport) when another one is; `unread`, the read's error, when
    // Pro Tools could not be read (out of reach, or the job's calls cut off); none of them when no
    // session is open.
    struct RestoreCheck {
        bool same = false;
        std::exception_ptr changed{};
        std::exception_ptr unread{};
    };
    QCoro::Task<RestoreCheck> openSessionAtRestore(ptk::SessionInfo expected);
    // A session change met while restoring, as the error that ends the job with the outcome the
    // prints made (and, after a write, what may have landed elsewhere among its warnings).
    static std::exception_ptr interruptionWithOutcome(const std::exception_ptr& changed, ExportOutcome outcome);
    using ExportRoutine = std::function<QCoro::Task<ExportOutcome>(ExportData data, ExportProgressHandler progress,
                                                                   std::stop_token stop)>;
    // The routine the operation wraps; empty puts runExport back (tests of the operation alone).
    void setExportRoutine(ExportRoutine routine);
    // The prints of an export whose user's solos could not be read or cleared: a soloed track may
    // be heard in every one of them.
    static std::string solosLeftOnWarning(const ExportOutcome& outcome);
    static constexpr std::string_view soloNotRestoredWarning =
        "Solo and mute were not restored \u2014 the session in Pro Tools changed during the export.";
    // The warning when Pro Tools could not be read before the restore (`unread` of RestoreCheck):
    // the job was stopped, Pro Tools quit, did not answer in time, or could not be reached.
    std::string soloNotRestoredWarningFor(const std::exception_ptr& unread, bool stopped);
    // An error's text for logs, records and the job: the description its type gives; a PTSLError
    // as its case name and ("message"), e.g. commandFailed("Unknown mix source 'Bus 9'").
    static std::string describeError(const std::exception_ptr& error);
    // What the job's row says of a bounce that failed: the file and the cause in words for the
    // user, e.g. "The bounce of “Full Mix.wav” could not be written: the folder is read-only."
    static std::string bounceFailureSentence(const std::exception_ptr& error, const std::string& file);

    // --- The export routine ---
    // Every print of the export bounced in every format request; the outcome. Throws the errors
    // of the session and track-list reads, a cancellation met before a bounce or during one,
    // SessionChangedDuringExport and the connection errors of the session guard.
    QCoro::Task<ExportOutcome> runExport(ExportData data, ExportProgressHandler progress, std::stop_token stop = {});
    // Set-up: the session, the two folders (created), access, format requests, the track list and
    // its name sets. Throws the two reads' errors.
    QCoro::Task<void> prepareExportRun(ExportRun& run);
    // The route pool, the run prints with the Master print, the memory locations, the timeline
    // selection and session bounds, and the solo-source strips, each read only when needed.
    QCoro::Task<void> readBeforePrinting(ExportRun& run);
    // The Master print of a run whose export asks for it.
    static Print masterPrint(const ExportData& data);
    // A plain output route: exactly "Out 1-2" of type output.
    static bool isPlainOutputRoute(const std::optional<RouteOutput>& route);
    // Whether the route pool must be read before the prints.
    static bool needsRouteDiscovery(const ExportData& data);
    // "Bounced Files" beside the session file, else in the user's own temporary folder
    // (SystemInfo::userTemporaryDirectory, whose throw it passes on).
    static std::filesystem::path bounceStagingDirectory(const ptk::SessionInfo& session);
    // The export's custom folder when it is set and absolute, else the staging folder.
    static std::filesystem::path exportOutputDirectory(const ExportData& data, const ptk::SessionInfo& session);
    // True when the route is set and is not exactly the output "Out 1-2".
    static bool isDefaultMainOutput(const std::optional<RouteOutput>& route);

    // --- The print loop ---
    // Every run print in turn; cancellation is checked before each bounce target.
    QCoro::Task<void> runPrints(ExportRun& run, std::stop_token stop);
    // One print, from its format requests to its last bounce; skips it with a reason when due.
    QCoro::Task<void> runPrint(ExportRun& run, std::size_t position, std::stop_token stop);
    // A print without a marker range: its own times, the session bounds or the timeline selection.
    static std::optional<TimelineRange> printRange(const Print& print, bool timelineRecall,
                                                   const std::optional<TimelineRange>& selection,
                                                   const std::optional<TimelineRange>& bounds);

    // --- Mix source of a print ---
    struct PrintMixSourceVerdict {
        std::vector<ptk::ExportSource> sources{}; // empty or one entry
        std::optional<std::string> note{};        // always absent from the check
        std::optional<std::string> skipReason{};  // set: the print is not bounced
        bool operator==(const PrintMixSourceVerdict&) const = default;
    };
    struct PrintTrackPresenceVerdict {
        std::optional<std::string> skipReason{};
        std::optional<std::string> warning{};
        bool operator==(const PrintTrackPresenceVerdict&) const = default;
    };
    static PrintMixSourceVerdict printMixSourceCheck(const Print& print, const ExportData& data,
                                                     const std::vector<std::string>& assignedOutputNames);
    static PrintTrackPresenceVerdict printTrackPresence(const Print& print,
                                                        const std::vector<std::string>& presentTrackNames);
    // The route of the print's only category, for a print whose sources cannot be traced.
    static std::optional<ptk::ExportSource> categoryMixSource(const Print& print,
                                                              const std::vector<std::string>& assignedOutputNames);
    // The session's main output from the I/O Setup, read once per run under the I/O Setup gate;
    // none when there is none (the fallback note then says whether to send an empty list).
    QCoro::Task<std::optional<ptk::ExportSource>> sessionDefaultMixSource(SessionDefaultMixSourceCache& cache);
    // The print's source list settled (turn.sources) and its diagnostic line written; the skip
    // reason when the print cannot be bounced.
    QCoro::Task<std::optional<std::string>> resolvePrintMixSource(ExportRun& run, PrintTurn& turn);
    // Each Edit-window strip's input and output, closed folders opened for the read and closed again.
    QCoro::Task<ProToolsNameMatching::TrackIOMap> routeSoloSources(std::vector<ptk::Track> tracks);

    // --- Source tracing and soloing ---
    // The rows the print's bounces isolate (turn.printRows, perTrackRows), or the print's only
    // category route captured with nothing soloed (with its warning); the skip reason when no
    // source track can be traced and there is no such route.
    static std::optional<std::string> traceSources(ExportRun& run, PrintTurn& turn);
    // The targets of one format request: one for the whole print, or one per present track.
    static std::vector<BounceTarget> bounceTargets(const ExportRun& run, const PrintTurn& turn);
    // Whether the target plays an online track, which cannot be bounced offline.
    static bool needsOnlineBounce(const BounceTarget& target, const std::set<std::string>& onlineNames);
    // "<display name> (<format label>): <note>".
    static std::string printNoteLine(const std::string& note, const Print& print, const std::string& formatLabel);

    // --- Session guard, bounce request and recorded bounce ---
    // Throws SessionChangedDuringExport when another session (or none) is open, and the
    // connection errors of the read unchanged.
    QCoro::Task<void> checkSessionUnchanged(ptk::SessionInfo expected);
    // Right after `write` ("Soloing “Kick”"), whether it succeeded or not: throws
    // ExportSessionChangedAfterWrite when another session (or none) is open now.
    QCoro::Task<void> confirmExportWrite(ptk::SessionInfo expected, std::string write);
    static bool isSameSession(const std::optional<ptk::SessionInfo>& found, const ptk::SessionInfo& expected);
    // One bounce as assembled: the arguments of every attempt and the label its records carry.
    struct AssembledBounce {
        IsolatedBounceRequest bounce{};
        std::string formatLabel{};
    };
    // Guard (once a bounce is counted), assembly, report, bounce, record; a failed bounce goes
    // through the failure chain. Throws what ends the run.
    QCoro::Task<void> bounceTarget(ExportRun& run, PrintTurn& turn, FormatBounceRequest request, BounceTarget target,
                                   std::stop_token stop);
    // How long Pro Tools may leave a step unanswered past what the step takes before it counts as
    // not responding: a render is given its print's length and this; an exchange after it (the
    // guard's read, the print's isolation taken off, the session's solos and mutes put back after
    // the prints) this alone.
    static constexpr std::chrono::seconds hangMargin{30};
    // How long a bounce of `range` may go unanswered before Pro Tools counts as not responding: the
    // range's length plus hangMargin. None when its texts give no length (bars and beats, say).
    static std::optional<std::chrono::nanoseconds> hangBound(const std::optional<TimelineRange>& range,
                                                             std::int64_t sampleRate);
    // Logs that Pro Tools has not answered `step` ("the render of 'Keys'") and calls `notResponding`
    // once `bound` has passed, unless the handle is cancelled first or Pro Tools no longer runs by then.
    sk::TaskHandle<void> watchForHang(std::chrono::nanoseconds bound, std::string step,
                                      std::function<void()> notResponding);
    // Cancels a watch however the frame holding it ends, destroyed unresumed included.
    struct HangWatchEnd {
        sk::TaskHandle<void>& watch;
        ~HangWatchEnd() { watch.cancel(); }
    };
    // The one bounce every attempt goes through: isolatedBounce unless a test put another in.
    QCoro::Task<std::vector<std::string>> bounceOnce(IsolatedBounceRequest bounce, std::stop_token stop);
    using BouncePass =
        std::function<QCoro::Task<std::vector<std::string>>(IsolatedBounceRequest bounce, std::stop_token stop)>;
    // Empty puts isolatedBounce back (tests).
    void setBouncePass(BouncePass pass);

    // --- Bounce failure and mix-source fallbacks ---
    // The chain after a first bounce threw `firstError`: retries under the other source types, the
    // session's main output, then the failure record (after a lost connection, a wait for Pro
    // Tools to quit and the half-written file removed). Throws only a cancellation.
    QCoro::Task<void> bounceFailed(ExportRun& run, PrintTurn& turn, AssembledBounce assembled,
                                   std::exception_ptr firstError, std::stop_token stop);
    // The types to try after Pro Tools refused a source of this type, in order.
    static std::vector<ptk::PTSLExportSourceType> alternativeSourceTypes(ptk::PTSLExportSourceType refused);
    // The candidate alone, unless it has the name of the first current source (ignoring case).
    static std::optional<std::vector<ptk::ExportSource>>
    replacementMixSources(const ptk::ExportSource& candidate, const std::vector<ptk::ExportSource>& current);
    // A PTSLError of the cases connectionFailed, timeout or notConnected.
    static bool isConnectionLoss(const std::exception_ptr& error);
    // Deletes the file when there is one, and logs it with `why` it was incomplete. True when a
    // file was removed. Never throws.
    static bool removePartialBounce(const std::filesystem::path& file,
                                    std::string_view why = "Pro Tools quit while writing it");

private:
    // The job's session as the export holds to it: the runner's file, else the session open when
    // it began; its set-up reads the session again and ends the run when that read finds another.
    std::optional<ptk::SessionInfo> jobSession_;
    QCoro::Task<void> disconnectQuietly();

    // --- The steps of finishBouncedFile, in order ---
    // Returns once the file's size held still over readings a whole pause apart; throws when the
    // folder went or it never did.
    QCoro::Task<void> awaitBouncedFileSettled(const IsolatedBounceRequest& bounce, const std::string& expectedName,
                                              std::stop_token stop);
    // The printed files imported into the session; a refusal becomes a note.
    QCoro::Task<void> addPrintToSession(const IsolatedBounceRequest& bounce,
                                        const std::vector<std::filesystem::path>& written,
                                        const std::filesystem::path& folder, std::vector<std::string>& notes);

    // --- The steps of isolatedBounce, in order ---
    // The print's sources soloed or muted.
    QCoro::Task<void> isolatePrintSources(const IsolatedBounceRequest& bounce);
    // The render through ExportMix, or through the Bounce Mix dialog when effects are bypassed;
    // the dialog's notes.
    QCoro::Task<std::vector<std::string>> renderIsolatedPrint(const IsolatedBounceRequest& bounce,
                                                              std::stop_token stop);
    // The Cancel of Pro Tools' bounce progress pressed after a stop, from a task of its own.
    QCoro::Task<void> cancelRenderLeftRunning();
    // The solos or mutes switched off again, only in the job's own session.
    QCoro::Task<void> takePrintIsolationOff(const IsolatedBounceRequest& bounce);

    // --- The steps of exportAudio, in order ---
    struct PrintRun;
    QCoro::Task<void> registerForExport();
    // The job's session taken (another one open ends the export) and its solos cleared.
    QCoro::Task<void> clearSolosInJobSession(PrintRun& run);
    // The prints: the routine's outcome, or the error it threw, kept in `run`.
    QCoro::Task<void> runExportRoutine(PrintRun& run, ExportData data, ExportProgressHandler progress,
                                       std::stop_token stop);
    // The solos and mutes put back, only into the job's own session.
    QCoro::Task<void> restoreSolosAfterPrints(PrintRun& run, const ExportProgressHandler& progress,
                                              std::stop_token stop);

    std::optional<std::filesystem::path> jobSessionFile_;
    BouncePass bouncePass_;
    ExportRoutine exportRoutine_;
    FileMoves fileMoves_ = systemFileMoves();
};

} // namespace quenda
