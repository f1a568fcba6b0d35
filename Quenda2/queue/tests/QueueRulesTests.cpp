// The queue's wording (status line, end-of-run summary, the switch question) and the two file
// rules of a session switch, over real files, links and redundant components.

#include <Quenda2/queue/QueueRules.h>
#include <Quenda2/queue/QueueSessionSwitch.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::isSameSessionFile;
using quenda::QueueJobOutcome;
using quenda::QueueJobStatus;
using quenda::QueueSessionSwitch;
namespace QueueRules = quenda::QueueRules;

// One letter per job: q queued, r running, c completed, f failed, x cancelled.
std::vector<QueueJobStatus> statuses(std::string_view letters)
{
    // Holds one status per recognised letter, in the order of the string, so "crqq" becomes four
    // statuses. The empty string gives an empty list, which the status line test uses for a queue
    // with no jobs.
    std::vector<QueueJobStatus> list;
    for (const char letter : letters) {
        switch (letter) {
        case 'q':
            list.push_back(QueueJobStatus::queued());
            break;
        case 'r':
            // The half-run fraction and the step text never show in the expected status lines:
            // "crqq" reads "1 of 4", so a running job counts as not finished however far it has
            // come.
            list.push_back(QueueJobStatus::running({0.5, "Bouncing “Drums”…", {}}));
            break;
        case 'c':
            list.push_back(QueueJobStatus::completed(QueueJobOutcome::export_({})));
            break;
        case 'f':
            // The failure message is there only to build the status. The expected lines give the
            // number of failed jobs and leave the message out.
            list.push_back(QueueJobStatus::failed("Pro Tools is not reachable."));
            break;
        case 'x':
            list.push_back(QueueJobStatus::cancelled());
            break;
        default:
            // This failure does not stop the test. The letter adds nothing, so the list comes out
            // shorter than the string and the totals expected by the row no longer fit.
            ADD_FAILURE() << "unknown status letter " << letter;
        }
    }
    return list;
}

TEST(QueueRules, TheStatusLineCountsFinishedJobsAndNamesWhatWentWrong)
{
    // The rows cover three forms. No jobs gives a fixed text whatever the flag. When every job has
    // ended, the line counts the completed ones and names failures and cancellations, again
    // whatever the flag: "ccfxx" is 2 completed of 5, with 1 failed and 2 cancelled. While a job
    // is still queued or running, the flag picks the wording and the number is that of ended jobs,
    // so "fxq" reads "2 of 3 done." although neither completed.
    const struct {
        const char* jobs;
        bool processing;
        const char* text;
    } cases[] = {
        {"", false, "Nothing processing"},
        {"", true, "Nothing processing"},
        {"c", false, "All 1 session complete."},
        {"ccc", true, "All 3 sessions complete."},
        {"ccfxx", false, "2 of 5 complete · 1 failed · 2 cancelled."},
        {"crqq", true, "Processing 1 of 4…"},
        {"crqq", false, "1 of 4 done."},
        {"qq", true, "Processing 0 of 2…"},
        {"fxq", false, "2 of 3 done."},
        {"cf", false, "1 of 2 complete · 1 failed."},
        {"cx", true, "1 of 2 complete · 1 cancelled."},
        {"ff", false, "0 of 2 complete · 2 failed."},
        {"x", false, "0 of 1 complete · 1 cancelled."},
    };
    for (const auto& c : cases) {
        // GIVEN the queue's statuses WHEN its status line is worded THEN it reads exactly so
        EXPECT_EQ(QueueRules::progressText(statuses(c.jobs), c.processing), c.text)
            << c.jobs << (c.processing ? " processing" : " idle");
    }
}

