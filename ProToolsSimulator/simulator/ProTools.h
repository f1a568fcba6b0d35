#pragma once

#include <ProToolsSimulator/commands/Context.h>
#include <ProToolsSimulator/commands/SessionLifecycle.h>
#include <ProToolsSimulator/host/FaultSwitches.h>
#include <ProToolsSimulator/host/HostPersonality.h>
#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/ptsl/PTSLServer.h>

#include <SystemKit/time/Clock.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

class BounceRunner;

struct ProToolsOptions {
    HostVersion host{2025, 10, 0};
    std::filesystem::path templatesFolder;   // session templates as "<group>/<name>.ptxt"
    std::string volumeName = "Macintosh HD"; // the volume that colon-form file locations begin with
};

// The simulated Pro Tools: a session model behind its own PTSL server. It answers every command
// as the configured release does (its version in every reply header, its spellings, its command
// set), keeps the connections that RegisterConnection issued, pushes session events to the
// PollEvents streams that subscribed, and obeys the fault switches. Commands run one at a time.
class ProTools {
public:
    explicit ProTools(ProToolsOptions options = {});
    ~ProTools();
    ProTools(const ProTools&) = delete;
    ProTools& operator=(const ProTools&) = delete;

    PTSLServer& server() { return *server_; }
    const HostPersonality& host() const { return host_; }
    FaultSwitches& faults() { return faults_; }

    // What Pro Tools holds now, copied under its lock.
    std::optional<Session> session() const;
    std::size_t connectionCount() const;
    std::size_t eventStreamCount() const;
    // True once `count` PollEvents streams are open and registered for events.
    bool waitForEventStreams(std::size_t count, std::chrono::milliseconds timeout = defaultWaitTimeout) const;

    // What a user does in Pro Tools' own windows. Subscribers receive the session events.
    // openSession and createSession throw CommandError as the commands would refuse.
    void openSession(const std::filesystem::path& sessionFile);
    void createSession(const NewSession& wanted);
    void closeSession(bool save);
    // File ▸ Save: writes the open session to its file and returns that file; nullopt when no
    // session is open. Throws SessionFileError when it cannot be written: the file on disk, if
    // any, stays as it was.
    std::optional<std::filesystem::path> saveOpenSession();
    // Changes the open session directly (markers, clips, states no command sets); false without one.
    bool editSession(const std::function<void(Session&)>& edit);

    // The user interface's side of the one state model. Observers are called after every PTSL
    // command and every change made here, on the thread that made it, with no lock held; they
    // read what they need through inspect(). Removing one waits for no call in progress.
    using StateObserver = std::function<void()>;
    std::size_t addStateObserver(StateObserver observer);
    void removeStateObserver(std::size_t token);
    // Reads the state under the lock; `read` must not call back into ProTools.
    void inspect(const std::function<void(const ProToolsState&)>& read) const;
    // A command given in Pro Tools' own windows: runs under the lock as a PTSL command does, and
    // its session events are published to the subscribed streams in the same way.
    void runUserCommand(const std::function<std::vector<SessionEvent>(ProToolsState&)>& command);

    // As after a restart of Pro Tools: every connection and subscription is forgotten, and open
    // event streams end with UNAVAILABLE. Commands that carry an old connection id are refused.
    void forgetConnections();

    // How a session that is opened or created (by PTSL, by the user, or as the document Pro Tools
    // was launched with) finishes loading. Until it has, Pro Tools has no session: session
    // queries answer that none is open and its opened or created event is not sent yet.
    //  - immediate (the default): at once;
    //  - held: only when finishLoading() is called;
    //  - delayed: once `delay` has passed on `clock` since the open, noticed at the first PTSL
    //    command or user action after that (nothing happens while nobody looks).
    // A second open while one loads replaces it. Changing the mode leaves a load under way as it is.
    void loadAtOnce();
    void holdLoading();
    void loadAfter(const sk::Clock& clock, std::chrono::nanoseconds delay);
    // The session file being loaded; none when nothing loads.
    std::optional<std::filesystem::path> loadingSessionFile() const;
    // Ends the load under way now, whatever the mode: the session is open and its event sent.
    // False when nothing was loading.
    bool finishLoading();

