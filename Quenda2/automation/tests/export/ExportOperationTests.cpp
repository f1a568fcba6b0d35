// The export operation around its routine: registration, the solos cleared before the prints and
// put back after them (only into the session they were cleared in), and the errors the job sees.

#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/export/ProToolsExport.h>
#include <Quenda2/automation/tests/ImportRunSupport.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace quenda {
namespace {

using namespace test;
using Strings = std::vector<std::string>;
using State = ptk::TrackIsolationState;

// The flags come in the order soloed, muted, solo-safe, and the last two default to off. So
// track("B", false, true) is a muted track without a solo, and track("Safe", true, false, true) is
// a soloed, solo-safe one.
State track(const std::string& name, bool soloed, bool muted = false, bool soloSafe = false)
{
    return State{name, soloed, muted, soloSafe};
}

// The automation of AutomationObject with the routine scripted: it records "routine" among the
// PTSL calls, runs `duringRoutine` (the prints changing the session), then throws `routineError`
// or returns `routineOutcome`.
struct OperationWorld : AutomationObject {
    // Runs in the middle of the routine, after the first snapshot was taken and the solos cleared.
    // What a test changes here is therefore seen by the restore but not by the clearing. Left
    // empty, it is skipped.
    std::function<void()> duringRoutine;
    // Kept as an exception_ptr so that a test can have any type thrown with its real type intact.
    // Null means the routine returns its outcome.
    std::exception_ptr routineError;
    // The default already carries a warning, so a test comparing outcomes notices if the operation
    // drops the routine's own warnings or puts its additions in front of them.
    ExportOutcome routineOutcome = [] {
        ExportOutcome outcome;
        outcome.requestedBounces = 2;
        outcome.warnings = {"Drums (WAV 48k/24b): clipped"};
        return outcome;
    }();
    // Filled by the routine alone, so it stays empty until the routine has been called.
    std::optional<ExportData> routineData;
    // exportToEnd passes its token to the export, and a hook can request the stop at an exact
    // point of the run.
    std::stop_source stopSource;

    OperationWorld()
    {
        // The lambda captures the address of this world, so a copied or moved world would still
        // have its routine write into the first one. Each test builds its world in place.
        automation.exporting().setExportRoutine(
            [this](ExportData data, ExportProgressHandler progress, std::stop_token stop) {
                return routine(this, std::move(data), std::move(progress), stop);
            });
    }

    // A static coroutine that gets the world as a parameter: parameters are copied into the
    // coroutine frame, so nothing it uses depends on the lambda that started it still being alive.
    static QCoro::Task<ExportOutcome> routine(OperationWorld* world, ExportData data, ExportProgressHandler progress,
                                              std::stop_token stop)
    {
        // Recorded before anything can throw, so the call list shows where the routine began even
        // when it ends in an error.
        world->ptsl.calls.emplace_back("routine");
        world->routineData = data;
        if (progress) {
            progress(ExportProgress{.totalBounces = 2, .completedBounces = 1, .currentPrintName = "Drums"});
        }
        // The hook comes before the stop check below, so a stop requested inside it ends this same
        // run of the routine.
        if (world->duringRoutine) {
            world->duringRoutine();
        }
        // Checked ahead of routineError: with both set, the cancellation is what leaves.
        sk::throwIfCancelled(stop);
        if (world->routineError) {
            std::rethrow_exception(world->routineError);
        }
        // Returns a copy, so the world's outcome stays whole for the test to compare with
        // afterwards.
        ExportOutcome outcome = world->routineOutcome;
        co_return outcome;
    }