TEST(QueueRules, TheSummaryOfARunNamesWhatItDidAndWhatStillWaits)
{
    // The text is built from parts in a fixed order: completed of processed, failed, cancelled,
    // paused. A part with nothing to report is dropped. With nothing processed there is no "of"
    // part, and waiting jobs in an unfinished run win over the cancelled flag: 0 processed,
    // cancelled, 1 waiting reads "Paused · 1 waiting", whereas the same run finished with none
    // waiting reads "Cancelled — nothing ran."
    const struct {
        // Completed and failed need not add up to processed: the row with 4 processed, 1 completed
        // and 2 failed leaves one job that shows in neither number.
        std::int64_t processed, completed, failed;
        bool cancelled;
        std::int64_t waiting;
        // When true, the paused part is left out even if the waiting count is above zero, as in
        // the row with 5 waiting.
        bool finished;
        const char* text;
    } cases[] = {
        {3, 2, 1, false, 0, true, "2 of 3 complete · 1 failed"},
        {3, 3, 0, false, 2, false, "3 of 3 complete · paused · 2 waiting"},
        {0, 0, 0, false, 2, false, "Paused · 2 waiting"},
        {0, 0, 0, false, 0, false, "Nothing to process."},
        {0, 0, 0, true, 0, true, "Cancelled — nothing ran."},
        {2, 1, 0, true, 0, true, "1 of 2 complete · cancelled"},
        {0, 0, 0, false, 0, true, "Nothing to process."},
        {0, 0, 0, true, 1, false, "Paused · 1 waiting"},
        {1, 1, 0, false, 0, true, "1 of 1 complete"},
        {4, 1, 2, true, 3, false, "1 of 4 complete · 2 failed · cancelled · paused · 3 waiting"},
        {2, 2, 0, false, 5, true, "2 of 2 complete"}, // a finished run has no paused part
        {2, 0, 0, false, -1, false, "0 of 2 complete"},
    };
    for (const auto& c : cases) {
        // WHEN a run ends with these counts THEN its summary reads exactly so
        EXPECT_EQ(QueueRules::completionSummary(c.processed, c.completed, c.failed, c.cancelled, c.waiting, c.finished),
                  c.text)
            << c.text;
    }
}

TEST(QueueRules, ThePausedPartCountsWaitingJobsAndIsNoneWithoutThem)
{
    // WHEN jobs wait THEN they are counted; WHEN none do THEN there is no paused part
    EXPECT_EQ(QueueRules::waitingText(1), "paused · 1 waiting");
    // The word is in lower case because the text is joined on behind other parts of the summary;
    // standing alone there, it appears as "Paused".
    EXPECT_EQ(QueueRules::waitingText(12), "paused · 12 waiting");
    EXPECT_EQ(QueueRules::waitingText(0), std::nullopt);
    // A negative count is treated like zero, so it can never reach the text. The summary row with
    // -1 waiting relies on the same rule.
    EXPECT_EQ(QueueRules::waitingText(-3), std::nullopt);
}