    // --- Timed work ---
    // The clock whose wall time stamps the files Pro Tools writes: the system's unless set. It
    // must outlive ProTools.
    void setClock(const sk::Clock& clock);
    const sk::Clock& clock() const;
    // How Pro Tools' own timed work (a render taking its time) waits: the scheduler runs `work`
    // once `delay` has passed on its clock, on any thread, with no lock of Pro Tools held. Without
    // one, timed work happens at once, on the thread that asks for it.
    using Scheduler = std::function<void(std::chrono::nanoseconds delay, std::function<void()> work)>;
    void setScheduler(Scheduler scheduler);
    void runAfter(std::chrono::nanoseconds delay, std::function<void()> work);
    // While the transport rolls, the playhead moves on every 50 ms of the clock (the Main Counter
    // shows it, and playback ends at the selection's end). Only with a scheduler.
    void followPlayback();
    // Bounces, whichever way they are asked for (ExportMix or the Bounce Mix dialog).
    BounceRunner& bounces();
    // What Pro Tools quitting on its own (a crash in the middle of a bounce) does to the program
    // around it: its windows go, its listener closes. Nothing without a handler.
    void setQuitHandler(std::function<void()> quit);
    void quitOnItsOwn();

    // Replies held by FaultSwitches::setHoldReplies, in arrival order.
    std::size_t heldReplyCount() const;
    bool waitForHeldReplies(std::size_t count, std::chrono::milliseconds timeout = defaultWaitTimeout) const;
    // Runs the held commands in arrival order and sends their replies; returns how many.
    std::size_t releaseHeldReplies();

private:
    struct Held {
        CallRecord call;
        std::shared_ptr<PendingReply> pending;
    };

    void serveUnary(const CallRecord& call, const std::shared_ptr<PendingReply>& pending);
    // Answers a unary call that is not held: ExportMix once its render ends, the others at once.
    void dispatch(const CallRecord& call, const std::shared_ptr<PendingReply>& pending);
    void serveExportMix(const CallRecord& call, const std::shared_ptr<PendingReply>& pending);
    void servePollEvents(const CallRecord& call, const std::shared_ptr<StreamController>& stream);
    // `handler`, when given, runs in place of the command's own.
    Reply answer(const CallRecord& call, const CommandHandler* handler = nullptr);
    Reply answerInState(const CallRecord& call, const CommandHandler* handler); // takes mutex_
    // The refusals that come before a command runs; nullopt when it may run.
    std::optional<Reply> refusalBeforeRunning(const CallRecord& call) const;
    std::optional<Reply> refusalInState(const CallRecord& call) const; // under mutex_
    // Pushes the events to the subscribed streams; under mutex_, so streams see them in order.
    void publishLocked(const std::vector<SessionEvent>& events);
    // Moves a session that the events say was just opened or created into the pending load,
    // with its event, unless loads finish at once. Under mutex_.
    void deferLoadLocked(std::vector<SessionEvent>& events);
    // Finishes a delayed load whose time has come; true when it did. Under mutex_.
    bool settleLoadLocked();
    void finishLoadLocked();
    // Tells the observers the state may have changed; never under mutex_.
    void notifyObservers() const;

    const ProToolsOptions options_;
    const HostPersonality host_;
    FaultSwitches faults_;
    const CommandHandlers handlers_;

    mutable std::mutex mutex_;
    mutable std::condition_variable streamsChanged_;
    ProToolsState state_;

    enum class LoadingMode { immediate, held, delayed };
    struct PendingLoad {
        Session session;
        SessionEvent event;
        std::optional<sk::MonotonicInstant> finishesAt;
    };
    LoadingMode loadingMode_ = LoadingMode::immediate;
    const sk::Clock* loadingClock_ = nullptr;
    std::chrono::nanoseconds loadingDelay_{0};
    std::optional<PendingLoad> loading_;

    mutable std::mutex observersMutex_;
    std::map<std::size_t, std::shared_ptr<const StateObserver>> observers_;
    std::size_t nextObserver_ = 1;

    mutable std::mutex timingMutex_;
    const sk::Clock* clock_ = &sk::systemClock();
    Scheduler scheduler_;
    bool playbackTicking_ = false; // a playback step is scheduled (timingMutex_)
    std::function<void()> quitHandler_;
    std::unique_ptr<BounceRunner> bounces_;

    mutable std::mutex heldMutex_;
    mutable std::condition_variable heldChanged_;
    std::vector<Held> held_;

    // Last, so that it stops (and no gRPC thread runs a command) before the rest goes.
    std::unique_ptr<PTSLServer> server_;
};

} // namespace ptsim