    // Drives the whole operation and hands back what it ended with, a value or an error, instead
    // of letting the exception reach the test body.
    Ended<ExportOutcome> exportToEnd(ExportData data = {}, ExportProgressHandler progress = {})
    {
        return runToEnd(*this, automation.exportAudio(std::move(data), std::move(progress), stopSource.get_token()));
    }
};

// What left the operation, in a few words.
std::string kindOf(const std::exception_ptr& error)
{
    // Turns the exception into text by rethrowing it and matching its type, so a table can hold
    // the expected ending as a plain string. An ExportSessionChangedWithOutcome comes out under
    // the SessionChangedDuringExport name too; toldOf is what tells the two apart.
    if (!error) {
        return "nothing";
    }
    try {
        std::rethrow_exception(error);
    } catch (const sk::CancellationError&) {
        return "CancellationError";
    } catch (const SessionChangedDuringExport& changed) {
        // The session found is optional, and "none" stands in when there was no other session to
        // name.
        return "SessionChangedDuringExport " + changed.expected() + " -> " + changed.found().value_or("none");
    } catch (const CoreError& failure) {
        return "CoreError " + failure.description();
    } catch (...) {
        // An unexpected type becomes readable text in the failed comparison instead of an
        // exception escaping from the helper.
        return "other " + textOf(error);
    }
}

TEST(ExportOperation, AFailedRegistrationEndsTheJobBeforeAnythingReachesTheSession)
{
    OperationWorld world;
    // A soloed track is there to be cleared, so the absence of a solo command below is due to the
    // failed registration and not to an empty list.
    world.ptsl.isolationSnapshotResult = {track("A", true)};
    world.ptsl.fail("connect", ptk::PTSLError::timeout("no answer"));

    const Ended<ExportOutcome> ended = world.exportToEnd();

    expectCoreError(ended.error, CoreError::automationFailed("PTSL connect failed: timeout(\"no answer\")"));
    // The registration was attempted and is recorded even though it failed.
    EXPECT_EQ(world.ptsl.registrations, Strings{"Velto! / Quenda"});
    EXPECT_EQ(world.ptsl.calls, Strings{"connect"}); // no snapshot, no solo command, no routine, no end
    EXPECT_EQ(world.automationLines(), Strings{});
}

// One export with the session's state before and after the prints. The restore compares the two
// and sends just the differences: in the first case A went from off to on, so it is switched off,
// while B was muted both times and appears in no command.
struct ClearingCase {
    const char* label;
    std::vector<State> before;      // the session as the export finds it
    std::vector<State> afterPrints; // as the routine leaves it
    // The complete list in order. Each solo command stands between two sessionInfo reads: the one
    // before it decides whether it may be sent, the one after it shows whether the session changed
    // meanwhile.
    Strings calls;
    // The clearing line appears when there was a solo to clear; the restore line names the tracks
    // switched each way, with [] for none.
    Strings lines;
};

// clang-format off
const ClearingCase clearingCases[] = {
    {"nothing soloed: no command, no line; the restore still undoes what the prints left",
     {track("A", false), track("B", false, true)},
     {track("A", true), track("B", false, true)},
     {"connect", "sessionInfo", "isolationSnapshot", "routine", "sessionInfo", "isolationSnapshot", "sessionInfo",
      "setTrackSoloState off A", "sessionInfo", "disconnect"},
     {"export: restored solo/mute \u2014 solo on [] off [A], mute on [] off []"}},
    {"three solos go off in one command and come back afterwards",
     {track("A", true), track("B", true), track("C", true), track("D", false)},
     {track("A", false), track("B", false), track("C", false), track("D", false)},
     {"connect", "sessionInfo", "isolationSnapshot",
      "sessionInfo", "setTrackSoloState off A | B | C", "sessionInfo", "routine", "sessionInfo",
      "isolationSnapshot", "sessionInfo", "setTrackSoloState on A | B | C", "sessionInfo", "disconnect"},
     {"export: cleared 3 solo(s) before printing [A | B | C] \u2014 restored afterwards",
      "export: restored solo/mute \u2014 solo on [A | B | C] off [], mute on [] off []"}},
    {"a solo-safe solo goes off like any other; a soloed and muted track keeps its mute",
     {track("Safe", true, false, true), track("Both", true, true)},
     {track("Safe", false, false, true), track("Both", false, true)},
     {"connect", "sessionInfo", "isolationSnapshot",
      "sessionInfo", "setTrackSoloState off Safe | Both", "sessionInfo", "routine", "sessionInfo",
      "isolationSnapshot", "sessionInfo", "setTrackSoloState on Safe | Both", "sessionInfo", "disconnect"},
     {"export: cleared 2 solo(s) before printing [Safe | Both] \u2014 restored afterwards",
      "export: restored solo/mute \u2014 solo on [Safe | Both] off [], mute on [] off []"}},
};
// clang-format on

TEST(ExportOperation, ClearsTheSolosInOneCommandAndPutsTheSessionBack)
{
    for (const ClearingCase& c : clearingCases) {
        SCOPED_TRACE(c.label);
        // A new world for each case, since the calls and log lines pile up in it and are compared
        // as whole lists.
        OperationWorld world;
        world.ptsl.isolationSnapshotResult = c.before;
        // Swapped in from within the routine, so the snapshot taken before the prints reads the
        // first state and the one taken after them reads the second.
        world.duringRoutine = [&world, &c] { world.ptsl.isolationSnapshotResult = c.afterPrints; };

        const Ended<ExportOutcome> ended = world.exportToEnd();

        // A failed ASSERT leaves the whole test, so the cases after it do not run; the trace label
        // tells which one stopped it.
        ASSERT_FALSE(ended.error) << textOf(ended.error);
        EXPECT_EQ(ended.value, world.routineOutcome); // returned unchanged
        EXPECT_EQ(world.ptsl.registrations, Strings{"Velto! / Quenda"});
        EXPECT_EQ(world.ptsl.calls, c.calls);
        EXPECT_EQ(world.automationLines(), c.lines);
    }
}

TEST(ExportOperation, HandsTheDataAndTheProgressToTheRoutineUnchanged)
{
    OperationWorld world;
    ExportData data;
    data.baseFileName = "Song";
    // Two fields with values of their own, so that a default-built ExportData reaching the routine
    // would not compare equal.
    data.fileSuffixes = "_v2";
    std::vector<std::string> reported;

    const Ended<ExportOutcome> ended =
        world.exportToEnd(data, [&](const ExportProgress& progress) { reported.push_back(progress.currentPrintName); });

    ASSERT_FALSE(ended.error) << textOf(ended.error);
    // An empty optional equals no value, so this also proves that the routine ran.
    EXPECT_EQ(world.routineData, data);
    EXPECT_EQ(reported, Strings{"Drums"});
}

// An export where one of the two reads before the prints fails. The job must still complete, with
// no command that changes a track.
struct UnreadCase {
    const char* label;
    // Name of the PTSL call scripted to fail. When it is sessionInfo, the snapshot is not even
    // asked for; when it is isolationSnapshot, the session was read but there is no state to go
    // back to.
    const char* failing;
    Strings calls;
    Strings lines;
};

const UnreadCase unreadCases[] = {
    {"the session cannot be read: nothing is cleared or restored",
     "sessionInfo",
     {"connect", "sessionInfo", "routine", "disconnect"},
     {}},
    {"the solo and mute state cannot be read: printed as it is, nothing restored",
     "isolationSnapshot",
     {"connect", "sessionInfo", "isolationSnapshot", "routine", "disconnect"},
     {"export: couldn't read the session's solo/mute \u2014 printing with them as they are: "
      "commandFailed(\"Track list unavailable\")"}},
};

TEST(ExportOperation, WithoutASnapshotNoSoloOrMuteIsEverChanged)
{
    for (const UnreadCase& c : unreadCases) {
        SCOPED_TRACE(c.label);
        OperationWorld world;
        // A is soloed, so a missing solo command comes from the failed read and not from there
        // being nothing to clear.
        world.ptsl.isolationSnapshotResult = {track("A", true)};
        world.ptsl.fail(c.failing, ptk::PTSLError::commandFailed("Track list unavailable"));

        const Ended<ExportOutcome> ended = world.exportToEnd();

        ASSERT_FALSE(ended.error) << textOf(ended.error);
        // Equal to the routine's outcome, so the failed read adds no warning to it; at most it
        // leaves a log line.
        EXPECT_EQ(ended.value, world.routineOutcome);
        EXPECT_EQ(world.ptsl.calls, c.calls);
        EXPECT_EQ(world.automationLines(), c.lines);
    }
}

TEST(ExportOperation, ASoloCommandRefusedIsLoggedAndTheRestoreStillRuns)
{
    OperationWorld world;
    world.ptsl.isolationSnapshotResult = {track("A", true), track("B", true)};
    // Refuses the clearing command. The failure stays in force until the routine lifts it.
    world.ptsl.fail("setTrackSoloState", ptk::PTSLError::commandFailed("Track is frozen"));
    world.duringRoutine = [&world] {
        // Lifted before the restore, whose own solo command has to go through.
        world.ptsl.succeed("setTrackSoloState");
        world.ptsl.isolationSnapshotResult = {track("A", true), track("B", false)}; // a print took B off
    };

    const Ended<ExportOutcome> ended = world.exportToEnd();

    ASSERT_FALSE(ended.error) << textOf(ended.error);
    EXPECT_EQ(ended.value, world.routineOutcome);
    // The restore works from the state it reads, not from what the clearing had meant to do: A was
    // still on and is left alone, B had gone off and is the one track switched back.
    EXPECT_EQ(world.ptsl.calls,
              (Strings{"connect", "sessionInfo", "isolationSnapshot", "sessionInfo", "setTrackSoloState off A | B",
                       "sessionInfo", "routine", "sessionInfo", "isolationSnapshot", "sessionInfo",
                       "setTrackSoloState on B", "sessionInfo", "disconnect"}));
    EXPECT_EQ(world.automationLines(),
              (Strings{"export: couldn't clear the session's solos [A | B] \u2014 printing with them on: "
                       "commandFailed(\"Track is frozen\")",
                       "export: restored solo/mute \u2014 solo on [B] off [], mute on [] off []"}));
}

// An error thrown by the routine and the form in which the job gets it.
struct OperationErrorCase {
    const char* label;
    std::exception_ptr thrown;
    // In the words of kindOf.
    std::string leaving;
    // Whether the solos go back before the error leaves. A changed session is the one case where
    // they must not, because the commands would land in the other session.
    bool restored;
};

TEST(ExportOperation, TheRoutinesErrorsReachTheJobAfterTheRestoreAndTheEnd)
{
    // Three kinds pass through as they are: cancellation, changed session and CoreError. A PTSL
    // error or any other exception becomes an automationFailed with "export failed: " in front of
    // its text, so "disk full" arrives as "export failed: disk full".
    const OperationErrorCase cases[] = {
        {"a cancellation as it is", std::make_exception_ptr(sk::CancellationError()), "CancellationError", true},
        {"a changed session as it is, with nothing restored",
         std::make_exception_ptr(SessionChangedDuringExport("Song", "Other")),
         "SessionChangedDuringExport Song -> Other", false},
        {"a CoreError with its case and text",
         std::make_exception_ptr(CoreError::invalidState("No output named 'Bus 9'")),
         "CoreError " + CoreError::invalidState("No output named 'Bus 9'").description(), true},
        {"a PTSL error as the export's failure",
         std::make_exception_ptr(ptk::PTSLError::noOpenSession("No Pro Tools session is open.")),
         "CoreError "
             + CoreError::automationFailed("export failed: noOpenSession(\"No Pro Tools session is open.\")")
                   .description(),
         true},
        {"any other error as the export's failure", std::make_exception_ptr(std::runtime_error("disk full")),
         "CoreError " + CoreError::automationFailed("export failed: disk full").description(), true},
    };
    for (const OperationErrorCase& c : cases) {
        SCOPED_TRACE(c.label);
        OperationWorld world;
        world.ptsl.isolationSnapshotResult = {track("A", true)};
        // The solo is off once the prints are made, which gives the restore something to do;
        // without a difference the list below would hold no restoring command.
        world.duringRoutine = [&world] { world.ptsl.isolationSnapshotResult = {track("A", false)}; };
        world.routineError = c.thrown;

        const Ended<ExportOutcome> ended = world.exportToEnd();

        EXPECT_FALSE(ended.value);
        EXPECT_EQ(kindOf(ended.error), c.leaving);
        // What the restore adds between the routine and the disconnect: the session check, the new
        // snapshot, and the command between its two reads.
        const Strings restoring{"sessionInfo", "isolationSnapshot", "sessionInfo", "setTrackSoloState on A",
                                "sessionInfo"};
        Strings expected{"connect",     "sessionInfo",             "isolationSnapshot",
                         "sessionInfo", "setTrackSoloState off A", "sessionInfo",
                         "routine"};
        if (c.restored) {
            expected.insert(expected.end(), restoring.begin(), restoring.end());
        }
        // Last in every case, so the connection is ended whether or not anything was restored.
        expected.emplace_back("disconnect");
        EXPECT_EQ(world.ptsl.calls, expected);
    }
}

// The restore must run although the token is already stopped. If it gave up on the stop, a
// cancelled export would leave the user's solos and mutes as the prints had them.
TEST(ExportOperation, AJobCancelledDuringThePrintsGetsItsSolosBackBeforeTheCancellationLeaves)
{
    OperationWorld world;
    world.ptsl.isolationSnapshotResult = {track("Vox", true), track("Gtr", false, true)};
    world.duringRoutine = [&world] {
        // Vox lost its solo and Gtr its mute, so both kinds of command are needed. The solo goes
        // first, and the one session read between the two serves as the check after it and before
        // the mute.
        world.ptsl.isolationSnapshotResult = {track("Vox", false), track("Gtr", false, false)};
        // The routine's own stop check follows this hook and throws, so no outcome is made.
        world.stopSource.request_stop();
    };

    const Ended<ExportOutcome> ended = world.exportToEnd();

    EXPECT_EQ(kindOf(ended.error), "CancellationError");
    EXPECT_EQ(world.ptsl.calls, (Strings{"connect", "sessionInfo", "isolationSnapshot", "sessionInfo",
                                         "setTrackSoloState off Vox", "sessionInfo", "routine", "sessionInfo",
                                         "isolationSnapshot", "sessionInfo", "setTrackSoloState on Vox",
                                         "sessionInfo", "setTrackMuteState on Gtr", "sessionInfo", "disconnect"}));
}

// What the job was told: the outcome it completed with, or the interruption with the outcome the
// prints made.
struct Told {
    std::string leaving; // kindOf the error
    // Empty when the job ended with an error that carries no outcome.
    std::optional<ExportOutcome> outcome;
};

// Looks for an outcome in both places it can be: the value of a completed export, or the exception
// of one interrupted after its prints were made.
Told toldOf(const Ended<ExportOutcome>& ended)
{
    if (!ended.error) {
        return {"nothing", ended.value};
    }
    try {
        // Matched by this exact type, since a SessionChangedDuringExport thrown by the routine
        // itself has no outcome to give.
        std::rethrow_exception(ended.error);
    } catch (const ExportSessionChangedWithOutcome& changed) {
        return {kindOf(ended.error), changed.outcome()};
    } catch (...) {
        return {kindOf(ended.error), std::nullopt};
    }
}

// Differs from the world's session in name and path. The path decides whether it counts as another
// one; the name goes into the messages.
const ptk::SessionInfo otherSession{"Other", std::filesystem::path("/Sessions/Other/Other.ptx"), 48000, 24};

// One way for the session to change between the prints and the end of the restore, with how far
// the restore may still get.
struct ChangedSessionCase {
    const char* label;
    std::function<void(OperationWorld&)> change; // during the routine
    // Set when the routine notices the change and throws. The operation then goes straight to the
    // disconnect, without reading the session again.
    bool routineThrowsSessionChange;
    // These show where the restore stopped: after its first read, after the snapshot, or after a
    // write that could no longer be taken back.
    Strings callsAfterRoutine;
    std::string leaving;
    Strings addedWarnings; // behind the routine's own; none when the job got no outcome
};

TEST(ExportOperation, SolosAreNeverRestoredIntoAnotherSessionAndASwitchInterruptsTheJob)
{
    // Taken from the class under test, so a rewording there does not break these cases.
    const std::string notRestored(ProToolsExport::soloNotRestoredWarning);
    const ChangedSessionCase cases[] = {
        {"another session is open by the end: the prints' outcome comes with the interruption",
         [](OperationWorld& w) { w.ptsl.sessionInfoResult = otherSession; },
         false,
         {"sessionInfo", "disconnect"},
         "SessionChangedDuringExport Song -> Other",
         {notRestored}},
        {"no session can be read by the end: completed, saying so",
         [](OperationWorld& w) { w.ptsl.fail("sessionInfo", ptk::PTSLError::noOpenSession("No session")); },
         false,
         {"sessionInfo", "disconnect"},
         "nothing",
         {notRestored}},
        {"a session of the same name in another folder",
         [](OperationWorld& w) {
             // The name matches but the folder does not, and that is enough to count as another
             // session. The message then reads "Song -> Song", since it shows names alone.
             w.ptsl.sessionInfoResult =
                 ptk::SessionInfo{"Song", std::filesystem::path("/Elsewhere/Song/Song.ptx"), 48000, 24};
         },
         false,
         {"sessionInfo", "disconnect"},
         "SessionChangedDuringExport Song -> Song",
         {notRestored}},
        {"another session opened as the state was read: nothing is written",
         [](OperationWorld& w) {
             // Set from within the routine, so the snapshot before the prints does not trigger it.
             // The read just before this snapshot still finds Song, and the one after it finds
             // Other, so the write is held back. A single check at the start of the restore would
             // miss this switch.
             w.ptsl.onCall = [&w](const std::string& call) {
                 if (call == "isolationSnapshot") {
                     w.ptsl.sessionInfoResult = otherSession;
                 }
             };
         },
         false,
         {"sessionInfo", "isolationSnapshot", "sessionInfo", "disconnect"},
         "SessionChangedDuringExport Song -> Other",
         {notRestored}},
        {"another session opened with the write: the write is named",
         [](OperationWorld& w) {
             // Also set after the clearing command has gone out, so the first solo command to
             // match is the restore's. The check before it found Song and the one after it finds
             // Other: the command may have reached either, so a warning names the track and the
             // session.
             w.ptsl.onCall = [&w](const std::string& call) {
                 // A prefix test, because the recorded call carries its arguments, as in
                 // "setTrackSoloState on A".
                 if (call.rfind("setTrackSoloState", 0) == 0) {
                     w.ptsl.sessionInfoResult = otherSession;
                 }
             };
         },
         false,
         {"sessionInfo", "isolationSnapshot", "sessionInfo", "setTrackSoloState on A", "sessionInfo", "disconnect"},
         "SessionChangedDuringExport Song -> Other",
         {notRestored, "Switching the solo of \u201CA\u201D back on may have been applied to \u201COther\u201D."}},
        {"the routine met the change itself: not even read again", [](OperationWorld&) {}, true, {"disconnect"},
         "SessionChangedDuringExport Song -> Other", {}},
    };
    for (const ChangedSessionCase& c : cases) {
        SCOPED_TRACE(c.label);
        OperationWorld world;
        world.ptsl.isolationSnapshotResult = {track("A", true)};
        world.duringRoutine = [&world, &c] {
            world.ptsl.isolationSnapshotResult = {track("A", false)};
            // Runs after the state swap, so in each case A would need its solo back; what keeps it
            // off is the change of session.
            c.change(world);
        };
        if (c.routineThrowsSessionChange) {
            world.routineError = std::make_exception_ptr(SessionChangedDuringExport("Song", "Other"));
        }

        const Told told = toldOf(world.exportToEnd());

        Strings expected{"connect",     "sessionInfo",             "isolationSnapshot",
                         "sessionInfo", "setTrackSoloState off A", "sessionInfo",
                         "routine"};
        expected.insert(expected.end(), c.callsAfterRoutine.begin(), c.callsAfterRoutine.end());
        EXPECT_EQ(world.ptsl.calls, expected);
        // The same single line in every case, including the one where no session could be read at
        // all.
        EXPECT_EQ(
            world.automationLinesStartingWith("export: solo and mute not restored"),
            Strings{"export: solo and mute not restored \u2014 'Song' is no longer the session open in Pro Tools"});
        EXPECT_EQ(told.leaving, c.leaving);
        // An empty list marks the case without an outcome, so there is nothing to compare the
        // warnings with.
        if (c.addedWarnings.empty()) {
            EXPECT_FALSE(told.outcome);
        } else {
            // The operation's warnings go behind the routine's, so the expected outcome is the
            // routine's with these added at the end.
            ExportOutcome warned = world.routineOutcome;
            warned.warnings.insert(warned.warnings.end(), c.addedWarnings.begin(), c.addedWarnings.end());
            EXPECT_EQ(told.outcome, warned);
        }
    }
}

// A failed read does not show that another session is open, so the job completes and the warning
// gives the reason for the failure.
TEST(ExportOperation, APutBackThatCannotReadProToolsSaysWhyNotThatTheSessionChanged)
{
    const struct {
        const char* label;
        // Decides between two warnings for the same error: a connectionFailed with Pro Tools still
        // running means a lost connection, without it that Pro Tools quit.
        bool proToolsRuns;
        ptk::PTSLError readError;
        std::string warning;
    } cases[] = {
        {"the connection lost", true, ptk::PTSLError::connectionFailed("Socket closed"),
         "Solo and mute were not restored \u2014 the connection to Pro Tools was lost before they were put back."},
        {"no answer in time", true, ptk::PTSLError::timeout("no answer"),
         "Solo and mute were not restored \u2014 Pro Tools did not answer when they were to be put back."},
        {"Pro Tools gone", false, ptk::PTSLError::connectionFailed("Socket closed"),
         "Solo and mute were not restored \u2014 Pro Tools quit before they were put back."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN an export whose session can no longer be read once its prints are made
        OperationWorld world;
        // The last case registers nothing, which is all that sets it apart from the first one.
        const auto proTools =
            c.proToolsRuns ? world.workspace.registerApplication("com.avid.ProTools", "2025.10.0") : nullptr;
        world.ptsl.isolationSnapshotResult = {track("A", true)};
        // Set to fail after the prints, because a failure from the start would mean no snapshot
        // and so nothing to restore or warn about.
        world.duringRoutine = [&world, &c] { world.ptsl.fail("sessionInfo", c.readError); };

        // WHEN it ends
        const Told told = toldOf(world.exportToEnd());

        // THEN the job gets the prints' outcome with the reason the solos were not put back, and
        // nothing was written
        EXPECT_EQ(told.leaving, "nothing");
        ExportOutcome warned = world.routineOutcome;
        warned.warnings.push_back(c.warning);
        EXPECT_EQ(told.outcome, warned);
        // One failed read ends the restore: no second try, no snapshot and no command before the
        // disconnect.
        EXPECT_EQ(world.ptsl.calls, (Strings{"connect", "sessionInfo", "isolationSnapshot", "sessionInfo",
                                             "setTrackSoloState off A", "sessionInfo", "routine", "sessionInfo",
                                             "disconnect"}));
        // The log carries the error itself, while the job's warning is the plain sentence for the
        // user.
        EXPECT_EQ(world.automationLinesStartingWith("export: solo and mute not restored"),
                  Strings{"export: solo and mute not restored \u2014 Pro Tools could not be read: "
                          + ProToolsExport::describeError(std::make_exception_ptr(c.readError))});
    }
}

TEST(ExportOperation, AStopWhileTheSolosArePutBackEndsTheJobAsStopped)
{
    // GIVEN prints that went through, and the user stopping the job as the solos go back
    OperationWorld world;
    world.ptsl.isolationSnapshotResult = {track("A", true)};
    world.duringRoutine = [&world] {
        world.ptsl.isolationSnapshotResult = {track("A", false)};
        // Installed by the routine, so it fires on the restore's snapshot and not on the first
        // one. By then the routine has passed its own stop check, so the stop can be noticed by
        // nothing but the operation.
        world.ptsl.onCall = [&world](const std::string& call) {
            if (call == "isolationSnapshot") {
                world.stopSource.request_stop();
            }
        };
    };

    // WHEN it ends
    const Ended<ExportOutcome> ended = world.exportToEnd();

    // THEN it leaves as stopped, not as done, once the restore it had begun was sent
    EXPECT_EQ(kindOf(ended.error), "CancellationError");
    // The prints were made, but their outcome is not handed over: a stopped job must not look
    // completed.
    EXPECT_FALSE(ended.value);
    EXPECT_EQ(world.ptsl.calls, (Strings{"connect", "sessionInfo", "isolationSnapshot", "sessionInfo",
                                         "setTrackSoloState off A", "sessionInfo", "routine", "sessionInfo",
                                         "isolationSnapshot", "sessionInfo", "setTrackSoloState on A", "sessionInfo",
                                         "disconnect"}));
}

// Sessions are compared by the file their path leads to and not by its spelling:
// "/Sessions/Song/./Song.ptx" still counts as the session the solos were cleared in.
TEST(ExportOperation, TheSameSessionReachedAgainIsRestoredWithoutAWarning)
{
    OperationWorld world;
    world.ptsl.isolationSnapshotResult = {track("A", true)};
    world.duringRoutine = [&world] {
        world.ptsl.isolationSnapshotResult = {track("A", false)};
        // The same file, reported through a redundant component.
        world.ptsl.sessionInfoResult.path = std::filesystem::path("/Sessions/Song/./Song.ptx");
    };

    const Ended<ExportOutcome> ended = world.exportToEnd();

    ASSERT_FALSE(ended.error) << textOf(ended.error);
    // No warning was added, unlike in the cases where the session really changed.
    EXPECT_EQ(ended.value, world.routineOutcome);
    EXPECT_EQ(world.ptsl.calls,
              (Strings{"connect", "sessionInfo", "isolationSnapshot", "sessionInfo", "setTrackSoloState off A",
                       "sessionInfo", "routine", "sessionInfo", "isolationSnapshot", "sessionInfo",
                       "setTrackSoloState on A", "sessionInfo", "disconnect"}));
}

// An export that could not take a snapshot has nothing to put back. An empty optional must end the
// restore at once, without even reading the current state.
TEST(ClearedSoloRestore, WithoutASnapshotNothingIsReadOrLogged)
{
    OperationWorld world;

    const Ended<bool> ended = runToEnd(world, finished(world.automation.exporting().restoreClearedSolos(std::nullopt)));

    EXPECT_FALSE(ended.error) << textOf(ended.error);
    EXPECT_EQ(world.ptsl.calls, Strings{});
    EXPECT_EQ(world.automationLines(), Strings{});
}

TEST(ClearedSoloRestore, WithASnapshotTheCallerWaitsForTheSessionToBeBack)
{
    OperationWorld world;
    // The current state: A is muted and B has no solo, the reverse of what the restore is given
    // below. Both a solo and a mute command are therefore due.
    world.ptsl.isolationSnapshotResult = {track("A", false, true), track("B", false)};
    // Keeps the mute command from being answered, which stops the restore at its second command
    // until the hold is opened.
    const ptk::FakePTSLClient::Hold hold = world.ptsl.hold("setTrackMuteState");
    bool done = false;
    // The lambda has no captures and gets pointers as parameters. It is a temporary that is gone
    // after this statement while its coroutine is still suspended, so captured variables would be
    // read from a destroyed object.
    auto restoring = [](ProToolsAutomation* automation, bool* out) -> QCoro::Task<void> {
        auto restore =
            automation->exporting().restoreClearedSolos(std::vector<State>{track("A", false), track("B", true)});
        co_await std::move(restore);
        *out = true;
    }(&world.automation, &done);

    world.time.runUntilIdle();
    // The mute command is sent but not answered, so the awaiting caller must still be waiting. A
    // restore that returned once its commands were sent would fail here.
    EXPECT_FALSE(done);
    // No sessionInfo among them: called on its own, the restore does not check which session is
    // open. In an export those reads surround it.
    EXPECT_EQ(world.ptsl.calls, (Strings{"isolationSnapshot", "setTrackSoloState on B", "setTrackMuteState off A"}));

    hold->open();
    world.time.runUntilIdle();
    EXPECT_TRUE(done);
    EXPECT_EQ(world.automationLines(),
              Strings{"export: restored solo/mute \u2014 solo on [B] off [], mute on [] off [A]"});
}

// A change made after the expected session was noted, and the answer that must follow.
struct StillOpenCase {
    const char* label;
    std::function<void(OperationWorld&)> change;
    bool stillOpen;
};

TEST(SessionStillOpen, OnlyTheExpectedSessionReadAfreshCounts)
{
    const StillOpenCase cases[] = {
        {"the same session", [](OperationWorld&) {}, true},
        {"another session",
         [](OperationWorld& w) { w.ptsl.sessionInfoResult.path = std::filesystem::path("/Sessions/B/B.ptx"); }, false},
        {"the read fails", [](OperationWorld& w) { w.ptsl.fail("sessionInfo", ptk::PTSLError::timeout("no answer")); },
         false},
    };
    for (const StillOpenCase& c : cases) {
        SCOPED_TRACE(c.label);
        OperationWorld world;
        // Copied before the change; taken afterwards, it would match whatever is open.
        const ptk::SessionInfo expected = world.ptsl.sessionInfoResult;
        c.change(world);

        const Ended<bool> ended = runToEnd(world, world.automation.exporting().sessionStillOpen(expected));

        // A read that fails is answered with false and not with an error, so a caller that can't
        // tell which session is open is told not to count on it.
        EXPECT_FALSE(ended.error) << textOf(ended.error);
        EXPECT_EQ(ended.value, c.stillOpen);
        // One read in each case, so the answer comes from Pro Tools at that moment and not from
        // something remembered.
        EXPECT_EQ(world.ptsl.calls, Strings{"sessionInfo"});
    }
}

} // namespace
} // namespace quenda
