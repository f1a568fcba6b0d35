/*
 * Runs session queries and commands against Pro Tools through a shared client, one gated call at a
 * time. A call waits in enterGate, keeps its turn with a GateHold, registers, and then sends its
 * client steps through ask(), which ends it once the repository is closed. Failures are sorted by
 * classifySessionFailure, which decides the log level and, for sessionArrangement, whether the
 * caller sees an error or an empty list. The class methods only pass the shared core to the
 * coroutines of the same name, so a running call does not depend on the repository object.
 */
#include <VeltoProToolsKit/session/PTSLSessionInfoRepository.h>

#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/session/ArrangementRefiner.h>
#include <VeltoProToolsKit/session/SessionFormatError.h>
#include <VeltoProToolsKit/session/SessionGate.h>
#include <VeltoProToolsKit/session/SessionInfoReportParser.h>
#include <VeltoProToolsKit/session/internal/SessionFiles.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace ptk {

using sk::log::pub;
namespace fs = std::filesystem;

// Every call holds the core, so the gate it waits at or holds outlives the repository. After
// each await a call first checks `closing` (client steps through ask()): once the repository
// is gone it throws CancellationError and touches neither the client nor anything else.
struct PTSLSessionInfoRepository::Core {
    Core(PTSLClient& c, RegistrationIdentity i) : client(c), identity(std::move(i)) {}

    // A plain reference with no ownership: after an await it may be used only once throwIfClosed()
    // has passed, since the client need not outlive a closed repository's calls.
    PTSLClient& client;
    const RegistrationIdentity identity;
    SessionGate gate;
    std::stop_source closing; // requested by the repository's destructor

    void throwIfClosed() const { sk::throwIfCancelled(closing.get_token()); }
    // The first client step of each gated body; the commands that follow rely on it having
    // succeeded, and its failure ends the body.
    QCoro::Task<void> registration() { return client.connect(identity.companyName, identity.applicationName); }
};

namespace {

using Core = PTSLSessionInfoRepository::Core;
using CorePtr = std::shared_ptr<Core>;

// How a failed PTSL step is reported: tested in this order.
enum class SessionFailureClass {
    proToolsNotReachable, // connection failed, timed out, not connected
    noSessionOpen,        // the no-session error, or a command failure with exactly its text
    protocolFailure,      // everything else, failures that are not PTSL errors included
};

// Rethrows the stored exception to look at its type, so `failure` must not be null. Callers filter
// out CancellationError beforehand, because here it would count as a protocol failure.
SessionFailureClass classifySessionFailure(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PTSLError& error) {
        // There is no default, so a kind not listed here falls out of the switch and ends as
        // protocolFailure at the bottom.
        switch (error.kind()) {
        case PTSLError::Case::connectionFailed:
        case PTSLError::Case::timeout:
        case PTSLError::Case::notConnected:
            return SessionFailureClass::proToolsNotReachable;
        case PTSLError::Case::noOpenSession:
            return SessionFailureClass::noSessionOpen;
        case PTSLError::Case::commandFailed:
            return PTSLError::isNoOpenSessionMessage(error.text()) ? SessionFailureClass::noSessionOpen
                                                                   : SessionFailureClass::protocolFailure;
        case PTSLError::Case::protocolVersionMismatch:
            return SessionFailureClass::protocolFailure;
        }
    } catch (...) {
        // Only classified here, never swallowed: the caller still holds `failure`.
    }
    return SessionFailureClass::protocolFailure;
}

// The rates and depths Pro Tools offers for a new session; anything else is refused rather
// than replaced, so the caller never gets a format it did not ask for.
PTSLSampleRate sessionSampleRate(std::int64_t hertz)
{
    switch (hertz) {
    case 44100:
        return PTSLSampleRate::sr44100;
    case 48000:
        return PTSLSampleRate::sr48000;
    case 88200:
        return PTSLSampleRate::sr88200;
    case 96000:
        return PTSLSampleRate::sr96000;
    case 176400:
        return PTSLSampleRate::sr176400;
    case 192000:
        return PTSLSampleRate::sr192000;
    default:
        throw SessionFormatError::unsupportedSampleRate(hertz);
    }
}

