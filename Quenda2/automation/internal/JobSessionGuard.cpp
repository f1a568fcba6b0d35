/*
 * Watches that a job keeps working on the session it began with, and carries the story when it
 * does not. arm fixes the expected session, either from a file handed over beforehand or by
 * reading the one open; check, confirmWrite and confirmRead then compare it with what Pro Tools
 * has open through verify, until disarm. With no expected session those looks return at once. A
 * mismatch or lost connection is thrown as a JobInterrupted, whose with-methods return enlarged
 * copies rather than changing the original.
 */
#include <Quenda2/automation/JobSessionGuard.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/model/SessionFileIdentity.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace quenda {

using sk::log::pub;

JobInterrupted::JobInterrupted(Cause cause, std::string message)
    : sk::UserFacingError(std::move(message))
    , cause_(cause)
{
}

JobInterrupted JobInterrupted::sessionChanged(std::string expected, std::optional<std::string> found)
{
    // The message copies both names before they are moved into the fields below, so this order
    // matters.
    JobInterrupted error(Cause::sessionChanged, "The session in Pro Tools changed from \u201C" + expected
                                                    + "\u201D to \u201C" + found.value_or("no session")
                                                    + "\u201D during the job.");
    error.expected_ = std::move(expected);
    error.found_ = std::move(found);
    return error;
}

JobInterrupted JobInterrupted::connectionLost(std::string detail, std::string expected)
{
    JobInterrupted error(Cause::connectionLost, "The connection to Pro Tools was lost during the job.");
    error.detail_ = std::move(detail);
    error.expected_ = std::move(expected);
    return error;
}

// Words the uncertain write as a warning line, for example "Rename may have been applied to
// “Mix”." The session named is the one found after a change, or the expected one after a lost
// connection; with no name known, the line ends after "applied". A line already present is not
// added twice.
JobInterrupted JobInterrupted::afterWrite(const std::string& write) const
{
    // Cut off from Pro Tools, the write may have reached the job's own session before its reply
    // was lost: it is not counted there, so it is named as a write that reached another is.
    std::string session;
    if (cause_ == Cause::sessionChanged) {
        session = found_.value_or("no session");
    } else {
        session = expected_;
    }
    const std::string line = session.empty() ? write + " may have been applied."
                                             : write + " may have been applied to \u201C" + session + "\u201D.";
    JobInterrupted copy = *this;
    if (std::find(copy.landedElsewhere_.begin(), copy.landedElsewhere_.end(), line) == copy.landedElsewhere_.end()) {
        copy.landedElsewhere_.push_back(line);
    }
    return copy;
}

JobInterrupted JobInterrupted::withNote(std::string note) const
{
    JobInterrupted copy = *this;
    copy.landedElsewhere_.push_back(std::move(note));
    return copy;
}

// Findings that could no longer be verified are kept, each with the reason appended, instead of
// being reported as established.
JobInterrupted JobInterrupted::withUnchecked(const std::vector<std::string>& findings) const
{
    const std::string why = cause_ == Cause::sessionChanged ? " (not checked: the session in Pro Tools changed)"
                                                            : " (not checked: the connection to Pro Tools was lost)";
    JobInterrupted copy = *this;
    for (const std::string& finding : findings) {
        copy.landedElsewhere_.push_back(finding + why);
    }
    return copy;
}

// The first partial outcome wins, so an outer handler cannot replace what an inner one attached.
// Lines gathered so far are copied into its warnings; a note added afterwards reaches
// landedElsewhere_ alone, so notes belong before this call.
JobInterrupted JobInterrupted::withPartial(AutomationOutcome partial) const
{
    JobInterrupted copy = *this;
    if (!copy.partial_) {
        partial.warnings.insert(partial.warnings.end(), landedElsewhere_.begin(), landedElsewhere_.end());
        copy.partial_ = std::move(partial);
    }
    return copy;
}

JobSessionGuard::JobSessionGuard(ptk::PTSLClient& ptsl, sk::Workspace& workspace) : ptsl_(ptsl), workspace_(workspace)
{
}

void JobSessionGuard::expectJobSession(std::optional<std::filesystem::path> sessionFile)
{
    jobSessionFile_ = std::move(sessionFile);
}

