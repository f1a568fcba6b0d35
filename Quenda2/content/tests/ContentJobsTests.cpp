// Committed imports become queue jobs; reopened jobs come back on their screen with their work.
#include "ContentTestSupport.h"

#include <gtest/gtest.h>

using namespace quenda;
using namespace quenda::content;
using quenda::content::test::ContentHarness;

namespace {

// Drives the content view model through a ContentHarness and checks how jobs enter the queue,
// start, and come back when reopened. The two helpers below build a payload holding one Bass track
// and put a job on the queue directly, without going through the view model. Reopening is
// asynchronous for jobs that open a session: resumeJob() starts it, settle() lets it run up to the
// resumer's gate, and a second settle() after the gate opens lets it finish. Checks between the
// two settles see the job half reopened. The last tests cover the toast that tells which tracks
// and files a reopened import leaves out.
ImportJobPayload jobsImportPayload(bool organize, ImportDestination destination,
                                   std::optional<std::string> sessionPath = "/sessions/Song.ptx")
{
    ImportJobPayload payload;
    payload.isOrganize = organize;
    payload.destination = std::move(destination);
    payload.sessionPath = std::move(sessionPath);
    Instrument bass;
    bass.name = "Bass";
    bass.filePath = "/audio/bass.wav";
    payload.data.tracks.push_back(bass);
    return payload;
}

// Enqueues without starting anything and reads the job from the back of the list, so it relies on
// new jobs being appended. The result is a copy: its id can still be compared after the queue has
// dropped the job.
QueueJob jobsQueued(ContentHarness& h, QueueJobKind kind)
{
    const QUuid id = QUuid::createUuid();
    h.queue.enqueue(std::move(kind), "Job", "Sub", id);
    return h.queue.jobs().back();
}

} // namespace

TEST(ContentJobsTests, RunningAnImportNowQueuesItAndStartsOnlyThatJob)
{
    ContentHarness h;
    // The subtitle is passed through as plain text: "3 tracks" must come back unchanged although
    // the payload holds a single track.
    h.content->runImportNow(jobsImportPayload(false, ImportDestination{}), "Import Song", "3 tracks");

    ASSERT_EQ(h.queue.jobs().size(), 1u);
    const QueueJob& job = h.queue.jobs().front();
    EXPECT_EQ(job.title, "Import Song");
    EXPECT_EQ(job.subtitle, "3 tracks");
    ASSERT_NE(job.kind.importPayload(), nullptr);
    EXPECT_FALSE(job.kind.importPayload()->isOrganize);
    ASSERT_EQ(h.queue.startedSubsets.size(), 1u);
    // The whole set is compared, so starting any further id along with this job would fail here.
    EXPECT_EQ(h.queue.startedSubsets.front(), (std::set<QUuid>{job.id}));
}

TEST(ContentJobsTests, RunningAnImportNowWhileTheQueueRunsOnlyQueuesIt)
{
    ContentHarness h;
    // The queue has to be running before the call, because that state decides whether
    // runImportNow() also starts the job it adds.
    h.queue.publishProcessing(true);
    h.content->runImportNow(jobsImportPayload(false, ImportDestination{}), "Import", "");
    EXPECT_EQ(h.queue.jobs().size(), 1u);
    EXPECT_TRUE(h.queue.startedSubsets.empty());
}

TEST(ContentJobsTests, QueuingAnImportStartsNothing)
{
    ContentHarness h;
    h.content->enqueueImport(jobsImportPayload(true, ImportDestination{}), "Organise", "");
    h.content->enqueueImport(jobsImportPayload(true, ImportDestination{}), "Organise again", "");
    ASSERT_EQ(h.queue.jobs().size(), 2u);
    // Both payloads are alike, yet each commit must get its own id: statuses and started subsets
    // refer to jobs by id alone.
    EXPECT_NE(h.queue.jobs()[0].id, h.queue.jobs()[1].id);
    EXPECT_TRUE(h.queue.startedSubsets.empty());
}

