/*
 * Pins both faces of QueueJobInterruption: the sentence the user reads and the data the queue
 * takes from a caught one. The first test builds an interruption through each factory it lists and
 * expects message(), what() and queueErrorMessage to agree word for word. The second throws one
 * and reads back its kind and partial outcome, then reads the session names of another.
 */
#include <Quenda2/queue/QueueJobInterruption.h>

#include <Quenda2/session/QueueErrorMessage.h>

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>

namespace {

using quenda::ExportOutcome;
using quenda::queueErrorMessage;
using quenda::QueueJobInterruption;
using quenda::QueueJobOutcome;

// Shared by two rows, one with a partial outcome and one without, so any wording that depended on
// the partial would fail one of them.
const std::string proToolsQuitText =
    "Pro Tools quit while this job was running. The queue is paused: press Start to continue with the rest.";

// An export that had bounced one of its three files when Pro Tools went away.
QueueJobOutcome partialExport()
{
    // Each call makes new bounce ids, so a test that compares outcomes must keep one result and
    // reuse it, as the second test does.
    ExportOutcome outcome;
    // Three bounces were asked for but only two have results: Mix has no error, Inst has one, and
    // the third was never reached.
    outcome.requestedBounces = 3;
    outcome.results = {
        ExportOutcome::BounceResult{QUuid::createUuid(), "Mix", "WAV 24/48", "Song Mix.wav", std::nullopt},
        ExportOutcome::BounceResult{QUuid::createUuid(), "Inst", "WAV 24/48", "Song Inst.wav", "Pro Tools quit"},
    };
    return QueueJobOutcome::export_(outcome);
}

// The missing session is worded too: a nullopt target reads as “no session” in the place where the
// other session's name would stand. Every text says that the queue is paused and mentions Start,
// so a new kind of interruption should get a row here with both.
TEST(QueueJobInterruption, TellsTheUserWhatHappenedThatTheQueueIsPausedAndWhatToDo)
{
    const struct {
        const char* name;
        QueueJobInterruption interruption;
        std::string text;
    } cases[] = {
        {"Pro Tools quit", QueueJobInterruption::proToolsQuit(), proToolsQuitText},
        {"Pro Tools quit during an export with failed bounces", QueueJobInterruption::proToolsQuit(partialExport()),
         proToolsQuitText},
        {"another session is open", QueueJobInterruption::sessionChanged("Song", std::string("Other Song")),
         "The session in Pro Tools changed from \u201cSong\u201d to \u201cOther Song\u201d while this job was running. "
         "The queue is paused: check the session, then press Start to continue."},
        {"no session is open", QueueJobInterruption::sessionChanged("Song", std::nullopt),
         "The session in Pro Tools changed from \u201cSong\u201d to \u201cno session\u201d while this job was running. "
         "The queue is paused: check the session, then press Start to continue."},
        {"the connection to Pro Tools is lost", QueueJobInterruption::connectionLost(partialExport()),
         "The connection to Pro Tools was lost while this job was running. The queue is paused: check Pro Tools, "
         "then press Start to continue with the rest."},
        {"the open of the job's session is cancelled by another caller",
         QueueJobInterruption::sessionOpenInterrupted("Song"),
         "Opening \u201cSong\u201d for this job was interrupted. The queue is paused: press Start to continue with "
         "the rest."},
        {"Pro Tools stops answering as the export puts the solos and mutes back, and the user stops the job",
         QueueJobInterruption::proToolsHungRestoring(),
         "Pro Tools stopped responding while the session\u2019s solos and mutes were being put back, and the job was "
         "stopped: check them in Pro Tools. The queue is paused: if Pro Tools stays unresponsive, quit and reopen it, "
         "then press Start to continue with the rest."},
        {"a partial outcome does not change the text",
         QueueJobInterruption::sessionChanged("Song", std::nullopt, partialExport()),
         "The session in Pro Tools changed from \u201cSong\u201d to \u201cno session\u201d while this job was running. "
         "The queue is paused: check the session, then press Start to continue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a job cut off from under it / WHEN the error is shown, as the error's own sentence
        // or as the queue words any error that ends a job
        // THEN the user reads the same words
        EXPECT_EQ(c.interruption.message(), c.text);
        // A handler that knows only std::exception sees what(), so it must not fall back to a
        // shorter or technical text.
        EXPECT_EQ(std::string(c.interruption.what()), c.text);
        // This is the path a failed job's text takes; the interruption has to come through it
        // without any rewording.
        EXPECT_EQ(queueErrorMessage(std::make_exception_ptr(c.interruption)), c.text);
    }
}

TEST(QueueJobInterruption, CarriesWhatTheJobHadDoneAndTheSessionsForTheQueue)
{
    // GIVEN Pro Tools quitting during an export with failed bounces, and the session changing
    const QueueJobOutcome partial = partialExport();
    // The outcome is kept in a local and passed in, because a second partialExport() would carry
    // other ids than the ones compared below.
    const QueueJobInterruption quit = QueueJobInterruption::proToolsQuit(partial);
    const QueueJobInterruption changed = QueueJobInterruption::sessionChanged("Song", std::string("Other Song"));

    // WHEN the queue catches them / THEN it tells the two apart and keeps the partial outcome
    try {
        // A real throw checks that the object survives being copied into the exception and caught
        // by its own type. If the handler did not match, the exception would leave the test body
        // and fail it.
        throw quit;
    } catch (const QueueJobInterruption& caught) {
        EXPECT_EQ(caught.kind(), QueueJobInterruption::Case::proToolsQuit);
        // An optional equals a plain value only when it holds one, so this also proves that the
        // partial is present.
        EXPECT_EQ(caught.partial(), partial);
    }
    EXPECT_EQ(changed.kind(), QueueJobInterruption::Case::sessionChanged);
    EXPECT_EQ(changed.from(), "Song");
    EXPECT_EQ(changed.to(), "Other Song");
    // Leaving out the partial gives nullopt rather than an empty outcome, which lets the queue
    // tell “nothing known” from “nothing done”.
    EXPECT_EQ(changed.partial(), std::nullopt);
    EXPECT_EQ(QueueJobInterruption::proToolsQuit().partial(), std::nullopt);
}

} // namespace
