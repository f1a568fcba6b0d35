#pragma once

// An import or organise writes into the session open in Pro Tools. Should the user open another
// session meanwhile, or Pro Tools stop answering, every further rename, colour or import would
// land in the wrong place or fail one by one into warnings: the guard reads which session is open
// right before each write, and again right after it, and ends the job there instead. A switch
// can still land between the read before and the write: the read after catches it, and the job
// says which write may have gone into the other session. Cut off from Pro Tools instead, the job
// says which write may have gone into its own session uncounted. A read whose answer the job
// states about its session is looked after the same way, so that it never states another's.

#include <Quenda2/model/AutomationOutcome.h>
#include <Quenda2/automation/routing/RouteResolution.h>
#include <Quenda2/model/ExportProgress.h>

#include <VeltoProToolsKit/model/SessionInfo.h>

#include <SystemKit/errors/UserFacingError.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ptk {
class PTSLClient;
}

namespace sk {
class Workspace;
}

namespace quenda {

// The error a job ends with when it was cut off from its session: another session (or none) is
// open in Pro Tools, or Pro Tools can no longer be reached. It carries what the job had already
// done in its own session, once the job has added it.
class JobInterrupted : public sk::UserFacingError {
public:
    enum class Cause { sessionChanged, connectionLost };

    // `found`: the session open now; none when no session is open.
    static JobInterrupted sessionChanged(std::string expected, std::optional<std::string> found);
    // `detail`: the failure that showed it, for the log. `expected`: the job's session, when known.
    static JobInterrupted connectionLost(std::string detail, std::string expected = {});

    Cause cause() const { return cause_; }
    const std::string& expected() const { return expected_; }
    const std::optional<std::string>& found() const { return found_; }
    const std::string& detail() const { return detail_; }
    const std::optional<AutomationOutcome>& partial() const { return partial_; }
    // What may have been written and is not counted, as the outcome says it: into the session
    // found ("The rename of “Audio 1” to “Kick” may have been applied to “Other Song”."), or,
    // with Pro Tools out of reach, into the job's own; then what a write left half done
    // ("“Old Take”’s clip was cut to the clipboard and not restored"). Empty when nothing may have.
    const std::vector<std::string>& landedElsewhere() const { return landedElsewhere_; }

    // The same interruption after `write` ("The rename of “Audio 1” to “Kick”") may have gone
    // into the session found, or with the connection lost into the job's session, uncounted. A
    // write already named stays named.
    JobInterrupted afterWrite(const std::string& write) const;
    // The same interruption with `note` among what the outcome says, as it stands.
    JobInterrupted withNote(std::string note) const;
    // The same interruption with findings read as the job was cut off ("Colour — Kick") said as
    // unchecked, and why: their reads may have reached another session, or failed with the
    // connection, so they say nothing about the job's session.
    JobInterrupted withUnchecked(const std::vector<std::string>& findings) const;
    // The same interruption with what the job had done, and what may have landed elsewhere among
    // its warnings; a partial already there is kept.
    JobInterrupted withPartial(AutomationOutcome partial) const;

private:
    JobInterrupted(Cause cause, std::string message);

    Cause cause_;
    std::string expected_;
    std::optional<std::string> found_;
    std::string detail_;
    std::optional<AutomationOutcome> partial_;
    std::vector<std::string> landedElsewhere_;
};

// An export that found another session open right after one of its writes: the write may have
// landed there, and the outcome says so.
class ExportSessionChangedAfterWrite : public SessionChangedDuringExport {
public:
    // `write`: "Soloing “Kick”".
    ExportSessionChangedAfterWrite(std::string expected, std::optional<std::string> found, const std::string& write)
        : SessionChangedDuringExport(expected, found)
        , landedElsewhere_(write + " may have been applied to \u201C" + found.value_or("no session") + "\u201D.")
    {
    }
    const std::string& landedElsewhere() const { return landedElsewhere_; }

private:
    std::string landedElsewhere_;
};

// An export cut off from its session once its prints were made, while it put the session's solos
// and mutes back: what it made, with what was left undone and what may have landed in the session
// found among its warnings.
class ExportSessionChangedWithOutcome : public SessionChangedDuringExport {
public:
    ExportSessionChangedWithOutcome(const SessionChangedDuringExport& changed, ExportOutcome outcome)
        : SessionChangedDuringExport(changed), outcome_(std::move(outcome))
    {
    }
    const ExportOutcome& outcome() const { return outcome_; }

private:
    ExportOutcome outcome_;
};

class JobSessionGuard {
public:
    JobSessionGuard(ptk::PTSLClient& ptsl, sk::Workspace& workspace);