TEST(ContentJobsTests, ReopeningAnExportJobRestoresItAndTakesItOffTheQueue)
{
    // The running job stays, and so does a failed one: its record says what it made and why it
    // stopped.
    struct Case {
        bool running;
        bool failed;
        bool staysQueued;
    };
    // Only the plain queued job leaves the list. No case is both running and failed, so each flag
    // is tested as a reason to stay by itself.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(c.failed ? "failed" : c.running ? "running" : "queued");
        ContentHarness h;
        ExportJobPayload payload;
        payload.sessionName = "Song";
        // A single default Print is enough to tell a restored payload (1 print) from an empty one
        // (0).
        payload.exportData.prints.push_back(Print{});
        const QueueJob job = jobsQueued(h, QueueJobKind::export_(payload));
        if (c.running) {
            // The id names which job is running; the flag alone would only say that the queue is
            // busy.
            h.queue.publishProcessing(true, job.id);
        }
        if (c.failed) {
            h.queue.publishStatuses({{job.id, QueueJobStatus::failed("Pro Tools quit while this job was running.")}});
        }
        // The queue is opened from the dashboard, which leaves no return behind, so a return found
        // at the end could only have been set by resumeJob().
        h.content->openQueue();

        h.content->resumeJob(job);

        EXPECT_EQ(h.content->currentState(), AppState::export_);
        EXPECT_FALSE(h.content->screenChangeAnimated());
        // Exactly one entry and one sync, the same counts as entering export from the dashboard:
        // restoring a job must not prepare the screen twice.
        EXPECT_EQ(h.exportModel->enterCount(), 1);
        EXPECT_EQ(h.exportModel->syncCount(), 1);
        ASSERT_TRUE(h.exportModel->restored());
        EXPECT_EQ(h.exportModel->restored()->prints.size(), 1u);
        EXPECT_EQ(h.queue.jobs().size(), c.staysQueued ? 1u : 0u);
        if (c.failed) {
            // Kept failed, its message with it, and marked as reopened as a failed import is.
            QueueJobStatus::Failed reopened{"Pro Tools quit while this job was running."};
            reopened.reopened = true;
            EXPECT_EQ(h.queue.statuses().at(job.id), QueueJobStatus{reopened});
        }
        // Reopening is not a trip back from the queue.
        EXPECT_FALSE(h.content->queueReturn());
    }
}

TEST(ContentJobsTests, ReopeningAnOrganiseJobWithoutASessionToOpenShowsAnEmptyEditor)
{
    ContentHarness h;
    // Leftover tracks make the later emptiness check meaningful; an engine that started empty
    // would pass without any reset.
    h.giveTracks(2);
    // Made in a new session: there is nothing to open first.
    const QueueJob job = jobsQueued(h, QueueJobKind::importJob(jobsImportPayload(
                                           true, ImportDestination{ImportDestination::NewSession{"New", "/tmp"}})));
    h.content->resumeJob(job);
    ContentHarness::settle();

    EXPECT_EQ(h.content->currentState(), AppState::organize);
    EXPECT_TRUE(h.engine().tracks().empty());
    EXPECT_EQ(h.importModel->resetCount(), 1);
    // The payload still carries the default session path, so it is the NewSession destination that
    // keeps the resumer from being called. Compare the next test, where the same path with a
    // default destination is opened.
    EXPECT_EQ(h.resumer->organizeCalls, 0);
    // No resume ran to its end here, so the job is still listed after the editor shows.
    EXPECT_EQ(h.queue.jobs().size(), 1u);
}

TEST(ContentJobsTests, ReopeningAnOrganiseJobOpensItsSessionThenLeavesTheQueue)
{
    ContentHarness h;
    const QueueJob job = jobsQueued(h, QueueJobKind::importJob(jobsImportPayload(true, ImportDestination{})));
    h.content->resumeJob(job);
    ContentHarness::settle();
    // The call is now waiting at the closed gate. Asserting it first shows that the job is still
    // queued because the resume is unfinished, not because it never began.
    ASSERT_EQ(h.resumer->organizeCalls, 1);
    EXPECT_EQ(h.resumer->lastSession, std::filesystem::path("/sessions/Song.ptx"));
    EXPECT_EQ(h.queue.jobs().size(), 1u); // not before the resume is done

    h.resumer->gate->open();
    ContentHarness::settle();

    EXPECT_EQ(h.queue.jobs().size(), 0u);
    // An organise pass ends on the editor page, whereas a reopened import moves on to its session
    // settings.
    EXPECT_EQ(h.content->importSubScreen(), ImportScreens::Editor);
}

