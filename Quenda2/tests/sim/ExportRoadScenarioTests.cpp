// What goes wrong under an export of the Road session, end to end over the simulated Pro Tools:
// the user opening or closing a session between two bounces, Pro Tools quitting in the middle of
// one or while its windows are read, a bounce that cannot be written (a full disk, a read-only
// folder, the folder deleted), Pro Tools that stops answering during a bounce or as the solos and
// mutes go back after it, a source the I/O Setup typed wrong, the job cancelled while Pro Tools
// renders, and the session's solos unreadable before the prints.

#include "tests/sim/ExportRoadWorld.h"
#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/accessibility/ProToolsAppIdentity.h>
#include <Quenda2/model/CoreError.h>
#include <Quenda2/automation/routing/RouteResolution.h>
#include <Quenda2/processing/ProcessingViewModel.h>
#include <Quenda2/processing/QueueJobsListModel.h>

#include <ProToolsSimulator/ptsl/CallRecord.h>
#include <ProToolsSimulator/ui/BounceMixDialog.h>
#include <ProToolsSimulator/ui/BounceProgressPanel.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace quenda::test::exportroad {
namespace {

namespace command = ptsim::command;

const std::string quitText =
    "Pro Tools quit while this job was running. The queue is paused: press Start to continue with the rest.";

// Keys from Out 1-2 through ExportMix, then the Master: two bounces in WAV.
ExportData keysThenMaster(const ExportRoadWorld& w)
{
    ExportData data = w.exportOf({keys(0, false)});
    data.includeMp3 = false;
    return data;
}

// One print alone, in WAV.
ExportData only(const ExportRoadWorld& w, Print print)
{
    ExportData data = w.exportOf({std::move(print)}, false);
    data.includeMp3 = false;
    return data;
}

// Each SetTrackSoloState Pro Tools received as "<names> on|off".
Strings soloCommands(ExportRoadWorld& w)
{
    Strings commands;
    for (const nlohmann::json& body : w.bodiesOf(command::setTrackSoloState)) {
        Strings names;
        for (const nlohmann::json& name : body.value("track_names", nlohmann::json::array())) {
            names.push_back(name.get<std::string>());
        }
        commands.push_back(sk::text::joined(names, ", ") + (body.value("enabled", false) ? " on" : " off"));
    }
    return commands;
}

// --- Another session, or none, between two bounces ---

struct SessionChangeCase {
    const char* label;
    bool opensAnother; // else the session is closed
    std::optional<std::string> found;
    std::string description;
};

TEST(ExportRoadScenario, AnotherSessionOrNoneAfterTheFirstBounceEndsTheExportAndItsSolosAreLeftAlone)
{
    // clang-format off
    const SessionChangeCase cases[] = {
        {"another session opened", true, "Other",
         "The session in Pro Tools changed from \u201CRoad\u201D to \u201COther\u201D during the export."},
        {"the session closed", false, std::nullopt,
         "The session in Pro Tools changed from \u201CRoad\u201D to \u201Cno session\u201D during the export."},
    };
    // clang-format on
    for (const SessionChangeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN the export of Keys then the Master, and a session "Other" whose Guitar the user soloed
        ExportRoadWorld w;
        const fs::path other = writeSessionFile(w.road.parent_path().parent_path(), "Other", [](ptsim::Session& s) {
            ptsim::Track guitar = ptsim::makeTrack("Guitar");
            guitar.soloed = true;
            addTrackWithClip(s, guitar, s.sampleRate);
            addTrackWithClip(s, ptsim::makeTrack("Bass"), s.sampleRate);
        });
        bool changed = false;
        std::size_t soloCommandsBefore = 0;
        w.automation.onExportProgress = [&](const ExportProgress& report) {
            if (!changed && report.completedBounces == 1) {
                changed = true;
                soloCommandsBefore = w.bodiesOf(command::setTrackSoloState).size();
                if (c.opensAnother) {
                    w.pt.proTools.openSession(other);
                } else {
                    w.pt.proTools.closeSession(true);
                }
            }
        };

        // WHEN the user opens the other session (or closes Road) once Keys is bounced
        auto run = w.exportNow(keysThenMaster(w));

        // THEN the export ends before the Master's bounce with the change, both names in it
        ASSERT_TRUE(run.failure);
        try {
            std::rethrow_exception(run.failure);
        } catch (const SessionChangedDuringExport& error) {
            EXPECT_EQ(error.expected(), "Road");
            EXPECT_EQ(error.found(), c.found);
            EXPECT_EQ(error.message(), c.description);
        } catch (...) {
            ADD_FAILURE() << "not a session change: " << sk::describe(run.failure);
        }
        EXPECT_EQ(linesContaining(w.lines(), "session changed under the job"),
                  Strings{"export: session changed under the job \u2014 expected 'Road', found '"
                          + c.found.value_or("none") + "'"});
        EXPECT_EQ(namesIn(w.output), Strings{"Keys.wav"});
        EXPECT_EQ(reportLines(w.automation.exportReports).back(), "Keys | WAV 48k/24b | 1/2 | 0/2");
        // AND nothing was put back into whatever Pro Tools holds now: the other session keeps its solo
        EXPECT_EQ(linesContaining(w.lines(), "not restored"),
                  Strings{"export: solo and mute not restored \u2014 'Road' is no longer the session open in Pro "
                          "Tools"});
        EXPECT_EQ(w.bodiesOf(command::setTrackSoloState).size(), soloCommandsBefore);
        EXPECT_TRUE(w.bodiesOf(command::setTrackMuteState).empty());
        if (c.opensAnother) {
            EXPECT_EQ(w.soloed(), Strings{"Guitar"});
            EXPECT_EQ(w.muted(), Strings{});
        }
    }
}

// --- Pro Tools quits in the middle of a bounce ---

TEST(ExportRoadScenario, ProToolsQuittingMidBounceLeavesNoPartialFileAndTheNextGuardEndsTheExport)
{
    // GIVEN Pro Tools quits half way through the next bounce
    ExportRoadWorld w;
    w.pt.proTools.faults().setBounceFault(ptsim::BounceFault::quitsMidBounce);
    const int port = w.pt.ptslPort();

    // WHEN Keys then the Master are exported
    auto run = w.exportNow(keysThenMaster(w));

    // THEN Keys' bounce failed on the lost connection, and its half-written file was removed once
    // Pro Tools was gone
    EXPECT_FALSE(w.pt.isRunning());
    EXPECT_EQ(linesContaining(w.lines(), "export bounce 'Keys' failed"),
              Strings{"export bounce 'Keys' failed: connectionFailed(\"Socket closed\")"});
    EXPECT_EQ(linesContaining(w.lines(), "partial bounce"),
              Strings{"export: removed partial bounce 'Keys.wav' \u2014 Pro Tools quit while writing it"});
    EXPECT_EQ(namesIn(w.staging()), Strings{});
    EXPECT_EQ(namesIn(w.output), Strings{});
    // AND the guard before the Master's bounce found no Pro Tools: the export failed with the
    // connection error, and no outcome came back
    ASSERT_TRUE(run.failure);
    try {
        std::rethrow_exception(run.failure);
    } catch (const CoreError& error) {
        EXPECT_EQ(error.kind(), CoreError::Kind::automationFailed);
        EXPECT_EQ(error.text(), "export failed: connectionFailed(\"Could not connect to 127.0.0.1:"
                                    + std::to_string(port) + " within 30 seconds\")");
    } catch (...) {
        ADD_FAILURE() << "not a CoreError: " << sk::describe(run.failure);
    }
    EXPECT_EQ(reportLines(w.automation.exportReports),
              (Strings{"Keys | WAV 48k/24b | 0/2 | 0/2", "Keys | WAV 48k/24b | 1/2 | 0/2"}));
}

TEST(ExportRoadScenario, ProToolsQuittingMidBounceOfAQueuedExportFailsTheJobWithTheQuitAndWhatItBounced)
{
    // GIVEN Keys' export queued before a second one, Pro Tools quitting half way through its bounce
    ExportRoadWorld w;
    const QueueJob job = w.enqueueRoad("Road prints", only(w, keys(0, false)));
    w.enqueueRoad("Road again", only(w, keys(0, false)));
    w.pt.proTools.faults().setBounceFault(ptsim::BounceFault::quitsMidBounce);

    // WHEN the queue runs
    const sk::MonotonicInstant began = w.pt.world.time.monotonicNow();
    w.run([&] { w.queue->start(); }, 2min);

    // THEN the quit ended the job within seconds: no call after it waited for a connection to a
    // Pro Tools that is gone (the half-second render, the 3 seconds that tell a quit)
    EXPECT_LT(w.pt.world.time.monotonicNow() - began, 10s);

    // THEN the export came back with its failed bounce and the solos not put back for the quit, and
    // the runner made it the quit: the job failed with the quit text, keeping that outcome; the
    // second waits and the queue is paused
    const QueueJobStatus status = w.queue->statusOf(job.id);
    const auto* failed = status.as<QueueJobStatus::Failed>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, quitText);
    ASSERT_TRUE(failed->partial);
    const auto* kept = std::get_if<ExportOutcome>(&failed->partial->value);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(resultLines(*kept), Strings{"Keys | WAV 48k/24b | Keys | Pro Tools quit while bouncing \u201cKeys.wav\u201d. The incomplete file "
                                          "was removed."});
    EXPECT_EQ(kept->warnings,
              Strings{"Solo and mute were not restored \u2014 Pro Tools quit before they were put back."});
    EXPECT_EQ(w.queue->queuedCount(), 1);
    EXPECT_FALSE(w.queue->isProcessing());
    EXPECT_EQ(w.automation.calls, (std::vector<RoadCall>{{"exportAudio", "Road.ptx", "Road.ptx", {}}}));
    EXPECT_TRUE(ProToolsAppIdentity::runningBundleIdentifiers(w.pt.world.workspace).empty());
    // AND the half-written file is gone
    EXPECT_EQ(namesIn(w.staging()), Strings{});
    EXPECT_EQ(namesIn(w.output), Strings{});
}