// Works like sessionSampleRate: 16, 24 and 32 pass, and 20, for example, throws. 32 selects the
// floating-point format.
PTSLBitDepth sessionBitDepth(std::int64_t bits)
{
    switch (bits) {
    case 16:
        return PTSLBitDepth::bit16;
    case 24:
        return PTSLBitDepth::bit24;
    case 32:
        return PTSLBitDepth::bit32Float;
    default:
        throw SessionFormatError::unsupportedBitDepth(bits);
    }
}

std::size_t clipCount(const std::vector<SessionTrackImport>& tracks)
{
    std::size_t count = 0;
    for (const auto& track : tracks) {
        count += track.clips.size();
    }
    return count;
}

// Awaits one client step. Once the repository is gone the call ends with CancellationError,
// whether the step answered or failed, and goes no further.
template <class T> QCoro::Task<T> ask(CorePtr core, QCoro::Task<T> step)
{
    std::exception_ptr failure;
    try {
        // The answer is held in a local so that the close check runs before it is handed on. If
        // that check throws, the handler below catches it and the second check throws the
        // cancellation again.
        T answer = co_await step;
        core->throwIfClosed();
        co_return answer;
    } catch (...) {
        failure = std::current_exception();
    }
    core->throwIfClosed();
    std::rethrow_exception(failure);
}