TEST(ContentJobsTests, ReopeningAnImportJobEndsOnItsSessionSettings)
{
    ContentHarness h;
    // Passing false for the organize flag is what routes the job to the import screen and to
    // importCalls instead of organizeCalls.
    const QueueJob job = jobsQueued(h, QueueJobKind::importJob(jobsImportPayload(false, ImportDestination{})));
    h.content->resumeJob(job);
    ContentHarness::settle();
    EXPECT_EQ(h.content->currentState(), AppState::import_);
    // The editor shows while the session is still being opened; the settings page may appear only
    // once the resume has succeeded.
    EXPECT_EQ(h.content->importSubScreen(), ImportScreens::Editor);

    h.resumer->gate->open();
    ContentHarness::settle();

    EXPECT_EQ(h.resumer->importCalls, 1);
    EXPECT_EQ(h.content->importSubScreen(), ImportScreens::SessionSettings);
    EXPECT_TRUE(h.queue.jobs().empty());
}

TEST(ContentJobsTests, AResumeThatFailsLeavesTheJobQueued)
{
    ContentHarness h;
    const QueueJob job = jobsQueued(h, QueueJobKind::importJob(jobsImportPayload(false, ImportDestination{})));
    h.content->resumeJob(job);
    ContentHarness::settle();
    // The answer is changed while the call waits at the gate, so it is in place before the resume
    // can finish.
    h.resumer->answer = false;
    h.resumer->gate->open();
    ContentHarness::settle();
    EXPECT_EQ(h.queue.jobs().size(), 1u);
    // Both steps that follow a successful resume must be skipped: the job is not removed and the
    // page does not move to the session settings.
    EXPECT_EQ(h.content->importSubScreen(), ImportScreens::Editor);
}

TEST(ContentJobsTests, LeavingTheEditorWhileItsResumeOpensTheSessionCancelsIt)
{
    ContentHarness h;
    const QueueJob job = jobsQueued(h, QueueJobKind::importJob(jobsImportPayload(true, ImportDestination{})));
    h.content->resumeJob(job);
    ContentHarness::settle();
    ASSERT_EQ(h.resumer->organizeCalls, 1);

    // The screen changes while the resume waits, and the gate opens only afterwards. A resume that
    // finishes late must neither take the job off the queue nor pull the user back to the editor.
    h.content->setScreen(AppState::dashboard);
    h.resumer->gate->open();
    ContentHarness::settle();

    EXPECT_TRUE(h.resumer->sawStop);
    EXPECT_EQ(h.queue.jobs().size(), 1u);
    EXPECT_EQ(h.content->currentState(), AppState::dashboard);
}

TEST(ContentJobsTests, AJobThatCannotBeReopenedIsIgnored)
{
    ContentHarness h;
    // An organise pass with no session file has nothing to show its tracks from.
    const QueueJob job =
        jobsQueued(h, QueueJobKind::importJob(jobsImportPayload(true, ImportDestination{}, std::nullopt)));
    // Starting from the queue makes the refusal visible: the screen must still be processing after
    // the call, with the job in place.
    h.content->openQueue();
    h.content->resumeJob(job);
    EXPECT_EQ(h.content->currentState(), AppState::processing);
    EXPECT_EQ(h.queue.jobs().size(), 1u);
}

TEST(ContentJobsTests, TheCommitToastShowsTheScreensTextUntilDismissed)
{
    ContentHarness h;
    EXPECT_FALSE(h.content->hasCommitMessage());
    h.content->showCommitMessage("3 prints queued");
    EXPECT_TRUE(h.content->hasCommitMessage());
    EXPECT_EQ(h.content->commitMessage(), "3 prints queued");
    h.content->dismissCommitMessage();
    EXPECT_FALSE(h.content->hasCommitMessage());
}

TEST(ContentJobsTests, APresetFailureShowsTheAlertUntilDismissed)
{
    ContentHarness h;
    EXPECT_FALSE(h.content->showsPresetAlert());
    // The error is set on the export model while the dashboard shows, so the alert follows the
    // model's error and does not depend on the export screen being open.
    h.exportModel->setPresetError(QStringLiteral("The file is not a preset."));
    EXPECT_TRUE(h.content->showsPresetAlert());
    EXPECT_EQ(h.content->presetAlertTitle(), "Couldn't use that preset");
    EXPECT_EQ(h.content->presetAlertMessage(), "The file is not a preset.");
    h.content->dismissPresetAlert();
    EXPECT_FALSE(h.content->showsPresetAlert());
    // Dismissing clears the text as well as the flag, so an old message cannot show up with a
    // later alert.
    EXPECT_EQ(h.content->presetAlertMessage(), "");
}

TEST(ContentJobsTests, AFinishedQueueRunIsToldToTheTourOnlyWithASummary)
{
    ContentHarness h;
    // Two publishes must give one note: the summary is told, and the nullopt after it adds
    // nothing.
    h.queue.publishSummary("2 jobs done");
    h.queue.publishSummary(std::nullopt);
    EXPECT_EQ(h.tour.notes, (std::vector<std::string>{"queueFinished"}));
}