// --- The bounce cannot be written ---

TEST(ExportRoadScenario, ABounceThatCannotBeWrittenNamesItsFileAndCauseAndLeavesNothingUnderThePrintsName)
{
    struct Case {
        const char* name;
        ptsim::BounceFault fault;
        const char* result;
        bool throughTheDialog = false; // effects bypassed: Pro Tools' Bounce Mix dialog, not ExportMix
    };
    const std::vector<Case> cases = {
        {"a full disk", ptsim::BounceFault::diskFull,
         "Keys | WAV 48k/24b | Keys | The bounce of \u201cKeys.wav\u201d could not be written: the disk is full. The "
         "incomplete file was removed."},
        {"a read-only folder", ptsim::BounceFault::readOnlyFolder,
         "Keys | WAV 48k/24b | Keys | The bounce of \u201cKeys.wav\u201d could not be written: the folder is "
         "read-only."},
        {"the folder deleted mid-bounce", ptsim::BounceFault::folderDeletedMidBounce,
         "Keys | WAV 48k/24b | Keys | The bounce of \u201cKeys.wav\u201d could not be written: the folder no longer "
         "exists."},
        // The dialog tells no error: the folder gone is what says why no file came.
        {"the folder deleted while the Bounce Mix dialog's render runs", ptsim::BounceFault::folderDeletedMidBounce,
         "Keys | WAV 48k/24b | Keys | The bounce of \u201cKeys.wav\u201d could not be written: the folder no longer "
         "exists.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Pro Tools meets the fault while it bounces Keys, and cleans up after none of them
        ExportRoadWorld w;
        w.pt.proTools.faults().setBounceFault(c.fault);

        // WHEN Keys is exported
        auto run = w.exportNow(only(w, keys(0, c.throughTheDialog)));

        // THEN the export comes back with the bounce failed in words naming the file and the cause
        ASSERT_FALSE(run.failure) << sk::describe(run.failure);
        EXPECT_EQ(resultLines(*run.result), Strings{c.result});
        // AND no file is left under the print's name, where it would pass for the print
        EXPECT_EQ(namesIn(w.staging()), Strings{});
        EXPECT_EQ(namesIn(w.output), Strings{});
        // AND the session's solos are back as the user had them
        EXPECT_EQ(w.soloed(), Strings{"Vox"});
    }
}

// --- Pro Tools stops answering during a bounce ---

std::string detailOf(const QueueJobStatus& status)
{
    const auto* running = status.as<QueueJobStatus::Running>();
    return running ? running->progress.detail : std::string();
}

TEST(ExportRoadScenario, AHungBounceIsShownAsProToolsNotRespondingAndStopNamesTheHang)
{
    // GIVEN Keys' export queued alone, and Pro Tools answering nothing from its bounce on
    ExportRoadWorld w;
    ExportData data = w.exportOf({keys(0, false)}, false);
    data.includeMp3 = false;
    const QueueJob job = w.enqueueRoad("Road prints", std::move(data));
    auto hungAt = std::make_shared<std::optional<sk::MonotonicInstant>>();
    w.pt.proTools.server().setCallObserver([&w, hungAt](const ptsim::CallRecord& call) {
        if (call.command() == command::exportMix && !hungAt->has_value()) {
            w.pt.proTools.faults().setHoldReplies(true);
            *hungAt = w.pt.world.time.monotonicNow();
        }
    });

    // WHEN the queue runs until the row changes its words
    w.queue->start();
    EXPECT_TRUE(w.runUntil(
        [&] { return detailOf(w.queue->statusOf(job.id)).find("not responding") != std::string::npos; }, 3min));

    // THEN the row says Pro Tools is not responding once the print's length and 30 seconds have
    // passed with no answer, and offers Stop
    ASSERT_TRUE(hungAt->has_value());
    // (the session's one second, from its timecode start, and a second for the frames)
    const auto waited = w.pt.world.time.monotonicNow() - **hungAt;
    EXPECT_GE(waited, 32s);
    EXPECT_LT(waited, 33s);
    EXPECT_EQ(detailOf(w.queue->statusOf(job.id)),
              "Pro Tools is not responding: \u201cKeys\u201d has run 30 seconds past its length with no answer. "
              "Press Stop to end the job.");

    // WHEN the user presses Stop
    w.queue->stop();
    EXPECT_TRUE(w.runUntil([&] { return !w.queue->isProcessing(); }, 1min));
    w.pt.proTools.server().setCallObserver({});
    w.pt.proTools.faults().setHoldReplies(false);
    w.pt.proTools.releaseHeldReplies();

    // THEN the job failed naming the hang, not a change of session
    const QueueJobStatus status = w.queue->statusOf(job.id);
    const auto* failed = status.as<QueueJobStatus::Failed>();
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->message, "Pro Tools stopped responding while bouncing \u201cKeys\u201d, and the job was stopped.");
}

