#pragma once

// The one owner of what the program knows about the session Pro Tools has open: the current
// session, the phase of a session load and the track baseline of the last loaded session. It
// follows the session watcher's events, re-reads on request and runs a safety poll; every read
// takes a ticket, and a read that finishes after a newer one was published is dropped. It also
// opens sessions, launches Pro Tools, prepares an import's destination and guards the organise
// run. Main thread; built once and kept for the life of the process.
//
// The operations live in several files: SessionManager.cpp (state, watching, reading, the
// safety poll, the default probes), SessionManagerOpening.cpp (opening, retry, the track
// baseline), SessionManagerLaunch.cpp (launching Pro Tools and the readiness wait),
// SessionManagerDestination.cpp (destination preparation) and SessionManagerOrganize.cpp
// (load failures and the organise run).

#include <Quenda2/automation/DAWAutomation.h>
#include <Quenda2/automation/templates/ProToolsTemplateStaging.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/ImportDestination.h>
#include <Quenda2/model/ImportPhase.h>
#include <Quenda2/model/MultiTrackImportData.h>
#include <Quenda2/model/SessionFileIdentity.h>
#include <Quenda2/model/StereoTrackPair.h>
#include <Quenda2/session/SessionLoad.h>
#include <Quenda2/session/SessionProbing.h>
#include <Quenda2/session/SessionReading.h>

#include <VeltoProToolsKit/model/PTSLSessionTemplate.h>
#include <VeltoProToolsKit/model/ProToolsSessionEvent.h>
#include <VeltoProToolsKit/model/SessionInfo.h>
#include <VeltoProToolsKit/session/PTSLSessionWatcher.h>
#include <VeltoProToolsKit/session/SessionInfoRepository.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Clock.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>
#include <QObject>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {

// The session file a creating destination will make: folder / name / name + ".ptx"; none for
// an existing session and for the current session.
std::optional<std::filesystem::path> sessionFileURL(const ImportDestination& destination);

// Whether a failed PTSL read says the connection to Pro Tools is gone: connectionFailed as the
// transport reports a lost call, not one its caller stopped nor one turned away while too many
// calls waited. Null and every other error: false.
bool isLostPTSLConnection(const std::exception_ptr& failure);

// The failure of a session step that found the connection to Pro Tools lost while Pro Tools still
// runs: a job it ends was cut off rather than failing on its own.
class ProToolsConnectionLost : public CoreError {
public:
    explicit ProToolsConnectionLost(CoreError error) : CoreError(std::move(error)) {}
};

// The characters of a session name that Pro Tools refuses (/ \ : * ? " < > |), in order,
// repeats included.
namespace ProToolsSessionName {
std::string refusedCharacters(std::string_view name);
}

class SessionManager : public QObject {
    Q_OBJECT
    friend struct SessionManagerTestAccess; // tests drive the internal steps of an open

public:
    // The open under way: every request for the same session waits on its task.
    struct OpenInFlight {
        std::filesystem::path url; // standardised
        sk::TaskHandle<void> task;
    };

    // What the readiness wait reports while it waits for a session of an import.
    struct WaitProgress {
        std::vector<ImportPhase> plan;
        ImportProgressHandler report;
    };

    // The error a create or open request met, kept for the readiness wait's give-up text
    // (a coroutine cannot answer a bare exception_ptr).
    struct RequestError {
        std::exception_ptr error; // null: the request was taken
    };

    // What the service container builds the manager over; tests pass fakes.
    struct Services {
        DAWAutomation& automation;
        ptk::SessionInfoRepository& sessionInfoRepository;
        ptk::ProToolsSessionWatching& watcher;
        ProToolsTemplateStaging& templateStaging;
        std::shared_ptr<SessionProbing> probe; // may be empty: readings come from the repository
        sk::Clock& clock = sk::systemClock();
        sk::Sleeper& sleeper = sk::systemSleeper();
        sk::Workspace& workspace = sk::Workspace::shared();
        // Where Pro Tools' scripting service listens (the default PTSL probe and the PTSL wait).
        std::string ptslHost = "127.0.0.1";
        std::uint16_t ptslPort = 31416;
        // Where the readiness wait records the import phase for the hang report; empty: the
        // program's logs folder.
        std::filesystem::path logsDirectory = {};
    };

    explicit SessionManager(Services services, QObject* parent = nullptr);
    ~SessionManager() override;