// A separate overload because a void step has no answer to store. One check after the try block
// covers both outcomes, and it comes before the rethrow so that a close outranks the step's own
// failure.
QCoro::Task<void> ask(CorePtr core, QCoro::Task<void> step)
{
    std::exception_ptr failure;
    try {
        co_await step;
    } catch (...) {
        failure = std::current_exception();
    }
    core->throwIfClosed();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Passes a stop on: the caller's stop and the repository's close both end a wait at the gate.
struct StopRelay {
    // Copies of a stop_source share one stop state, so the two relays made in enterGate both stop
    // the same wait. A second request has no further effect.
    std::stop_source target;
    void operator()() noexcept { target.request_stop(); }
};

// Releases the gate on every way out of a gated body. The gate lives in the core, which this
// holds, so a release after the repository went still finds it.
class GateHold {
public:
    explicit GateHold(CorePtr core) : core_(std::move(core)) {}
    ~GateHold() { core_->gate.release(); }
    // A copy would release the gate a second time, letting another call in while one is still
    // running.
    GateHold(const GateHold&) = delete;
    GateHold& operator=(const GateHold&) = delete;

private:
    CorePtr core_;
};

// True when the caller now holds the gate; false when the caller's stop ended its wait. A
// closed repository ends the wait with CancellationError; a gate handed over after the close
// is handed straight on, so the waiters behind unwind too.
QCoro::Task<bool> enterGate(CorePtr core, std::stop_token stop)
{
    // Declared before the two callbacks, which are destroyed first and so unregister before it
    // goes. If either token is already stopped, its callback runs while being constructed, and
    // acquire() receives a token that is stopped from the start.
    std::stop_source waitStop;
    const std::stop_callback onCallerStop(stop, StopRelay{waitStop});
    const std::stop_callback onClose(core->closing.get_token(), StopRelay{waitStop});
    const bool held = co_await core->gate.acquire(waitStop.get_token());
    // Tested before `held` is reported, so a close wins over a caller's stop that arrived as well.
    // No GateHold exists yet at this point, which is why the release is done by hand.
    if (core->closing.stop_requested()) {
        if (held) {
            core->gate.release();
        }
        throw sk::CancellationError();
    }
    co_return held;
}

using CurrentSessionRead = SessionRead<std::optional<SessionInfo>>;
using OpenSessionRead = SessionRead<bool>;

// An empty value with a null failure means that the caller's stop ended the wait; any other empty
// result carries the exception that caused it. The stop token is used up by the wait, so a stop
// requested after the gate is held does not interrupt the client steps.
QCoro::Task<CurrentSessionRead> readCurrentSession(CorePtr core, std::stop_token stop)
{
    const bool held = co_await enterGate(core, std::move(stop));
    if (!held) {
        co_return CurrentSessionRead{std::nullopt, nullptr};
    }
    // Created only after `held` is known to be true, because its destructor releases the gate
    // unconditionally.
    const GateHold hold(core);
    std::exception_ptr failure;
    try {
        co_await ask(core, core->registration());
        SessionInfo info = co_await ask(core, core->client.sessionInfo());
        // The log line reads the name and path before the result is built, since the return below
        // moves `info` away.
        const std::string pathText = info.path ? info.path->string() : std::string("no path");
        ptslLogger().debug("currentSessionInfo → ", pub(info.name), " [", pub(pathText), "]");
        co_return CurrentSessionRead{std::move(info), nullptr};
    } catch (const sk::CancellationError&) {
        // Cancellation must leave as an exception; caught by the general handler, it would be
        // logged and returned as a protocol failure.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // The class changes only the log here: debug when Pro Tools cannot be reached, info when no
    // session is open, error for the rest. The caller gets the same empty value and the original
    // exception in all three cases.
    switch (classifySessionFailure(failure)) {
    case SessionFailureClass::proToolsNotReachable:
        ptslLogger().debug("currentSessionInfo → nil: ", sk::log::priv(sk::describe(failure)));
        break;
    case SessionFailureClass::noSessionOpen:
        ptslLogger().info("currentSessionInfo → nil: Pro Tools is running with no session open");
        break;
    case SessionFailureClass::protocolFailure:
        ptslLogger().error("currentSessionInfo → nil (protocol failure, not a closed PT): ",
                           sk::log::priv(sk::describe(failure)));
        break;
    }
    co_return CurrentSessionRead{std::nullopt, failure};
}

// Drops the failure, so an empty result may mean a stopped wait, an unreachable Pro Tools, no open
// session or a protocol failure. Callers that must tell these apart use readCurrentSession.
QCoro::Task<std::optional<SessionInfo>> currentSessionInfo(CorePtr core, std::stop_token stop)
{
    CurrentSessionRead read = co_await readCurrentSession(std::move(core), std::move(stop));
    co_return std::move(read.value);
}

// Asks only for the session name and takes an empty one as no open session. False with a null
// failure therefore has two sources: an empty name or a wait ended by the caller's stop.
QCoro::Task<OpenSessionRead> checkOpenSession(CorePtr core, std::stop_token stop)
{
    const bool held = co_await enterGate(core, std::move(stop));
    if (!held) {
        co_return OpenSessionRead{false, nullptr};
    }
    const GateHold hold(core);
    std::exception_ptr failure;
    try {
        co_await ask(core, core->registration());
        const std::string name = co_await ask(core, core->client.sessionName());
        co_return OpenSessionRead{!name.empty(), nullptr};
    } catch (const sk::CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    switch (classifySessionFailure(failure)) {
    case SessionFailureClass::proToolsNotReachable:
        ptslLogger().debug("hasOpenSession → false: ", sk::log::priv(sk::describe(failure)));
        break;
    case SessionFailureClass::noSessionOpen:
        ptslLogger().info("hasOpenSession → false: Pro Tools is running with no session open");
        break;
    case SessionFailureClass::protocolFailure:
        ptslLogger().error("hasOpenSession → false (protocol failure, not a closed PT): ",
                           sk::log::priv(sk::describe(failure)));
        break;
    }
    co_return OpenSessionRead{false, failure};
}

QCoro::Task<bool> hasOpenSession(CorePtr core, std::stop_token stop)
{
    const OpenSessionRead read = co_await checkOpenSession(std::move(core), std::move(stop));
    co_return read.value;
}

// Does nothing when the requested file is already the open session. With no value to return, a
// stopped wait is reported as CancellationError rather than as a quiet success.
QCoro::Task<void> openSession(CorePtr core, fs::path sessionFile, std::stop_token stop)
{
    const bool held = co_await enterGate(core, std::move(stop));
    if (!held) {
        throw sk::CancellationError();
    }
    const GateHold hold(core);
    // Stands outside the try block on purpose of the result: a failed registration reaches the
    // caller, while a failed session query below does not.
    co_await ask(core, core->registration());
    std::optional<fs::path> openPath;
    try {
        const SessionInfo info = co_await ask(core, core->client.sessionInfo());
        openPath = info.path;
    } catch (const sk::CancellationError&) {
        throw;
    } catch (...) {
        // Any other failure of the query counts as no open session: the file is opened.
    }
    // Both paths go through the same standardizing step, so they are compared in one form. An open
    // session without a path never matches, and the file is opened.
    if (openPath && detail::standardized(*openPath) == detail::standardized(sessionFile)) {
        co_return;
    }
    co_await ask(core, core->client.openSession(sessionFile.string()));
}

QCoro::Task<void> createSession(CorePtr core, std::string name, fs::path location, std::int64_t sampleRate,
                                std::int64_t bitDepth, std::optional<PTSLSessionTemplate> templ, std::stop_token stop)
{
    // The format is converted before the wait at the gate, so an unsupported one, such as 22050
    // Hz, throws without taking a turn or sending a command.
    const PTSLSampleRate rate = sessionSampleRate(sampleRate);
    const PTSLBitDepth depth = sessionBitDepth(bitDepth);
    const bool held = co_await enterGate(core, std::move(stop));
    if (!held) {
        throw sk::CancellationError();
    }
    const GateHold hold(core);
    co_await ask(core, core->registration());
    co_await ask(core, core->client.createSession(std::move(name), location.string(), rate, depth, std::move(templ)));
}

// Must be called with the gate held, since it does not enter it itself; sessionArrangement and
// readSessionArrangement do so and differ only in how they report its failures.
QCoro::Task<std::vector<SessionTrackImport>> arrangementBody(CorePtr core)
{
    co_await ask(core, core->registration());
    // Comes before the clip list because that request needs the session's sample rate, and the
    // path found here later gives the audio folder.
    const SessionInfo info = co_await ask(core, core->client.sessionInfo());
    const std::string report = co_await ask(core, core->client.exportSessionInfoAsText());
    // Stays empty if the request fails, and the refiner then returns the parsed tracks unchanged.
    // The clip list is thus the one step whose failure, cancellation aside, does not end the
    // arrangement.
    std::vector<PTSLClip> clips;
    try {
        clips = co_await ask(core, core->client.clipList(static_cast<double>(info.sampleRate)));
    } catch (const sk::CancellationError&) {
        throw;
    } catch (...) {
        ptslLogger().error("sessionArrangement: clip list read FAILED (", pub(sk::describe(std::current_exception())),
                           ") — clips load without source offsets");
    }
    // Without a path there is no audio folder to resolve clip files against, so the result is
    // empty. The test comes after the report export, whose failure is therefore still raised for a
    // session without a path.
    if (!info.path) {
        co_return std::vector<SessionTrackImport>{};
    }
    const fs::path audioFolder = detail::sessionAudioFolder(*info.path);

    std::vector<SessionTrackImport> tracks = ProToolsSessionInfoParser::parse(report, audioFolder);
    ptslLogger().info("sessionArrangement: parsed ", pub(static_cast<long>(tracks.size())), " tracks, ",
                      pub(static_cast<long>(clipCount(tracks))), " clips total");

    std::vector<SessionTrackImport> refined = SessionArrangementRefiner::refine(std::move(tracks), clips);
    // These counters feed the log only. A clip that starts at the very beginning of its file has
    // offset 0 and is not counted: offsets 0, 0.2 and 1.5 give 2.
    long withOffset = 0;
    long withLength = 0;
    std::vector<double> starts;
    for (const auto& track : refined) {
        for (const auto& clip : track.clips) {
            withOffset += clip.sourceStart > 0 ? 1 : 0;
            withLength += clip.duration ? 1 : 0;
            starts.push_back(clip.startTime);
        }
    }
    ptslLogger().info("sessionArrangement: clip list ", pub(static_cast<long>(clips.size())), " entries → ",
                      pub(withOffset), " clip(s) with a source offset, ", pub(withLength), " with a length");

    // The media check applies only when tracks were parsed; an empty arrangement is returned as it
    // is. The throw discards the refined tracks, and sessionClipImports reacts to it by trying its
    // weaker sources.
    if (!refined.empty() && ProToolsSessionInfoParser::referencesAAFMedia(report)) {
        ptslLogger().error("sessionArrangement: ", pub(static_cast<long>(refined.size())), " tracks, ",
                           pub(static_cast<long>(starts.size())), " clips, .aaf media referenced → AAF not supported");
        throw SessionContentError(SessionContentError::Case::aafMediaNotSupported);
    }

    // Starts that agree to the millisecond count once.
    std::unordered_set<long long> distinct;
    for (const double start : starts) {
        // Rounds to whole milliseconds: 0.9996 s and 1.0004 s both become 1000 and count once,
        // while 1.0006 s becomes 1001.
        distinct.insert(std::llround(start * 1000.0));
    }
    // The empty case is handled apart because min_element and max_element would return the end
    // iterator, which must not be dereferenced.
    const double low = starts.empty() ? 0.0 : *std::min_element(starts.begin(), starts.end());
    const double high = starts.empty() ? 0.0 : *std::max_element(starts.begin(), starts.end());
    ptslLogger().debug("sessionArrangement → ", pub(static_cast<long>(refined.size())), " tracks, ",
                       pub(static_cast<long>(starts.size())), " clips, ", pub(static_cast<long>(distinct.size())),
                       " distinct starts, range ", pub(sk::text::formatFixed(low)), "…",
                       pub(sk::text::formatFixed(high)), "s");
    co_return refined;
}

// Only an unreachable Pro Tools is softened to an empty list; a missing session and protocol
// failures are logged and rethrown. An empty list can also come from a session without a path or
// without tracks.
QCoro::Task<std::vector<SessionTrackImport>> sessionArrangement(CorePtr core, std::stop_token stop)
{
    const bool held = co_await enterGate(core, std::move(stop));
    if (!held) {
        throw sk::CancellationError();
    }
    const GateHold hold(core);
    std::exception_ptr failure;
    try {
        // The body is awaited inside the try block rather than its task being returned, so its
        // exceptions arrive in the handlers here and the gate stays held until it has finished.
        co_return co_await arrangementBody(core);
    } catch (const sk::CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // A failure that surfaces after the close ends as a cancellation, before anything is logged or
    // classified.
    core->throwIfClosed();
    switch (classifySessionFailure(failure)) {
    case SessionFailureClass::proToolsNotReachable:
        ptslLogger().debug("sessionArrangement → []: ", sk::log::priv(sk::describe(failure)));
        co_return std::vector<SessionTrackImport>{};
    case SessionFailureClass::noSessionOpen:
        ptslLogger().info("sessionArrangement failed: Pro Tools is running with no session open");
        break;
    case SessionFailureClass::protocolFailure:
        ptslLogger().error("sessionArrangement failed (protocol failure, not a closed PT): ",
                           sk::log::priv(sk::describe(failure)));
        break;
    }
    std::rethrow_exception(failure);
}

// Unlike sessionArrangement, it hands back every failure except cancellation next to an empty
// list, an unreachable Pro Tools included, so the caller can tell a failed read from an empty
// session.
QCoro::Task<SessionRead<std::vector<SessionTrackImport>>> readSessionArrangement(CorePtr core,
                                                                                 std::stop_token stop)
{
    const bool held = co_await enterGate(core, std::move(stop));
    if (!held) {
        throw sk::CancellationError();
    }
    const GateHold hold(core);
    std::exception_ptr failure;
    try {
        std::vector<SessionTrackImport> tracks = co_await arrangementBody(core);
        co_return SessionRead<std::vector<SessionTrackImport>>{std::move(tracks), nullptr};
    } catch (const sk::CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    core->throwIfClosed();
    ptslLogger().error("readSessionArrangement failed: ", sk::log::priv(sk::describe(failure)));
    co_return SessionRead<std::vector<SessionTrackImport>>{{}, failure};
}

QCoro::Task<std::vector<fs::path>> existingAudioFileLocations(CorePtr core, std::stop_token stop)
{
    const bool held = co_await enterGate(core, std::move(stop));
    if (!held) {
        throw sk::CancellationError();
    }
    const GateHold hold(core);
    co_await ask(core, core->registration());
    const std::vector<fs::path> locations = co_await ask(core, core->client.fileLocations());
    std::vector<fs::path> kept;
    for (const auto& location : locations) {
        std::error_code error;
        // The extension is tested first, which spares a disk lookup for other files. With an
        // error_code, exists() answers false instead of throwing, so a location that cannot be
        // checked is left out. The order of the client's list is kept.
        if (detail::hasAudioExtension(location) && fs::exists(location, error)) {
            kept.push_back(location);
        }
    }
    co_return kept;
}

// Each weaker source is asked only when the stronger one found nothing; a failed source counts
// as an empty one, but a cancellation ends the whole call.
QCoro::Task<std::vector<fs::path>> sessionClipImports(CorePtr core, std::stop_token stop)
{
    std::vector<SessionTrackImport> arrangement;
    try {
        // The gate is not held here, because each source enters it on its own. A source's hold is
        // destroyed before its result arrives, so the next source does not wait on this call,
        // though another call may run in between.
        arrangement = co_await sessionArrangement(core, stop);
    } catch (const sk::CancellationError&) {
        throw;
    } catch (...) {
        // Its failure is logged where it happened; the weaker sources follow.
    }
    // The swallowed failure may have come just as the repository closed; this check keeps the next
    // source from being started then.
    core->throwIfClosed();
    if (!arrangement.empty()) {
        std::vector<fs::path> files;
        std::unordered_set<std::string> seen;
        for (const auto& track : arrangement) {
            for (const auto& clip : track.clips) {
                // Clips that play the same file add it once, at its first appearance: clips of
                // files A, B, A give A, B. The comparison is on the native text of the file URL.
                if (seen.insert(clip.fileURL.native()).second) {
                    files.push_back(clip.fileURL.path());
                }
            }
        }
        co_return files;
    }

    std::vector<fs::path> located;
    try {
        located = co_await existingAudioFileLocations(core, stop);
    } catch (const sk::CancellationError&) {
        throw;
    } catch (...) {
        // No file locations: the session's audio folder is the last source.
    }
    core->throwIfClosed();
    if (!located.empty()) {
        co_return located;
    }

    // Needs no try block of its own: currentSessionInfo already turns failures other than
    // cancellation into an empty result, which ends the search with an empty list.
    const std::optional<SessionInfo> info = co_await currentSessionInfo(core, stop);
    core->throwIfClosed();
    if (!info || !info->path) {
        co_return std::vector<fs::path>{};
    }
    // The folder is read after the gate has been released, as this step sends nothing to Pro
    // Tools.
    co_return detail::audioFilesInFolder(detail::sessionAudioFolder(*info->path));
}

} // namespace

// The core is shared rather than a plain member so that calls still running when the repository is
// destroyed keep the gate and the stop state alive.
PTSLSessionInfoRepository::PTSLSessionInfoRepository(PTSLClient& client, RegistrationIdentity identity)
    : core_(std::make_shared<Core>(client, std::move(identity)))
{
}

PTSLSessionInfoRepository::~PTSLSessionInfoRepository()
{
    // Runs the registered stop callbacks on this thread before returning, which ends the waits at
    // the gate. A call inside a client step notices at its next check, and the core is freed when
    // its last holder lets go.
    core_->closing.request_stop();
}

QCoro::Task<std::optional<SessionInfo>> PTSLSessionInfoRepository::currentSessionInfo(std::stop_token stop)
{
    // The ptk:: prefix is needed: without it the name would resolve to this member function.
    // Passing core_ by value gives the coroutine its own share, so it never reaches back through
    // `this`.
    return ptk::currentSessionInfo(core_, std::move(stop));
}

QCoro::Task<bool> PTSLSessionInfoRepository::hasOpenSession(std::stop_token stop)
{
    return ptk::hasOpenSession(core_, std::move(stop));
}

QCoro::Task<SessionRead<std::optional<SessionInfo>>> PTSLSessionInfoRepository::readCurrentSession(std::stop_token stop)
{
    return ptk::readCurrentSession(core_, std::move(stop));
}

QCoro::Task<SessionRead<bool>> PTSLSessionInfoRepository::checkOpenSession(std::stop_token stop)
{
    return ptk::checkOpenSession(core_, std::move(stop));
}

QCoro::Task<void> PTSLSessionInfoRepository::openSession(fs::path sessionFile, std::stop_token stop)
{
    return ptk::openSession(core_, std::move(sessionFile), std::move(stop));
}

QCoro::Task<void> PTSLSessionInfoRepository::createSession(std::string name, fs::path location, std::int64_t sampleRate,
                                                           std::int64_t bitDepth,
                                                           std::optional<PTSLSessionTemplate> templ,
                                                           std::stop_token stop)
{
    return ptk::createSession(core_, std::move(name), std::move(location), sampleRate, bitDepth, std::move(templ),
                              std::move(stop));
}

QCoro::Task<std::vector<fs::path>> PTSLSessionInfoRepository::sessionClipImports(std::stop_token stop)
{
    return ptk::sessionClipImports(core_, std::move(stop));
}

QCoro::Task<std::vector<SessionTrackImport>> PTSLSessionInfoRepository::sessionArrangement(std::stop_token stop)
{
    return ptk::sessionArrangement(core_, std::move(stop));
}

QCoro::Task<SessionRead<std::vector<SessionTrackImport>>>
PTSLSessionInfoRepository::readSessionArrangement(std::stop_token stop)
{
    return ptk::readSessionArrangement(core_, std::move(stop));
}

} // namespace ptk
