/*
 * Turns a template file into content by having Pro Tools open a session from it, reading tracks
 * and routing there and reopening the session the user had. read() answers from the cache when it
 * may; otherwise it connects, notes the open session in a Read and goes by a staged template or by
 * opening the file as a session. Unless the file is already open, both routes wait for the
 * session, share readOpenSession and finish with restoreSession. Since co_await cannot stand in a
 * catch handler, failures are parked in variables until the clean-up steps have been awaited.
 */
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/MacDAWDetection.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/automation/routing/DAWRouteDiscovery.h>
#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace quenda {

namespace {

using sk::log::pub;
using namespace std::chrono_literals;

constexpr std::int64_t longestPollIntervalMs = 4000;
constexpr auto applicationSettleTime = 900ms;

bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// Only for use inside a catch handler, where there is a current exception to describe.
std::string describeCurrent()
{
    return sk::describe(std::current_exception());
}

// Pro Tools turns callers away while too many wait on it; the transport says so in its fault,
// older transports only in the text.
bool isSaturated(const ptk::PTSLError& error)
{
    if (error.kind() != ptk::PTSLError::Case::connectionFailed) {
        return false;
    }
    if (error.fault() == ptk::PTSLError::Fault::tooManyWaiters) {
        return true;
    }
    return sk::text::lowercased(error.message()).find("toomanywaiters") != std::string::npos;
}

} // namespace

// What one read carries through its steps. It lives in read()'s coroutine frame and goes to the
// routes by reference, which holds because read() awaits each route to its end.
struct ProToolsTemplateReader::Read {
    std::filesystem::path file;
    std::string name;
    SessionTemplateReadPhaseCallback onPhase;
    // The user's session when the read began; absent when none was open or its path unknown.
    std::optional<std::filesystem::path> prior;

    void report(Phase phase) const
    {
        if (onPhase) {
            onPhase(phase);
        }
    }
};

ProToolsTemplateReader::ProToolsTemplateReader(ptk::PTSLClient& ptsl, DAWRouteDiscovery& discovery,
                                               DAWDetectionService& detection, TemplateFileService& fileManager,
                                               ProToolsTemplateStaging& staging, std::filesystem::path supportRoot,
                                               std::int64_t sessionWaitTimeoutMs, std::int64_t sessionWaitPollMs,
                                               sk::Sleeper& sleeper, sk::Workspace& workspace, sk::BundleInfo info)
    : ptsl_(ptsl)
    , discovery_(discovery)
    , detection_(detection)
    , fileManager_(fileManager)
    , staging_(staging)
    , supportRoot_(std::move(supportRoot))
    , sessionWaitTimeoutMs_(sessionWaitTimeoutMs)
    , sessionWaitPollMs_(sessionWaitPollMs)
    , sleeper_(sleeper)
    , workspace_(workspace)
    , info_(std::move(info))
{
}