    // --- Published state (observers are told on every assignment, equal values too) ---
    const std::optional<ptk::SessionInfo>& currentSession() const { return currentSession_; }
    void setCurrentSession(std::optional<ptk::SessionInfo> session); // runs the change hook
    const LoadPhase& loadPhase() const { return loadPhase_; }
    void setLoadPhase(LoadPhase phase); // runs the change hook
    const std::vector<std::string>& loadedAudioTrackNames() const { return loadedAudioTrackNames_; }
    const std::vector<StereoTrackPair>& loadedStereoPairs() const { return loadedStereoPairs_; }
    const std::optional<std::filesystem::path>& loadedTracksSessionPath() const { return loadedTracksSessionPath_; }
    std::int64_t loadAttempt() const { return loadAttempt_; }
    const std::optional<std::filesystem::path>& lastAttemptedSessionURL() const { return lastAttemptedSessionURL_; }
    const std::optional<OpenInFlight>& openInFlight() const { return openInFlight_; }
    DAWAutomation& automation() const { return services_.automation; }
    ptk::SessionInfoRepository& sessionInfoRepository() const { return services_.sessionInfoRepository; }

    // --- Construction values the container (or a test) may change before startWatching ---
    std::optional<double> safetyPollInterval = 5.0; // seconds; none or <= 0: no safety poll
    double sessionWaitTimeout = 180.0;              // seconds
    std::uint64_t sessionWaitInitialPollMs = 1000;
    std::uint64_t sessionWaitMaxPollMs = 4000;
    double modalProbeInterval = 8.0; // seconds
    // The three probes; the constructor installs the defaults below.
    std::function<bool()> processIsAlive;
    std::function<bool()> ptslIsListening;
    std::function<std::optional<std::string>()> blockingModalDescription;

    // The default probes: a Pro Tools application runs; a TCP connect to the PTSL port succeeds
    // (blocking, local); the title of the dialog Pro Tools shows.
    bool defaultProcessIsAlive() const;
    bool defaultPtslIsListening() const;
    std::optional<std::string> defaultBlockingModalDescription() const;

    // --- Watching and reading ---
    void startWatching();
    QCoro::Task<void> refresh();
    // A stop requested on `stop` cancels the sleep between attempts: the read then ends with
    // none and publishes nothing.
    QCoro::Task<std::optional<ptk::SessionInfo>> readSession(int retries, std::uint64_t delayMs,
                                                             bool clearWhenUnreadable, std::stop_token stop = {});
    QCoro::Task<SessionReading> takeReading();
    // Adds one to the ticket counter and answers the new ticket.
    std::uint64_t takeTicket() { return ++sessionReadTicket_; }
    bool publishReading(std::optional<ptk::SessionInfo> session, std::uint64_t ticket);
    bool cancelLoad();
    void dismissLoadFailure();
    void startSafetyPoll();
    QCoro::Task<void> safetyPollTick();
    std::int64_t processMissStreak() const { return processMissStreak_; }
    std::int64_t noSessionMissStreak() const { return noSessionMissStreak_; }
    bool isWatching() const { return !watchTask_.isEmpty(); }
    bool isSafetyPolling() const { return !safetyPollTask_.isEmpty(); }

    // --- Opening ---
    // Returns once Pro Tools reports the file as its open session; joins an open of the same
    // session, supersedes an open of another. Throws CoreError, or sk::CancellationError when
    // superseded or cancelled. A stop requested on `stop` cancels the open the caller waits
    // for, as cancelLoad does, whoever started it; one already requested starts nothing.
    QCoro::Task<void> openSession(std::filesystem::path url, std::stop_token stop = {});
    std::optional<std::filesystem::path> failedSessionURL() const;
    std::optional<std::filesystem::path> retryLastOpen();
    void recordLoadedTracks(std::vector<std::string> audioTrackNames, std::vector<StereoTrackPair> stereoPairs);
    std::optional<std::string> currentSessionPath() const;

    // --- Launch and the readiness wait ---
    QCoro::Task<void> waitForSession(std::filesystem::path url, std::exception_ptr deferredError,
                                     std::optional<std::string> label, std::optional<WaitProgress> progress,
                                     std::stop_token stop = {});
    static CoreError loadErrorMessage(std::string_view sessionName, std::exception_ptr error, bool ptslListening,
                                      std::int64_t seconds);
    // What the user reads when the connection to Pro Tools is lost, while the named session
    // was being prepared or (no name) while a job read the open session.
    static CoreError connectionLostError(std::optional<std::string_view> sessionName = std::nullopt);
    // Never throws: whether a Pro Tools process runs afterwards. A stop cuts the pauses of the
    // wait for the process short; the remaining checks still run.
    QCoro::Task<bool> launchProTools(std::optional<std::filesystem::path> document, std::stop_token stop = {});