    // The session file the next job is for, as its runner confirmed it open: the next arm holds
    // to that file, whatever is open by then. Without one, arm holds to the session open then.
    void expectJobSession(std::optional<std::filesystem::path> sessionFile);
    // Holds to the job's session for `job` ("importAudio", "organize") until disarm, and checks
    // that it is the one open (JobInterrupted sessionChanged before any write when it is not).
    // With no session readable and none expected, the guard stays disarmed and the job meets the
    // fault on its own; with Pro Tools out of reach it throws JobInterrupted connectionLost.
    QCoro::Task<void> arm(std::string job, std::stop_token stop);
    void disarm();
    bool isArmed() const { return expected_.has_value(); }
    // Whether the stop of the job the guard is armed for was requested.
    bool stopRequested() const { return stop_.stop_requested(); }
    // The session the guard holds to; none while disarmed.
    const std::optional<ptk::SessionInfo>& session() const { return expected_; }

    // Right before `step` writes (nothing else may come between): throws JobInterrupted when the
    // open session is no longer the job's or Pro Tools cannot be reached (at once when it no
    // longer runs: a call would first wait for a connection), a cancellation when the job's stop
    // was requested. Does nothing while disarmed.
    QCoro::Task<void> check(std::string_view step);
    // Right after `write` ("The rename of “Audio 1” to “Kick”"), whether it succeeded or not:
    // when another session is open now, throws JobInterrupted saying the write may have landed
    // there. Does nothing once the job's stop was requested: its calls are cancelled then.
    QCoro::Task<void> confirmWrite(std::string write);
    // Right after a read whose answer the job states about its session ("Old Take (not found)"):
    // throws JobInterrupted when the session open now is no longer the job's or Pro Tools cannot
    // be reached, so that no answer of another session's becomes a finding about the job's. Does
    // nothing while disarmed or once the job's stop was requested.
    QCoro::Task<void> confirmRead(std::string read);

    // The session open now, read as one identity: its file, and its name from the file. None when
    // none is open or it cannot be read for a reason other than Pro Tools being out of reach,
    // whose failure it throws: that says nothing about the session.
    static QCoro::Task<std::optional<ptk::SessionInfo>> readOpenSession(ptk::PTSLClient& ptsl);
    // "“Kick”, “Snare”": names as a write's description gives them.
    static std::string quotedNames(const std::vector<std::string>& names);
    // Whether the open session is the expected one: the same file when both have a path, else the
    // same name.
    static bool isSameSession(const std::optional<ptk::SessionInfo>& found, const ptk::SessionInfo& expected);
    // Whether a failure means Pro Tools can no longer be reached (rather than refusing a command).
    static bool isConnectionLoss(const std::exception_ptr& error);
    // An interruption, or a failure that means Pro Tools is out of reach, as the JobInterrupted a
    // job leaves with; none for any other failure.
    static std::optional<JobInterrupted> interruptionOf(const std::exception_ptr& error);
    // The same, a lost connection naming the session the guard holds to, so that what may have
    // been applied is said of it.
    std::optional<JobInterrupted> interruptionOfJob(const std::exception_ptr& error) const;

private:
    // Reads the open session; throws JobInterrupted when it is not the job's or cannot be read.
    QCoro::Task<void> verify(std::string_view step);

    ptk::PTSLClient& ptsl_;
    sk::Workspace& workspace_;
    std::optional<std::filesystem::path> jobSessionFile_;
    std::string job_;
    std::stop_token stop_;
    std::optional<ptk::SessionInfo> expected_;
    bool proToolsWasRunning_ = false; // as the workspace saw it when the guard was armed
};

// Disarms the guard whichever way the job's body ends.
class JobSessionGuardScope {
public:
    explicit JobSessionGuardScope(JobSessionGuard& guard) : guard_(guard) {}
    ~JobSessionGuardScope() { guard_.disarm(); }
    JobSessionGuardScope(const JobSessionGuardScope&) = delete;
    JobSessionGuardScope& operator=(const JobSessionGuardScope&) = delete;

private:
    JobSessionGuard& guard_;
};

} // namespace quenda
