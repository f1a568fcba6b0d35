#pragma once

// An import or organise writes into the session open in Pro Tools. Should the user open another
// session meanwhile, or Pro Tools stop answering, every further rename, colour or import would
// land in the wrong place or fail one by one into warnings: the guard reads the open session at
// the points where the job is about to write, and ends the job there instead.

#include <Quenda2/model/AutomationOutcome.h>

#include <VeltoProToolsKit/model/SessionInfo.h>

#include <SystemKit/errors/UserFacingError.h>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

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
    // `detail`: the failure that showed it, for the log.
    static JobInterrupted connectionLost(std::string detail);

    Cause cause() const { return cause_; }
    const std::string& expected() const { return expected_; }
    const std::optional<std::string>& found() const { return found_; }
    const std::string& detail() const { return detail_; }
    const std::optional<AutomationOutcome>& partial() const { return partial_; }

    // The same interruption with what the job had done; a partial already there is kept.
    JobInterrupted withPartial(AutomationOutcome partial) const;

private:
    JobInterrupted(Cause cause, std::string message);

    Cause cause_;
    std::string expected_;
    std::optional<std::string> found_;
    std::string detail_;
    std::optional<AutomationOutcome> partial_;
};

class JobSessionGuard {
public:
    JobSessionGuard(ptk::PTSLClient& ptsl, sk::Workspace& workspace);

    // Holds to the session open now for `job` ("importAudio", "organize") until disarm. With no
    // session readable, the guard stays disarmed and the job meets the fault on its own; with
    // Pro Tools out of reach it throws JobInterrupted connectionLost.
    QCoro::Task<void> arm(std::string job, std::stop_token stop);
    void disarm();
    bool isArmed() const { return expected_.has_value(); }

    // Before `step` writes: throws JobInterrupted when the open session is no longer the job's
    // or Pro Tools cannot be reached (at once when it no longer runs: a call would first wait for a
    // connection), a cancellation when the job's stop was requested. Does nothing while disarmed.
    QCoro::Task<void> check(std::string_view step);

    // The session open now; none when none is open or it cannot be read for a reason other than
    // Pro Tools being out of reach, whose failure it throws: that says nothing about the session.
    static QCoro::Task<std::optional<ptk::SessionInfo>> readOpenSession(ptk::PTSLClient& ptsl);
    // Whether the open session is the expected one: the same file when both have a path, else the
    // same name.
    static bool isSameSession(const std::optional<ptk::SessionInfo>& found, const ptk::SessionInfo& expected);
    // Whether a failure means Pro Tools can no longer be reached (rather than refusing a command).
    static bool isConnectionLoss(const std::exception_ptr& error);
    // An interruption, or a failure that means Pro Tools is out of reach, as the JobInterrupted a
    // job leaves with; none for any other failure.
    static std::optional<JobInterrupted> interruptionOf(const std::exception_ptr& error);

private:
    ptk::PTSLClient& ptsl_;
    sk::Workspace& workspace_;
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