TEST(QueueRules, AnExportThatMadeNoFileFailsAndOneThatLostABounceToAStopIsCancelled)
{
    using quenda::AutomationOutcome;
    using quenda::ExportOutcome;
    // Both helpers give a file name, so a name alone does not mean that a file was made. What sets
    // them apart is the error, present only in the bad one.
    const auto good = [] { return ExportOutcome::BounceResult{.printName = "Full Mix", .fileName = "Full Mix"}; };
    const auto bad = [] {
        return ExportOutcome::BounceResult{.printName = "Full Mix", .fileName = "Full Mix",
                                           .error = "The bounce could not be written: the disk is full."};
    };
    const ExportOutcome noneMade{.requestedBounces = 1, .results = {bad()}};
    // Has no results at all, only a skipped print, so there is no bounce error to quote and the
    // failure needs its own wording.
    const ExportOutcome allSkipped{.requestedBounces = 1, .skippedPrints = {"Drums \u2014 no tracks"}};
    const ExportOutcome oneMade{.requestedBounces = 2, .results = {good(), bad()}};
    const ExportOutcome allMade{.requestedBounces = 1, .results = {good()}};
    // Nothing was applied here, although two items were requested. The import still ends as
    // completed, even with the stop flag set, because the rule about missing files concerns
    // exports only.
    const AutomationOutcome imported{.requested = 2, .applied = 0, .skipped = {"Kick", "Snare"}};
    struct Case {
        const char* name;
        QueueJobOutcome outcome;
        bool stopped;
        QueueJobStatus expected;
    };
    // For an export, the stop matters only if something was lost. Two requested with one made is
    // completed when not stopped, but cancelled when stopped. One requested and made stays
    // completed despite the stop. With nothing made, the stop decides between cancelled and
    // failed, and a failure carries the outcome along with its message. An export that requested
    // nothing is completed, since nothing is missing.
    const std::vector<Case> cases{
        {"nothing rendered", QueueJobOutcome::export_(noneMade), false,
         QueueJobStatus::failed("No file was rendered. The bounce could not be written: the disk is full.",
                                QueueJobOutcome::export_(noneMade))},
        {"every print skipped", QueueJobOutcome::export_(allSkipped), false,
         QueueJobStatus::failed("No file was rendered: every print was skipped.",
                                QueueJobOutcome::export_(allSkipped))},
        {"one of two rendered", QueueJobOutcome::export_(oneMade), false,
         QueueJobStatus::completed(QueueJobOutcome::export_(oneMade))},
        {"stopped mid-bounce", QueueJobOutcome::export_(noneMade), true, QueueJobStatus::cancelled()},
        {"stopped after a file, then a bounce lost", QueueJobOutcome::export_(oneMade), true,
         QueueJobStatus::cancelled()},
        {"stopped after every file was made", QueueJobOutcome::export_(allMade), true,
         QueueJobStatus::completed(QueueJobOutcome::export_(allMade))},
        {"nothing was asked for", QueueJobOutcome::export_({}), false,
         QueueJobStatus::completed(QueueJobOutcome::export_({}))},
        {"an import keeps its outcome", QueueJobOutcome::importJob(imported), true,
         QueueJobStatus::completed(QueueJobOutcome::importJob(imported))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QueueJobStatus ended = QueueRules::endingStatus(c.outcome, c.stopped);
        EXPECT_EQ(ended, c.expected);
        // AND neither a failed nor a cancelled job counts as complete in the header
        const bool complete = ended.is<QueueJobStatus::Completed>();
        // Compares two booleans, so it checks both directions: a completed job must give the
        // all-complete line, and a failed or cancelled one must not. A lone failure, for example,
        // reads "0 of 1 complete · 1 failed."
        EXPECT_EQ(QueueRules::progressText({ended}, false) == "All 1 session complete.", complete);
    }
}

TEST(QueueSessionSwitch, TheQuestionNamesTheJobsSessionAndTheOneProToolsWillClose)
{
    // The verb goes into the sentence as it is, including any preposition, which is how "imports
    // into" fits the same pattern as "exports".
    const struct {
        const char* verb;
        const char* text;
    } cases[] = {
        {"exports", "The next job exports “Song B”. Pro Tools will save and close “Song A” to open it."},
        {"organizes", "The next job organizes “Song B”. Pro Tools will save and close “Song A” to open it."},
        {"imports into", "The next job imports into “Song B”. Pro Tools will save and close “Song A” to open it."},
        {"creates", "The next job creates “Song B”. Pro Tools will save and close “Song A” to open it."},
    };
    for (const auto& c : cases) {
        // GIVEN a switch the job needs WHEN it is put to the user THEN it reads exactly so
        const QueueSessionSwitch question{QUuid::createUuid(), c.verb, "Song A", "Song B"};
        // The third field is the session to be closed and the fourth the one the job needs. Both
        // are plain strings, so swapping them would still compile and would reverse the question.
        EXPECT_EQ(question.prompt(), c.text);
    }
}

TEST(QueueSessionSwitch, QuestionsAreEqualOnlyWhenAllFourFieldsAre)
{
    const QueueSessionSwitch base{QUuid::createUuid(), "exports", "Song A", "Song B"};
    // Reuses the job ID of the base, since a newly created one would differ and make the questions
    // unequal. The comparisons below then change one field at a time, so each shows that its field
    // takes part.
    EXPECT_EQ(base, (QueueSessionSwitch{base.jobID, "exports", "Song A", "Song B"}));
    EXPECT_NE(base, (QueueSessionSwitch{QUuid::createUuid(), "exports", "Song A", "Song B"}));
    EXPECT_NE(base, (QueueSessionSwitch{base.jobID, "organizes", "Song A", "Song B"}));
    EXPECT_NE(base, (QueueSessionSwitch{base.jobID, "exports", "Song C", "Song B"}));
    EXPECT_NE(base, (QueueSessionSwitch{base.jobID, "exports", "Song A", "Song C"}));
}

// Session files in a temporary folder:
//   Sessions/Song/Song.ptx, Sessions/Other/Other.ptx (files)
//   SongFolder -> Sessions/Song, SongLink.ptx -> Sessions/Song/Song.ptx (links)
//   Sessions/Song/New.ptx and Sessions/Fresh/Fresh.ptx are not created.
class SessionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running. Without a valid folder the
        // path would be empty, and the files below would be created relative to the working
        // directory.
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        // The folders must exist before the files are written, because an output stream does not
        // create missing folders.
        fs::create_directories(root / "Sessions" / "Song");
        fs::create_directories(root / "Sessions" / "Other");
        // The stream is a temporary, so the file is written and closed by the end of the
        // statement.
        std::ofstream(song()) << "song";
        std::ofstream(other()) << "other";
        // The link's target comes first and its own location second. The target is built from the
        // root, since a relative target would be resolved from the folder holding the link.
        fs::create_directory_symlink(root / "Sessions" / "Song", root / "SongFolder");
        fs::create_symlink(song(), root / "SongLink.ptx");
    }

    fs::path song() const { return root / "Sessions" / "Song" / "Song.ptx"; }
    fs::path other() const { return root / "Sessions" / "Other" / "Other.ptx"; }
    fs::path fresh() const { return root / "Sessions" / "Fresh" / "Fresh.ptx"; }

    // Deletes the folder with its contents when the fixture is destroyed. Each test gets its own
    // fixture, so no files carry over between tests.
    QTemporaryDir temp;
    // Set in SetUp; the path helpers above build on it and give useful paths only after that.
    fs::path root;
};