TEST(ContentJobsTests, AnImportReopenedAfterItEndedPartWayNamesWhatItLeavesOutAndKeepsOnlyAFailedJob)
{
    const std::string failure = "import failed: One or more audio files could not be found.";
    QueueJobStatus::Failed reopenedFailure{failure};
    // The expected status is built by hand because it combines the original message with the
    // reopened flag; QueueJobStatus::failed() takes only the message.
    reopenedFailure.reopened = true;
    const struct {
        const char* name;
        QueueJobStatus ended;
        // A failed job stays listed, marked as reopened with its message kept; a stopped one says
        // nothing of its session and leaves the queue as any reopened job does.
        std::optional<QueueJobStatus> keptAs;
    } cases[] = {
        {"failed", QueueJobStatus::failed(failure), QueueJobStatus{reopenedFailure}},
        {"stopped", QueueJobStatus::cancelled(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import of Kick and Bass that ended with Kick in its session: its record marks Kick
        ContentHarness h;
        ImportJobPayload payload = jobsImportPayload(false, ImportDestination{});
        Instrument kick;
        kick.name = "Kick";
        kick.filePath = "/audio/kick.wav";
        kick.processed = true;
        // Inserted in front of the helper's Bass, giving Kick, Bass. Only Kick is marked
        // processed, so only Kick may be named in the toast.
        payload.data.tracks.insert(payload.data.tracks.begin(), kick);
        const QueueJob job = jobsQueued(h, QueueJobKind::importJob(std::move(payload)));
        // The ending has to be published before resumeJob(), since it decides whether the job is
        // kept once its pass is back.
        h.queue.publishStatuses({{job.id, c.ended}});

        // WHEN the user reopens it and the resume has put its pass back
        h.content->resumeJob(job);
        ContentHarness::settle();
        h.resumer->gate->open();
        ContentHarness::settle();

        // THEN the pass is on its session settings and the toast says Kick is in the session
        // already and left out
        EXPECT_EQ(h.content->importSubScreen(), ImportScreens::SessionSettings);
        EXPECT_EQ(h.content->commitMessage().toStdString(), "Already in the session, left out of this import: Kick.");
        // An engaged keptAs means the same job, by id, is still listed with exactly that status;
        // an empty one means the queue must be empty.
        if (c.keptAs) {
            ASSERT_EQ(h.queue.jobs().size(), 1u);
            EXPECT_EQ(h.queue.jobs().front().id, job.id);
            EXPECT_EQ(h.queue.statuses().at(job.id), *c.keptAs);
        } else {
            EXPECT_TRUE(h.queue.jobs().empty());
        }
    }
}

TEST(ContentJobsTests, AStoppedImportWhoseMaybeImportedFilesCouldNotBeLookedForStaysInTheQueue)
{
    // Both cases reopen the same payload and differ only in what the resumer reports. If Snare is
    // found, it joins Kick in one sentence and the job leaves. If the session could not be read,
    // the file snare.wav gets its own sentence and the job stays, so that the check can be
    // repeated.
    const struct {
        const char* name;
        std::vector<std::string> found;
        std::vector<std::string> notLookedFor;
        std::string note;
        bool staysQueued;
    } cases[] = {
        {"Snare found in the session", {"Snare"}, {}, "Already in the session, left out of this import: Kick, Snare.",
         false},
        {"the session unreadable", {}, {"snare.wav"},
         "Already in the session, left out of this import: Kick. \u201Csnare.wav\u201D may already be in the "
         "session, which could not be read to check, so it is not in this import: reopen the job to check again.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN an import of Kick, Snare and Bass stopped with Kick in its session and the call with
        // Snare cut off
        ContentHarness h;
        ImportJobPayload payload = jobsImportPayload(false, ImportDestination{});
        Instrument kick;
        kick.name = "Kick";
        kick.filePath = "/audio/kick.wav";
        kick.processed = true;
        Instrument snare;
        snare.name = "Snare";
        snare.filePath = "/audio/snare.wav";
        // This mark sets Snare apart from Kick: whether it reached the session is unknown, so the
        // resume has to look for it instead of trusting the record.
        snare.mayHaveBeenImported = true;
        payload.data.tracks.insert(payload.data.tracks.begin(), {kick, snare});
        const QueueJob job = jobsQueued(h, QueueJobKind::importJob(std::move(payload)));
        h.queue.publishStatuses({{job.id, QueueJobStatus::cancelled()}});
        // The resumer's findings are set before the job is reopened, so they are ready when the
        // gate lets the resume finish.
        h.resumer->foundInSession = c.found;
        h.resumer->notLookedFor = c.notLookedFor;

        // WHEN the user reopens it and the resume has looked for Snare and put its pass back
        h.content->resumeJob(job);
        ContentHarness::settle();
        h.resumer->gate->open();
        ContentHarness::settle();

        // THEN the toast names what was left out and why, and a job with files not looked for
        // stays in the queue to be reopened again
        EXPECT_EQ(h.content->commitMessage().toStdString(), c.note);
        EXPECT_EQ(h.queue.jobs().size(), c.staysQueued ? 1u : 0u);
    }
}

TEST(ContentJobsTests, AFailedOrganiseJobReopenedLeavesTheQueue)
{
    // GIVEN an organise pass that failed: it imported no file of its own
    ContentHarness h;
    const QueueJob job = jobsQueued(h, QueueJobKind::importJob(jobsImportPayload(true, ImportDestination{})));
    // The same kind of status that keeps an import job listed. Here it must not, which shows that
    // the exception for failed jobs does not extend to organise passes.
    h.queue.publishStatuses({{job.id, QueueJobStatus::failed("organize failed: Pro Tools quit.")}});

    // WHEN the user reopens it and its session is back
    h.content->resumeJob(job);
    ContentHarness::settle();
    h.resumer->gate->open();
    ContentHarness::settle();

    // THEN it is taken off the queue, as every other reopened job is
    EXPECT_EQ(h.resumer->organizeCalls, 1);
    EXPECT_TRUE(h.queue.jobs().empty());
}

TEST(ContentJobsTests, TheNoteOfAReopenedImportNamesTheTracksInTheSessionAndTheFilesGoneForGood)
{
    // Only the name is filled in, because the note speaks of imported tracks by name and needs
    // neither a path nor a mark.
    const auto named = [](std::string name) {
        Instrument track;
        track.name = std::move(name);
        return track;
    };
    // The lists differ in what they hold: imported and found give track names, leftOut and
    // notLookedFor give file names. Imported and found names share one sentence, imported first,
    // while each missing file gets a sentence of its own, so "both" with two files gone reads as
    // three sentences.
    const struct {
        const char* name;
        std::vector<Instrument> imported;
        std::vector<std::string> leftOut;
        std::vector<std::string> found;        // found in the session after a call cut off
        std::vector<std::string> notLookedFor; // the session unreadable
        // Empty when nothing was left out, which is distinct from an empty text.
        std::optional<std::string> note;
    } cases[] = {
        {"nothing left out", {}, {}, {}, {}, std::nullopt},
        {"tracks in the session", {named("Kick In"), named("Snare Top")}, {}, {}, {},
         "Already in the session, left out of this import: Kick In, Snare Top."},
        {"a file gone", {}, {"Gtr DI.wav"}, {}, {},
         "\u201CGtr DI.wav\u201D could not be prepared again: its file is gone, so it is not in this import."},
        {"both", {named("Bass DI")}, {"Gtr DI.wav", "Keys.wav"}, {}, {},
         "Already in the session, left out of this import: Bass DI. \u201CGtr DI.wav\u201D could not be prepared "
         "again: its file is gone, so it is not in this import. \u201CKeys.wav\u201D could not be prepared again: "
         "its file is gone, so it is not in this import."},
        {"tracks found in the session after a call cut off, named with the imported ones", {named("Kick In")}, {},
         {"Snare Top"}, {}, "Already in the session, left out of this import: Kick In, Snare Top."},
        {"only found ones", {}, {}, {"Snare Top"}, {}, "Already in the session, left out of this import: Snare Top."},
        {"files not looked for", {named("Kick In")}, {}, {}, {"Snare Top.wav"},
         "Already in the session, left out of this import: Kick In. \u201CSnare Top.wav\u201D may already be in "
         "the session, which could not be read to check, so it is not in this import: reopen the job to check "
         "again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueueJobResumption resumption;
        resumption.importedTracks = c.imported;
        // The note is built by a static function from its arguments alone, so no harness, queue or
        // resume is needed to check the wording.
        EXPECT_EQ(ContentViewModel::resumedImportNote(resumption, c.leftOut, c.found, c.notLookedFor), c.note);
    }
}