    // --- Import destination ---
    QCoro::Task<void> prepareDestination(ImportDestination destination, std::optional<std::vector<ImportPhase>> plan,
                                         ImportProgressHandler progress, std::stop_token stop = {});
    static void validateSessionName(std::string_view name);
    // The error the request met, or none; never throws.
    // A stop ends the request's wait for its turn with Pro Tools (the readiness wait then ends).
    QCoro::Task<RequestError> requestCreate(std::string name, std::filesystem::path folder,
                                            std::optional<ptk::PTSLSessionTemplate> templ, std::stop_token stop = {});
    QCoro::Task<RequestError> requestOpen(std::filesystem::path url, std::stop_token stop = {});
    QCoro::Task<ProToolsTemplateStaging::Staged> stageTemplate(std::filesystem::path templateFile);
    QCoro::Task<void> ensureProToolsRunning();
    QCoro::Task<bool> waitForPTSL();

    // --- Load failures and the organise run ---
    void reportLoadFailure(std::exception_ptr error, std::optional<std::filesystem::path> sessionURL);
    // `sessionPath`: the job's own session file, the identity deletions are checked against
    // when no track baseline was recorded.
    // `stop` reaches the organise run's own checks.
    QCoro::Task<AutomationOutcome> runOrganize(MultiTrackImportData data, ImportProgressHandler progress,
                                               std::optional<std::filesystem::path> sessionPath = std::nullopt,
                                               std::stop_token stop = {});

Q_SIGNALS:
    void currentSessionChanged();
    void loadPhaseChanged();
    void loadedAudioTrackNamesChanged();
    void loadedStereoPairsChanged();

private:
    // --- The steps of one poll of waitForSession, in order ---
    struct SessionWait;
    std::int64_t waitedSeconds(const SessionWait& wait) const;
    // The deadline passed: the reason the session never came, thrown.
    [[noreturn]] void giveUpWaiting(const SessionWait& wait);
    // No Pro Tools process: one missed look is given one more poll, a second throws.
    void noteMissingProcess(SessionWait& wait);
    // A process runs: true once the target is open and published. Throws when another session
    // stays open or the connection is gone.
    QCoro::Task<bool> pollOpenSession(SessionWait& wait, std::stop_token stop);
    void noteOtherSession(SessionWait& wait, const std::optional<ptk::SessionInfo>& session);
    void countLostRead(SessionWait& wait, const std::exception_ptr& readFailure);
    // Throws when Pro Tools shows the same dialog as at the probe before.
    void probeForStuckDialog(SessionWait& wait);
    // Only an import that planned a session step hears how the wait goes.
    void reportWaitProgress(const SessionWait& wait);

    QCoro::Task<void> watch(std::stop_token stop);
    QCoro::Task<void> handleWatcherEvent(ptk::ProToolsSessionEvent event, std::stop_token stop);
    QCoro::Task<SessionReading> readingThrough(std::shared_ptr<SessionProbing> probe);
    // readSession, answering the last reading it took.
    QCoro::Task<SessionReading> readSessionReading(int retries, std::uint64_t delayMs, bool clearWhenUnreadable,
                                                   std::stop_token stop);
    // The open session a job works on, read once; throws when there is none, naming a lost
    // connection as such.
    QCoro::Task<ptk::SessionInfo> requireOpenSession(std::stop_token stop);
    QCoro::Task<void> launchAndOpen(std::filesystem::path url, std::stop_token stop);
    // Awaits the open in flight for one caller, whose stop cancels it.
    QCoro::Task<void> awaitOpen(sk::TaskHandle<void> task, std::stop_token stop);
    void setPhaseIfCurrent(LoadPhase phase, std::int64_t attempt);
    SessionLoadFailure loadFailure(std::exception_ptr error, const std::filesystem::path& url) const;
    void setLoadedAudioTrackNames(std::vector<std::string> names);
    void setLoadedStereoPairs(std::vector<StereoTrackPair> pairs);

    Services services_;

    std::optional<ptk::SessionInfo> currentSession_;
    LoadPhase loadPhase_;
    std::int64_t loadAttempt_ = 0;
    std::optional<std::filesystem::path> lastAttemptedSessionURL_;
    std::vector<std::string> loadedAudioTrackNames_;
    std::optional<std::filesystem::path> loadedTracksSessionPath_;
    std::vector<StereoTrackPair> loadedStereoPairs_;
    sk::TaskHandle<void> watchTask_;
    sk::TaskHandle<void> safetyPollTask_;
    std::int64_t processMissStreak_ = 0;
    std::int64_t noSessionMissStreak_ = 0;
    std::uint64_t sessionReadTicket_ = 0;
    std::uint64_t publishedSessionReadTicket_ = 0;
    std::optional<OpenInFlight> openInFlight_;
};

} // namespace quenda