TEST_F(SessionFiles, TwoPathsNameTheSameFileOnceLinksAreResolvedAndRedundantComponentsRemoved)
{
    // Links must be resolved before ".." is applied: SongFolder/.. is Sessions, so
    // SongFolder/../Other/Other.ptx is the real Other.ptx, while cutting the text would give
    // Other/Other.ptx directly under the root. Parts that do not exist cannot be resolved and are
    // reduced by their text, yet a link after them still counts, as in Missing/../SongLink.ptx.
    // Letter case matters, so song.ptx and Song.ptx are expected to differ.
    const struct {
        const char* what;
        fs::path a, b;
        bool same;
    } cases[] = {
        {"the same path", song(), song(), true},
        {"with . and ..", root / "Sessions" / "." / "Other" / ".." / "Song" / "Song.ptx", song(), true},
        {"through a linked folder", root / "SongFolder" / "Song.ptx", song(), true},
        {"through a linked file", root / "SongLink.ptx", song(), true},
        {"a link, then .. out of where it points", root / "SongFolder" / ".." / "Other" / "Other.ptx", other(), true},
        {"a missing folder left again by .., then a link", root / "Missing" / ".." / "SongLink.ptx", song(), true},
        {"a file not created yet, through a linked folder", root / "SongFolder" / "New.ptx",
         root / "Sessions" / "Song" / "New.ptx", true},
        {"a file not created yet, with . and ..", root / "Sessions" / "Fresh" / "." / ".." / "Fresh" / "Fresh.ptx",
         fresh(), true},
        {"a file not created yet in a folder not created yet, through a linked folder",
         root / "SongFolder" / ".." / "Fresh" / "Fresh.ptx", fresh(), true},
        {"two files", song(), other(), false},
        {"a file not created yet beside an existing one", root / "SongFolder" / "New.ptx", song(), false},
        {"names differing in case only", root / "Sessions" / "Song" / "song.ptx", song(), false},
        {"an empty path and a file", fs::path(), song(), false},
    };
    for (const auto& c : cases) {
        // WHEN the two paths are compared THEN they are the same file exactly when expected
        EXPECT_EQ(isSameSessionFile(c.a, c.b), c.same) << c.what;
        // The paths in a row often differ in kind, such as a link and a plain file, so the
        // reversed call checks that the answer does not depend on which comes first.
        EXPECT_EQ(isSameSessionFile(c.b, c.a), c.same) << c.what << " (reversed)";
    }
}