QCoro::Task<SessionTemplateReadOutcome> ProToolsTemplateReader::read(std::filesystem::path templateFile,
                                                                     TemplateCachePolicy policy,
                                                                     SessionTemplateReadPhaseCallback onPhase)
{
    // The name is used for the created session and for its folder, so a file without a usable one
    // is turned away before the cache or Pro Tools is touched.
    const std::optional<std::string> name = templateName(templateFile);
    if (!name) {
        const std::string fileName = templateFile.filename().string();
        automationLogger().error("template: refusing '", pub(fileName),
                                 "' — its name can't name a folder of its own in the working folder");
        throw SessionTemplateReadError::readFailed("the file name \u201c" + fileName
                                                   + "\u201d can\u2019t name a template folder. Rename the file, "
                                                     "then load it again.");
    }

    // A hit returns before Pro Tools is launched or activated, and readingCache is reported only
    // then. A miss or another policy leads to a fresh read, which writes the cache at its end.
    if (policy == TemplateCachePolicy::cacheIfAvailable) {
        if (std::optional<ProToolsTemplateContent> cached = cachedContent(templateFile, *name)) {
            if (onPhase) {
                onPhase(Phase::readingCache);
            }
            automationLogger().notice("template: reusing cached read of '", pub(*name), "' — Pro Tools untouched");
            co_return SessionTemplateReadOutcome{std::move(*cached), std::nullopt};
        }
    }

    // onPhase is moved into the Read here, so later phases must go through read.report and not the
    // parameter.
    Read read{templateFile, *name, std::move(onPhase), std::nullopt};
    read.report(Phase::waitingForProTools);
    co_await detection_.autoLaunch();
    co_await detection_.activate();

    bool connected = true;
    try {
        co_await ptsl_.connect("Velto!", "Quenda");
    } catch (...) {
        automationLogger().error("template: PTSL connect failed: ", pub(describeCurrent()));
        connected = false;
    }
    // Pro Tools was activated above, so even this early way out brings the application back before
    // throwing.
    if (!connected) {
        co_await bringApplicationBack();
        throw SessionTemplateReadError::proToolsUnavailable();
    }

    try {
        const ptk::SessionInfo info = co_await ptsl_.sessionInfo();
        if (info.path && !info.path->empty()) {
            // With prior unset, the template route closes nothing and restoreSession returns at
            // once.
            read.prior = *info.path;
        }
    } catch (...) {
        // No session open, or none that can be named: nothing to close or reopen.
    }

    std::optional<SessionTemplateReadOutcome> outcome;
    std::exception_ptr failure;
    try {
        // Not a conditional expression: GCC 12 awaits both of its arms.
        if (isTemplateFile(templateFile)) {
            outcome = co_await readViaTemplate(read);
        } else {
            outcome = co_await readViaSessionFile(read);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await bringApplicationBack();
        std::rethrow_exception(failure);
    }
    // Reached only with complete content. It is cached even when the outcome carries a warning,
    // since that concerns the user's session and not the template; the warning itself is not
    // handed to the cache.
    writeCache(outcome->content, *name);
    co_await bringApplicationBack();
    co_return std::move(*outcome);
}

QCoro::Task<SessionTemplateReadOutcome> ProToolsTemplateReader::readViaTemplate(const Read& read)
{
    // The fresh read replaces the template's folder; the user's session must not be in it (the
    // session an earlier read made, opened by hand), or it would be saved, closed and deleted.
    if (read.prior && isWithin(standardised(*read.prior), standardised(templateFolder(read.name)))) {
        automationLogger().error("template: the open session '", pub(read.prior->string()),
                                 "' lies in the folder the read replaces — reading nothing");
        throw SessionTemplateReadError::createSessionFailed(
            "the open session was made from this template before and would be replaced. Open another session, "
            "then load the template again.");
    }

    ProToolsTemplateStaging::Staged staged;
    try {
        // Staging comes before the user's session is closed, so a templates folder that cannot be
        // written to ends the read with that session still open and nothing to restore.
        staged = staging_.stage(read.file);
    } catch (const ProToolsTemplateStaging::Failure& failure) {
        throw SessionTemplateReadError::templateFolderNotWritable(failure.description());
    } catch (const std::exception& failure) {
        throw SessionTemplateReadError::templateFolderNotWritable(failure.what());
    }

    if (read.prior) {
        read.report(Phase::closingSession);
        try {
            co_await ptsl_.closeSession(true);
        } catch (...) {
            // The read goes on: Pro Tools asks about the open session itself if it must.
        }
    }

    read.report(Phase::creatingSession);
    (void)fileManager_.createDirectories(workingFolder());
    // The old folder must go before createSession makes a session of the same name, and only after
    // the check on prior and the close above, so that the user's open session is not deleted.
    removeMaterialisation(read.name);

    std::optional<ProToolsTemplateContent> content;
    std::exception_ptr failure;
    bool created = true;
    // Named, not built inside the co_await: GCC 12 frees a braced temporary there twice.
    const std::string location = workingFolder().string();
    // Pro Tools finds the template by group and name, not by path: a picked Pad.ptxt becomes a
    // pair such as _velto_0a1b2c3d and Pad.
    std::optional<ptk::PTSLSessionTemplate> fromTemplate = ptk::PTSLSessionTemplate{staged.group, staged.name};
    try {
        co_await ptsl_.createSession(read.name, location, ptk::PTSLSampleRate::sr48000, ptk::PTSLBitDepth::bit24,
                                     std::move(fromTemplate));
    } catch (...) {
        failure = std::make_exception_ptr(SessionTemplateReadError::createSessionFailed(describeCurrent()));
        created = false;
    }
    if (created) {
        // The return of createSession does not prove that the session is open, so its name is
        // polled for before anything is read.
        const std::optional<std::string> sessionName = co_await waitForSession();
        if (!sessionName) {
            failure = std::make_exception_ptr(SessionTemplateReadError::readFailed(
                "Pro Tools accepted the template but never opened the session it created."));
        } else {
            automationLogger().notice("template: session from template is open — '", pub(*sessionName), "'");
            try {
                content = co_await readOpenSession(read, templateFolder(read.name) / (read.name + ".ptx"));
            } catch (...) {
                // The session made from the template stays open; reopening the user's closes it.
                failure = std::current_exception();
            }
            if (content) {
                try {
                    co_await ptsl_.closeSession(true);
                } catch (...) {
                    // Reopening the user's session closes it all the same.
                }
            }
        }
    }

    // Unstaging waits until the session was opened or given up on. It and the restore run after a
    // failure too, and only then is the failure rethrown; a restore warning is dropped in its
    // favour, though restoreSession has logged it.
    staging_.unstage(staged);
    std::optional<SessionTemplateReadError> warning = co_await restoreSession(read);
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Without a failure content is set, because each branch above that leaves it empty records
    // one.
    co_return SessionTemplateReadOutcome{std::move(*content), std::move(warning)};
}

QCoro::Task<SessionTemplateReadOutcome> ProToolsTemplateReader::readViaSessionFile(const Read& read)
{
    // The file is already the user's open session, so it is read in place with no open, wait or
    // restore, and it stays open afterwards.
    if (read.prior && standardised(*read.prior) == standardised(read.file)) {
        ProToolsTemplateContent content = co_await readOpenSession(read, read.file);
        co_return SessionTemplateReadOutcome{std::move(content), std::nullopt};
    }

    read.report(Phase::creatingSession);
    std::exception_ptr failure;
    try {
        co_await ptsl_.openSession(read.file.string());
    } catch (...) {
        failure = std::make_exception_ptr(SessionTemplateReadError::createSessionFailed(describeCurrent()));
    }
    std::optional<ProToolsTemplateContent> content;
    if (!failure) {
        if (!co_await waitForSession()) {
            failure = std::make_exception_ptr(
                SessionTemplateReadError::readFailed("Pro Tools accepted the session but never opened it."));
        } else {
            try {
                content = co_await readOpenSession(read, read.file);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }

    // Reopening the prior session is what replaces the file's session. With no prior session
    // nothing in this route closes it.
    std::optional<SessionTemplateReadError> warning = co_await restoreSession(read);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return SessionTemplateReadOutcome{std::move(*content), std::move(warning)};
}

QCoro::Task<std::optional<std::string>> ProToolsTemplateReader::waitForSession()
{
    // The pause doubles after each empty answer, up to longestPollIntervalMs. With a 500 ms start
    // and a 10000 ms timeout the totals run 500, 1500, 3500, 7500 and 11500, and the fifth ends
    // the wait, so it can overrun the timeout by part of a pause. Only pauses are counted, not the
    // time the calls take.
    std::int64_t interval = sessionWaitPollMs_;
    std::int64_t waited = 0;
    while (true) {
        std::string name;
        bool saturated = false;
        try {
            name = co_await ptsl_.sessionName();
        } catch (const ptk::PTSLError& error) {
            saturated = isSaturated(error);
        } catch (...) {
            // No session yet, as far as this wait is concerned.
        }
        if (!name.empty()) {
            co_return name;
        }
        const std::int64_t nextInterval = std::min(interval * 2, longestPollIntervalMs);
        // Saturation changes only the log; the next pause is the same either way.
        if (saturated) {
            automationLogger().error(
                "template: PTSL connection saturated while waiting for the session — backing off to ",
                pub(nextInterval), "ms");
        }
        co_await sleeper_.sleep(std::chrono::milliseconds(interval));
        const std::int64_t total = waited + interval;
        interval = nextInterval;
        if (total > sessionWaitTimeoutMs_) {
            automationLogger().error("template: Pro Tools never opened a session within ",
                                     pub(sessionWaitTimeoutMs_ / 1000), "s");
            co_return std::nullopt;
        }
        waited = total;
    }
}

QCoro::Task<ProToolsTemplateContent> ProToolsTemplateReader::readOpenSession(const Read& read,
                                                                             const std::filesystem::path& sessionPath)
{
    read.report(Phase::readingTracks);
    std::vector<ptk::Track> tracks;
    std::optional<std::string> unreadable;
    try {
        tracks = co_await ptsl_.trackList();
    } catch (...) {
        unreadable = describeCurrent();
    }
    if (unreadable) {
        throw SessionTemplateReadError::readFailed(*unreadable);
    }

    std::vector<std::string> routingFolders;
    for (const ptk::Track& track : tracks) {
        if (track.type == ptk::TrackType::routingFolder) {
            routingFolders.push_back(track.name);
        }
    }
    if (!routingFolders.empty()) {
        try {
            co_await ptsl_.setTrackOpenState(routingFolders, true);
        } catch (...) {
            // A closed folder only hides its members' headers; the folder's own header is read.
        }
    }

    read.report(Phase::readingRouting);
    // The gate is shared beyond this reader, so it is held only across discoverAllRoutes. A
    // failure is parked until after the release, as throwing earlier would leave the gate held.
    auto& gate = ProToolsRouteDiscovery::IOSetupGate::shared();
    co_await gate.acquire();
    DiscoveredRoutes catalogue;
    std::exception_ptr discoveryFailure;
    try {
        catalogue = co_await discovery_.discoverAllRoutes();
    } catch (...) {
        discoveryFailure = std::current_exception();
    }
    gate.release();
    if (discoveryFailure) {
        std::rethrow_exception(discoveryFailure);
    }
    const RoutingFolderInputs inputs = co_await discovery_.routingFolderInputs();

    const std::string fileName = read.file.filename().string();
    // Gaps from both discoveries are pooled and a single entry is enough to refuse: one missing
    // route and no missing folder input still fail the read. read() then does not reach
    // writeCache, so a partial read stays out of the cache.
    std::vector<std::string> missing = catalogue.missing;
    missing.insert(missing.end(), inputs.missing.begin(), inputs.missing.end());
    if (!missing.empty()) {
        automationLogger().error("template: read of '", pub(fileName), "' is INCOMPLETE — [",
                                 pub(sk::text::joined(missing, " | ")), "] — refusing to assemble content");
        throw SessionTemplateReadError::readIncomplete(std::move(missing));
    }
    // Reservations weigh less than gaps: they are logged, and the content is still assembled and
    // returned.
    std::vector<std::string> reservations = catalogue.reservations;
    reservations.insert(reservations.end(), inputs.reservations.begin(), inputs.reservations.end());
    if (!reservations.empty()) {
        automationLogger().error("template: read of '", pub(fileName), "' carries caveats — [",
                                 pub(sk::text::joined(reservations, " | ")), "] — persisting with untyped routes");
    }
    co_return assembleContent(read.file, sessionPath, tracks, routingFolders, inputs.inputs, catalogue.routes);
}

// Hands back a failed reopening as a value instead of throwing it, so that it can travel as a
// warning beside good content and cannot hide an earlier failure of the read.
QCoro::Task<std::optional<SessionTemplateReadError>> ProToolsTemplateReader::restoreSession(const Read& read)
{
    if (!read.prior) {
        co_return std::nullopt;
    }
    read.report(Phase::restoringSession);
    const std::string path = read.prior->string();
    std::optional<std::string> failure;
    try {
        co_await ptsl_.openSession(path);
    } catch (...) {
        failure = describeCurrent();
    }
    if (!failure) {
        co_return std::nullopt;
    }
    automationLogger().error("template: couldn't reopen '", pub(path), "': ", pub(*failure));
    co_return SessionTemplateReadError::sessionNotRestored(path);
}

// read() awaits this after a failed connect, a failed route and a success, each time before its
// error or result leaves.
QCoro::Task<void> ProToolsTemplateReader::bringApplicationBack()
{
    co_await ProToolsAppIdentity::reactivateApp(applicationSettleTime, {}, workspace_, sleeper_, info_);
}

} // namespace quenda