QCoro::Task<void> JobSessionGuard::arm(std::string job, std::stop_token stop)
{
    job_ = std::move(job);
    stop_ = std::move(stop);
    expected_.reset();
    // Taken out as it is read, so a file set for one job cannot be expected of the next; a later
    // arm without a new file reads the open session instead.
    std::optional<std::filesystem::path> jobSession = std::exchange(jobSessionFile_, std::nullopt);
    // Remembered because verify treats a missing process as a loss only if Pro Tools was seen
    // running here.
    proToolsWasRunning_ = !ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty();
    sk::throwIfCancelled(stop_);
    if (jobSession) {
        // The file the runner opened for the job: a session opened since is not the job's, even
        // when the job's first step has not begun yet.
        ptk::SessionInfo expected;
        expected.name = jobSession->stem().string();
        expected.path = std::move(*jobSession);
        // Set before verify, which reads expected_ and dereferences it without a test.
        expected_ = std::move(expected);
        co_await verify("the job's first step");
        co_return;
    }
    std::exception_ptr failure;
    try {
        auto reading = readOpenSession(ptsl_);
        // An empty result, from no open session or an error that is no connection loss, leaves the
        // guard unarmed and the job runs unchecked.
        expected_ = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // Tested before the failure, so a read broken by a stop ends as a cancellation and not as a
    // lost connection.
    sk::throwIfCancelled(stop_);
    if (isConnectionLoss(failure)) {
        throw JobInterrupted::connectionLost(sk::describe(failure));
    }
}

// The later looks become no-ops, and the empty token can never request a stop. Ask
// interruptionOfJob before this call if the error should name the session.
void JobSessionGuard::disarm()
{
    expected_.reset();
    stop_ = {};
}

// Meant for the moment before a step: a stop or a changed session throws, so the step does not
// begin. The second stop test catches a request that arrives as the look finishes.
QCoro::Task<void> JobSessionGuard::check(std::string_view step)
{
    if (!expected_) {
        co_return;
    }
    sk::throwIfCancelled(stop_);
    co_await verify(step);
    sk::throwIfCancelled(stop_);
}

QCoro::Task<void> JobSessionGuard::confirmWrite(std::string write)
{
    // A stopped job's calls are cancelled: a read now would fail as a lost connection and hide the
    // cancellation the job ends with.
    if (!expected_ || stop_.stop_requested()) {
        co_return;
    }
    // Only interruptions are held back to have the write added; a cancellation thrown by verify
    // passes straight through.
    std::optional<JobInterrupted> interrupted;
    try {
        co_await verify("the look after " + write);
    } catch (const JobInterrupted& cutOff) {
        interrupted = cutOff;
    }
    // Another session open, or Pro Tools out of reach: either way the write's effect is unknown.
    if (interrupted) {
        throw interrupted->afterWrite(write);
    }
}

// An interruption leaves as verify threw it, since a read changes nothing in the session that
// would need naming.
QCoro::Task<void> JobSessionGuard::confirmRead(std::string read)
{
    if (!expected_ || stop_.stop_requested()) {
        co_return;
    }
    co_await verify("the look after " + read);
}

QCoro::Task<void> JobSessionGuard::verify(std::string_view step)
{
    // Copies are taken before the first suspension: arm or disarm may change the members during
    // the await, and the step's view does not own its text.
    const ptk::SessionInfo expected = *expected_;
    const std::string job = job_;
    const std::string stepName(step);
    // Looking for the process first gives a plain answer without a client call when Pro Tools has
    // quit.
    if (proToolsWasRunning_ && ProToolsAppIdentity::runningBundleIdentifiers(workspace_).empty()) {
        automationLogger().error(pub(job), ": Pro Tools is no longer running before ", pub(stepName));
        throw JobInterrupted::connectionLost("Pro Tools is not running", expected.name);
    }
    std::optional<ptk::SessionInfo> found;
    std::exception_ptr failure;
    try {
        auto reading = readOpenSession(ptsl_);
        found = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A read cut short by the job's stop fails as a lost connection: the stop is what happened.
    sk::throwIfCancelled(stop_);
    if (failure) {
        automationLogger().error(pub(job), ": Pro Tools out of reach before ", pub(stepName), " \u2014 ",
                                 pub(sk::describe(failure)));
        throw JobInterrupted::connectionLost(sk::describe(failure), expected.name);
    }
    // An empty read counts as a change too: expecting "Mix" with nothing open throws
    // sessionChanged, whose message says "no session".
    if (isSameSession(found, expected)) {
        co_return;
    }
    std::optional<std::string> foundName;
    if (found) {
        foundName = found->name;
    }
    automationLogger().error(pub(job), ": session changed under the job before ", pub(stepName), " \u2014 expected '",
                             pub(expected.name), "', found '", pub(foundName.value_or("none")), "'");
    throw JobInterrupted::sessionChanged(expected.name, foundName);
}

// Throws only for a lost connection. Other errors and a missing session both come back as nullopt,
// which arm takes as nothing to guard and verify as a different session.
QCoro::Task<std::optional<ptk::SessionInfo>> JobSessionGuard::readOpenSession(ptk::PTSLClient& ptsl)
{
    std::exception_ptr failure;
    std::optional<ptk::SessionInfo> open;
    try {
        // Pro Tools' own client reads the file alone; any other reads the description.
        if (auto* production = dynamic_cast<ptk::GRPCPTSLClient*>(&ptsl)) {
            auto reading = production->sessionPath();
            if (std::optional<std::filesystem::path> path = co_await std::move(reading)) {
                open = ptk::SessionInfo{};
                open->path = std::move(*path);
            }
        } else {
            auto reading = ptsl.sessionInfo();
            open = co_await std::move(reading);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (isConnectionLoss(failure)) {
        std::rethrow_exception(failure);
    }
    if (failure || !open) {
        co_return std::nullopt;
    }
    // The name is the file's, not a second read: a switch between two reads would pair one
    // session's name with another's file.
    if (open->path) {
        // The stem drops the folder and the last extension: "/Songs/Mix.ptx" gives "Mix", the same
        // way arm names an expected file.
        open->name = open->path->stem().string();
    }
    co_return open;
}

// {"Kick", "Snare"} gives “Kick”, “Snare”; an empty list gives an empty string.
std::string JobSessionGuard::quotedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "\u201C" : ", \u201C") + name + "\u201D";
    }
    return text;
}

bool JobSessionGuard::isSameSession(const std::optional<ptk::SessionInfo>& found, const ptk::SessionInfo& expected)
{
    if (!found) {
        return false;
    }
    // Files decide whenever both sides have one, so two sessions called "Mix" in different folders
    // are told apart. Names are compared only when a path is missing on either side.
    if (found->path && expected.path) {
        return isSameSessionFile(*found->path, *expected.path);
    }
    return found->name == expected.name;
}

// Only these three PTSL cases count as a loss; a null pointer, another PTSL error or a foreign
// exception gives false.
bool JobSessionGuard::isConnectionLoss(const std::exception_ptr& error)
{
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ptk::PTSLError& failure) {
        return failure.kind() == ptk::PTSLError::Case::connectionFailed
               || failure.kind() == ptk::PTSLError::Case::timeout
               || failure.kind() == ptk::PTSLError::Case::notConnected;
    } catch (...) {
        return false;
    }
}

// An existing JobInterrupted is returned with its notes and partial outcome intact, and a raw
// connection loss is turned into one without a session name. Nullopt means the error is an
// ordinary failure.
std::optional<JobInterrupted> JobSessionGuard::interruptionOf(const std::exception_ptr& error)
{
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const JobInterrupted& interrupted) {
        return interrupted;
    } catch (...) {
    }
    if (isConnectionLoss(error)) {
        return JobInterrupted::connectionLost(sk::describe(error));
    }
    return std::nullopt;
}

// While armed, a raw connection loss also gets the expected session's name, which afterWrite needs
// to say where a write may have gone. Everything else falls through to interruptionOf.
std::optional<JobInterrupted> JobSessionGuard::interruptionOfJob(const std::exception_ptr& error) const
{
    if (expected_ && error) {
        try {
            std::rethrow_exception(error);
        } catch (const JobInterrupted&) {
        } catch (...) {
            if (isConnectionLoss(error)) {
                return JobInterrupted::connectionLost(sk::describe(error), expected_->name);
            }
        }
    }
    return interruptionOf(error);
}

} // namespace quenda