TEST_F(SessionFiles, TheUserIsAskedOnlyWhenAnotherSessionThanTheJobsIsOpenAndTheQueueDidNotOpenIt)
{
    using Path = std::optional<fs::path>;
    // The user is asked when there is a target, a session is open, it is not the target, and it is
    // not the one the queue opened last. With Fresh.ptx as target, Song.ptx open and SongLink.ptx
    // as the queue's last, the link resolves to the open file, so no question is asked. If the
    // queue's last is a third file, it does not help and the question is asked.
    const struct {
        const char* what;
        Path target, open, lastOpenedByQueue;
        bool asks;
    } cases[] = {
        {"no target", std::nullopt, other(), std::nullopt, false},
        {"nothing open", song(), std::nullopt, std::nullopt, false},
        {"the job's own file, reached through a link", song(), root / "SongLink.ptx", std::nullopt, false},
        {"the job's own file, with redundant components", root / "SongFolder" / "Song.ptx",
         root / "Sessions" / "Other" / ".." / "Song" / "Song.ptx", other(), false},
        {"another file, nothing opened by the queue", song(), other(), std::nullopt, true},
        {"another file, the one the queue opened last", song(), other(), other(), false},
        {"another file, the queue's last reached through ..", song(), other(),
         root / "SongFolder" / ".." / "Other" / "Other.ptx", false},
        {"another file, the queue opened yet another", other(), song(), fresh(), true},
        {"a session not created yet, another open", fresh(), song(), std::nullopt, true},
        {"a session not created yet, the queue's own open", fresh(), song(), root / "SongLink.ptx", false},
    };
    for (const auto& c : cases) {
        // GIVEN the job's file, the open one and the queue's last WHEN the engine asks THEN…
        EXPECT_EQ(QueueSessionSwitch::requiresPrompt(c.target, c.open, c.lastOpenedByQueue), c.asks) << c.what;
    }
}

TEST_F(SessionFiles, AJobOpenedItsSessionOnlyWhenItIsOpenNowAndWasNotBefore)
{
    using Path = std::optional<fs::path>;
    // Opened means that the file open now is the target and the one open before was not. Both
    // comparisons look through links and redundant components: with SongFolder/Song.ptx open
    // before and Song.ptx after, it is the same file, so the job did not open it. An empty value
    // before counts as a different file, and an empty value after means not opened.
    const struct {
        const char* what;
        fs::path target;
        Path before, now;
        bool opened;
    } cases[] = {
        {"nothing open after", song(), other(), std::nullopt, false},
        {"another file open after", song(), std::nullopt, other(), false},
        {"open after, nothing before", song(), std::nullopt, root / "SongLink.ptx", true},
        {"open after, another before", song(), other(), song(), true},
        {"already open before, through a linked folder", song(), root / "SongFolder" / "Song.ptx", song(), false},
        {"already open before, with redundant components", root / "SongLink.ptx",
         root / "Sessions" / "." / "Song" / "Song.ptx", song(), false},
    };
    for (const auto& c : cases) {
        // GIVEN what was open before and after the job WHEN the runner asks THEN…
        EXPECT_EQ(QueueSessionSwitch::openedByQueue(c.target, c.before, c.now), c.opened) << c.what;
    }
}

} // namespace