// The job's row as the queue screen shows it.
struct Row {
    std::string status;
    std::string phase;
    std::string failure;
    bool offersStop = false;
};

Row rowOf(const processing::ProcessingViewModel& screen, const QUuid& id)
{
    using Model = processing::QueueJobsListModel;
    const Model& rows = *screen.jobs();
    const std::optional<int> row = rows.rowOf(id);
    if (!row) {
        return {};
    }
    const QModelIndex at = rows.index(*row);
    return {rows.data(at, Model::StatusTextRole).toString().toStdString(),
            rows.data(at, Model::ProgressPhaseRole).toString().toStdString(),
            rows.data(at, Model::FailureMessageRole).toString().toStdString(),
            rows.data(at, Model::OffersStopRole).toBool()};
}

// Holds the replies of Pro Tools from one call on, counted from the first call of `command` that
// comes once ExportMix was called (and names `naming`, when given): `later` calls after it. The
// observer runs on the simulator's threads.
struct HoldAfterRender {
    int command = 0;
    std::string naming;
    int later = 0;

    struct State {
        std::mutex mutex;
        bool rendered = false;
        bool matched = false;
        int left = 0;
        std::optional<sk::MonotonicInstant> heldAt;
    };

    std::shared_ptr<State> arm(ExportRoadWorld& w) const
    {
        auto state = std::make_shared<State>();
        w.pt.proTools.server().setCallObserver([&w, state, hold = *this](const ptsim::CallRecord& call) {
            const std::lock_guard lock(state->mutex);
            if (state->heldAt) {
                return;
            }
            if (!state->rendered) {
                state->rendered = call.command() == command::exportMix;
                return;
            }
            if (!state->matched) {
                if (call.command() != hold.command || call.rawBody.find(hold.naming) == std::string::npos) {
                    return;
                }
                state->matched = true;
                state->left = hold.later;
            } else {
                --state->left;
            }
            if (state->left == 0) {
                w.pt.proTools.faults().setHoldReplies(true);
                state->heldAt = w.pt.world.time.monotonicNow();
            }
        });
        return state;
    }
};

// Pro Tools answers again, with nothing held.
void answerAgain(ExportRoadWorld& w)
{
    w.pt.proTools.server().setCallObserver({});
    w.pt.proTools.faults().setHoldReplies(false);
    w.pt.proTools.releaseHeldReplies();
}

const std::string bounceHungRow = "Pro Tools is not responding: \u201cKeys\u201d has run 30 seconds past its length "
                                  "with no answer. Press Stop to end the job.";
const std::string bounceHungFailure =
    "Pro Tools stopped responding while bouncing \u201cKeys\u201d, and the job was stopped.";
const std::string restoreHungRow = "Pro Tools is not responding: putting the session\u2019s solos and mutes back has "
                                   "had no answer for 30 seconds. Press Stop to end the job.";
const std::string restoreHungFailure = "Pro Tools stopped responding while the session\u2019s solos and mutes were "
                                       "being put back, and the job was stopped: check them in Pro Tools.";

TEST(ExportRoadScenario, ProToolsLeftUnansweredAfterTheRenderIsShownAndStopNamesWhatHung)
{
    const struct {
        const char* label;
        HoldAfterRender hold;
        const std::string& row;
        const std::string& failure;
    } cases[] = {
        {"the session read right after the render", {command::getSessionPath, "", 0}, bounceHungRow, bounceHungFailure},
        {"Keys' solos taken off", {command::setTrackSoloState, "Piano", 0}, bounceHungRow, bounceHungFailure},
        // The first call after the solos went off is the look that confirms the write.
        {"the session read before the solos and mutes go back",
         {command::setTrackSoloState, "Piano", 2},
         restoreHungRow,
         restoreHungFailure},
        {"the solo and mute state read for the put back",
         {command::getTrackList, "", 0},
         restoreHungRow,
         restoreHungFailure},
        {"Vox's solo switched back on", {command::setTrackSoloState, "Vox", 0}, restoreHungRow, restoreHungFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // GIVEN Keys' export queued alone, and Pro Tools answering nothing from that call on
        ExportRoadWorld w;
        processing::ProcessingViewModel screen;
        screen.setQueue(w.queue.get());
        const QueueJob job = w.enqueueRoad("Road prints", only(w, keys(0, false)));
        const auto held = c.hold.arm(w);

        // WHEN the queue runs until the row changes its words
        w.queue->start();
        EXPECT_TRUE(
            w.runUntil([&] { return rowOf(screen, job.id).phase.find("not responding") != std::string::npos; }, 3min));

        // THEN, once Pro Tools has left that call 30 seconds unanswered, the row says so and offers Stop
        std::optional<sk::MonotonicInstant> heldAt;
        {
            const std::lock_guard lock(held->mutex);
            heldAt = held->heldAt;
        }
        ASSERT_TRUE(heldAt.has_value());
        const auto waited = w.pt.world.time.monotonicNow() - *heldAt;
        EXPECT_GE(waited, 30s);
        EXPECT_LT(waited, 31s);
        const Row hung = rowOf(screen, job.id);
        EXPECT_EQ(hung.status, "Rendering\u2026");
        EXPECT_EQ(hung.phase, c.row);
        EXPECT_TRUE(hung.offersStop);

        // WHEN the user presses Stop
        w.queue->stop();
        EXPECT_TRUE(w.runUntil([&] { return !w.queue->isProcessing(); }, 1min));
        answerAgain(w);

        // THEN the job failed naming what hung, neither completed nor a change of session
        const Row stopped = rowOf(screen, job.id);
        EXPECT_EQ(stopped.status, "Failed");
        EXPECT_EQ(stopped.failure, c.failure);
    }
}

TEST(ExportRoadScenario, AStopWhileTheSolosAndMutesGoBackLeavesTheJobStoppedNotCompleted)
{
    // GIVEN Keys' export queued alone, with Pro Tools holding its answer to the read before the
    // solos and mutes go back
    ExportRoadWorld w;
    processing::ProcessingViewModel screen;
    screen.setQueue(w.queue.get());
    const QueueJob job = w.enqueueRoad("Road prints", only(w, keys(0, false)));
    const auto held = HoldAfterRender{command::setTrackSoloState, "Piano", 2}.arm(w);

    // WHEN the user presses Stop while Pro Tools holds it, before it counts as not responding
    w.queue->start();
    EXPECT_TRUE(w.runUntil([&] { return w.pt.proTools.heldReplyCount() > 0; }, 1min));
    EXPECT_EQ(rowOf(screen, job.id).phase.find("not responding"), std::string::npos);
    w.queue->stop();
    EXPECT_TRUE(w.runUntil([&] { return !w.queue->isProcessing(); }, 1min));
    answerAgain(w);

    // THEN the job reads as stopped, with no word of a changed session
    const Row stopped = rowOf(screen, job.id);
    EXPECT_EQ(stopped.status, "Cancelled");
    EXPECT_EQ(stopped.failure, "");
}

// --- Pro Tools quits while the export reads its windows ---

TEST(ExportRoadScenario, ProToolsQuittingWhileTheExportReadsItsWindowsFailsTheJobAsTheQuitAtOnce)
{
    // GIVEN Drum Sum's export queued alone: its sources are traced through the Edit window, its
    // closed folder opened first; Pro Tools quits right after that folder opened
    ExportRoadWorld w;
    processing::ProcessingViewModel screen;
    screen.setQueue(w.queue.get());
    const QueueJob job = w.enqueueRoad("Road prints", only(w, drumSum(0)));
    const auto fired = std::make_shared<std::atomic<bool>>(false);
    w.pt.proTools.server().setCallObserver([&w, fired](const ptsim::CallRecord& call) {
        if (call.command() == command::setTrackOpenState && !fired->exchange(true)) {
            sk::postToMain([&w] { w.pt.quitProTools(); });
        }
    });

    // WHEN the queue runs it
    w.queue->start();
    std::optional<sk::MonotonicInstant> quitAt;
    EXPECT_TRUE(w.runUntil(
        [&] {
            if (!quitAt && !w.pt.isRunning()) {
                quitAt = w.pt.world.time.monotonicNow();
            }
            return !w.queue->isProcessing();
        },
        1min));
    w.pt.proTools.server().setCallObserver({});

    // THEN the row says the quit the moment it came: no wait for the menu bar of a Pro Tools that
    // is gone (15 seconds), and no print skipped for it passed off as the job's failure
    ASSERT_TRUE(quitAt.has_value());
    EXPECT_LT(w.pt.world.time.monotonicNow() - *quitAt, 1s);
    const Row failed = rowOf(screen, job.id);
    EXPECT_EQ(failed.status, "Failed");
    EXPECT_EQ(failed.failure, "Pro Tools quit while this job was running.");
}

// --- A source the I/O Setup typed wrong ---

TEST(ExportRoadScenario, AnOutputProToolsTakesOnlyAsAPhysicalOutIsBouncedAsOneWithoutAnError)
{
    // GIVEN Pro Tools refuses Out 1-2 as an output and takes it as a physical out
    ExportRoadWorld w;
    w.pt.proTools.faults().setMixSourceTypedWrong("Out 1-2", ptsim::MixSourceType::physicalOut);

    // WHEN Keys is exported
    auto run = w.exportNow(only(w, keys(0, false)));

    // THEN the bounce was tried again as a physical out, which wrote it: no error, no warning
    ASSERT_FALSE(run.failure) << sk::describe(run.failure);
    const ExportOutcome outcome = *run.result;
    EXPECT_EQ(resultLines(outcome), Strings{"Keys | WAV 48k/24b | Keys | written"});
    EXPECT_EQ(outcome.warnings, Strings{});
    EXPECT_EQ(outcome.skippedPrints, Strings{});
    EXPECT_EQ(linesContaining(w.lines(), "refused as"),
              Strings{"export bounce 'Keys': mix source 'Out 1-2' refused as output \u2014 succeeded as physicalOut "
                      "(the I/O Setup tab typed it wrong)"});
    Strings sent;
    for (const nlohmann::json& body : w.bodiesOf(command::exportMix)) {
        for (const nlohmann::json& source : body.value("mix_source_list", nlohmann::json::array())) {
            sent.push_back(source.value("source_type", "") + " " + source.value("name", ""));
        }
    }
    EXPECT_EQ(sent, (Strings{"Output Out 1-2", "PhysicalOut Out 1-2"}));
    EXPECT_EQ(namesIn(w.output), Strings{"Keys.wav"});
    EXPECT_EQ(heardIn(w.output / "Keys.wav"), (Strings{"Piano", "Organ"}));
    EXPECT_EQ(w.soloed(), Strings{"Vox"});
}

// --- Cancelled while Pro Tools renders ---

TEST(ExportRoadScenario, CancellingWhileTheDialogRendersPressesCancelUndoesTheIsolationAndRestoresTheSolos)
{
    // GIVEN Keys bounced with its effects bypassed, through Pro Tools' Bounce Mix dialog
    ExportRoadWorld w;
    std::stop_source stop;
    std::atomic<bool> rendering = false;

    // WHEN the job is cancelled as the render starts (told by Pro Tools itself, on whichever thread
    // starts it: a look between the test loop's turns can miss a render that starts and ends
    // while virtual time moves to its end)
    const std::size_t observer = w.pt.proTools.bounces().addObserver([&] {
        if (!stop.stop_requested() && w.pt.proTools.bounces().running()) {
            rendering = true;
            stop.request_stop();
        }
    });
    auto run = w.exportNow(only(w, keys(0, true)), stop.get_token());
    w.pt.proTools.bounces().removeObserver(observer);

    // THEN Cancel was pressed on the bounce's progress and the cancellation is what the export throws
    ASSERT_TRUE(rendering);
    ASSERT_TRUE(run.failure);
    EXPECT_THROW(std::rethrow_exception(run.failure), sk::CancellationError);
    EXPECT_EQ(linesContaining(w.lines(), "bounceDialog: pressed Cancel"),
              Strings{"bounceDialog: pressed Cancel on Pro Tools' bounce progress"});
    EXPECT_FALSE(ptsim::bounceProgressPanel(*w.pt.ui));
    EXPECT_FALSE(ptsim::bounceMixDialog(*w.pt.ui));
    EXPECT_EQ(namesIn(w.staging()), Strings{});
    EXPECT_EQ(namesIn(w.output), Strings{});
    // AND Keys' solos are off again and the user's solo and mute are back
    EXPECT_EQ(soloCommands(w), (Strings{"Vox off", "Piano, Organ on", "Piano, Organ off", "Vox on"}));
    EXPECT_EQ(w.soloed(), Strings{"Vox"});
    EXPECT_EQ(w.muted(), Strings{"Click"});
}

// --- The solos cannot be read before the prints ---

TEST(ExportRoadScenario, WithTheSolosUnreadableNoneIsClearedAndThePrintsRunWithTheUsersSoloOn)
{
    // GIVEN the session's solo and mute state cannot be read
    ExportRoadWorld w;
    w.pt.proTools.faults().failNthCall(command::getTrackList, 1);

    // WHEN Keys is exported
    auto run = w.exportNow(only(w, keys(0, false)));

    // THEN the export went on with the solos as they were: Vox, which the user soloed, is in
    // Keys' file with Piano and Organ
    ASSERT_FALSE(run.failure) << sk::describe(run.failure);
    EXPECT_EQ(resultLines(*run.result), Strings{"Keys | WAV 48k/24b | Keys | written"});
    const Strings unread = linesContaining(w.lines(), "couldn't read the session's solo/mute");
    ASSERT_EQ(unread.size(), 1U);
    EXPECT_TRUE(unread.front().starts_with(
        "export: couldn't read the session's solo/mute \u2014 printing with them as they are: commandFailed("))
        << unread.front();
    EXPECT_EQ(heardIn(w.output / "Keys.wav"), (Strings{"Piano", "Organ", "Vox"}));
    // AND the result says so: the print was made with a solo of the user's possibly on
    EXPECT_EQ(run.result->warnings,
              Strings{"The session\u2019s solos could not be read or switched off before printing \u2014 a track "
                      "soloed in Pro Tools may be heard in Keys."});
    // AND no solo was switched but Keys' own, and nothing was put back
    EXPECT_EQ(soloCommands(w), (Strings{"Piano, Organ on", "Piano, Organ off"}));
    EXPECT_EQ(linesContaining(w.lines(), "restored solo/mute"), Strings{});
    EXPECT_EQ(w.soloed(), Strings{"Vox"});
    EXPECT_EQ(w.muted(), Strings{"Click"});
}

} // namespace
} // namespace quenda::test::exportroad
