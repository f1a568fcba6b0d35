/*
 * Checks when an organise run may delete tracks and how a failed session load is turned into a
 * load phase. Both areas drive a real SessionManager through SessionManagerWithProTools, whose
 * fakes decide which session is open and what the automation returns, and then compare results,
 * errors and log lines. The two larger tests are tables: each row gets fresh fakes, so no state
 * passes from one row to the next. Within a row the order matters: the manager's state is prepared
 * first, the log capture opens next, and the call under test comes last.
 */
#include "SessionFakes.h"
#include "SessionTestSupport.h"

#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using quenda::AutomationOutcome;
using quenda::CoreError;
using quenda::ImportPhase;
using quenda::ImportProgress;
using quenda::LoadPhase;
using quenda::MultiTrackImportData;
using quenda::SessionLoadFailure;
using quenda::SessionManager;
using namespace quenda::test;

// Compared as the whole text of the phase, so a change of wording in the product has to be
// repeated here. It names no session file, which is why the rows with and without a URL can share
// it.
constexpr const char* aafMessage =
    "This session\u2019s audio comes from an AAF import, which Quenda can\u2019t read through Pro Tools yet. "
    "Consolidate the clips into the session\u2019s Audio Files, then organize it again.";

// Session files in a real folder, with a link to one of them.
struct Sessions : SessionFiles {
    fs::path mix = file("Mix/Mix.ptx");
    fs::path other = file("Other/Other.ptx");
    // Members are initialised in the order they are declared, so mix has to stay above link, which
    // is built from it.
    fs::path link = SessionFiles::link("Link.ptx", mix);
};

// The hang marker of the first phase goes into a folder of the test's own.
class OrganizeRun : public ::testing::Test {
protected:
    // The override is static and outlives the fixture, so TearDown has to reset it or later tests
    // would keep using a folder that has been removed. support_ still exists at that point,
    // because a fixture's members are destroyed after TearDown.
    void SetUp() override { quenda::SystemInfo::overrideApplicationSupport(fs::path(support_.path().toStdString())); }
    void TearDown() override { quenda::SystemInfo::overrideApplicationSupport(std::nullopt); }

    QTemporaryDir support_;
};

// Everything except the deletions keeps its default value, so an empty list gives a run that asks
// for no deletion at all.
MultiTrackImportData deleting(std::vector<std::string> tracks)
{
    MultiTrackImportData data;
    data.tracksToDelete = std::move(tracks);
    return data;
}

// Filters by prefix so that other lines logged during the run don't affect the comparison with a
// row's expected lines.
std::vector<std::string> organizeLines(const sk::log::ScopedCapture& capture)
{
    return linesStartingWith(capture, {"runOrganize: "});
}

TEST_F(OrganizeRun, DeletionsRunOnlyInTheSessionTheyWereReadFrom)
{
    // throughLink is the same session as mix reached by another path, so the two must count as
    // equal. unsaved is an open session without a file, while none means that no session is open.
    enum class Session { mix, throughLink, other, unsaved, none };
    struct Row {
        std::string name;
        std::optional<Session> recorded; // the session whose tracks the dashboard read
        std::optional<Session> job;      // the job's own session file
        Session open;
        std::vector<std::string> toDelete;
        std::string outcome; // "ok" or the error's text
        std::vector<std::string> deletedByAutomation;
        std::vector<std::string> withheld; // names reported as not deleted
        std::vector<std::string> lines;
    };
    // Serves both rows where Mix is expected and Other is open, whether Mix came from the recorded
    // baseline or from the job's file. The sentence names the expected session without its
    // extension, while the log line below gives the file name, 'Mix.ptx'.
    const std::string refusal =
        "The session open in Pro Tools (\u201COther\u201D) isn\u2019t the one these changes were read from, so "
        "Quenda won\u2019t delete tracks in it. Reopen \u201CMix\u201D and organize again.";
    const std::string refusalLine = "runOrganize: refusing to delete \u2014 baseline is 'Mix.ptx' but 'Other' is open";
    // The count is the number of names in ab, so this line fits only rows that ask for those two
    // deletions.
    const std::string withheldLine = "runOrganize: not deleting 2 track(s) \u2014 no recorded session identity and "
                                     "no session file for the job to check the open session against";
    const std::string noSession = "No session is open in Pro Tools";
    const std::vector<std::string> ab{"Bass", "Keys"};
    // The recorded baseline is consulted first, then the job's file, and with neither the names
    // are withheld but the pass still runs. For example, recorded mix, job other and open mix
    // gives "ok": had the job's file been compared, the run would have been refused. With nothing
    // to delete a different open session is accepted, yet having no session open is still an
    // error.
    const std::vector<Row> rows{
        {"recorded baseline open through a link",
         Session::mix,
         std::nullopt,
         Session::throughLink,
         ab,
         "ok",
         ab,
         {},
         {}},
        {"recorded baseline, another session open",
         Session::mix,
         std::nullopt,
         Session::other,
         ab,
         refusal,
         {},
         {},
         {refusalLine}},
        {"recorded baseline, an unsaved session open",
         Session::mix,
         std::nullopt,
         Session::unsaved,
         ab,
         "The session open in Pro Tools (\u201CUntitled\u201D) isn\u2019t the one these changes were read from, so "
         "Quenda won\u2019t delete tracks in it. Reopen \u201CMix\u201D and organize again.",
         {},
         {},
         {"runOrganize: refusing to delete \u2014 baseline is 'Mix.ptx' but 'Untitled' is open"}},
        {"nothing to delete, another session open", Session::mix, std::nullopt, Session::other, {}, "ok", {}, {}, {}},
        {"recorded baseline wins over the job's file",
         Session::mix,
         Session::other,
         Session::mix,
         ab,
         "ok",
         ab,
         {},
         {}},
        {"no baseline, the job's file open", std::nullopt, Session::mix, Session::mix, ab, "ok", ab, {}, {}},
        {"no baseline, the job's file through a link",
         std::nullopt,
         Session::throughLink,
         Session::mix,
         ab,
         "ok",
         ab,
         {},
         {}},
        {"no baseline, another session than the job's open",
         std::nullopt,
         Session::mix,
         Session::other,
         ab,
         refusal,
         {},
         {},
         {refusalLine}},
        {"neither: the pass runs without deleting",
         std::nullopt,
         std::nullopt,
         Session::mix,
         ab,
         "ok",
         {},
         ab,
         {withheldLine}},
        {"no session open", Session::mix, std::nullopt, Session::none, ab, noSession, {}, {}, {}},
        {"no session open, nothing to delete", std::nullopt, std::nullopt, Session::none, {}, noSession, {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Sessions sessions;
        const auto pathOf = [&](Session session) -> fs::path {
            switch (session) {
            case Session::mix:
                return sessions.mix;
            case Session::throughLink:
                return sessions.link;
            case Session::other:
                return sessions.other;
            default:
                // unsaved and none have no file, so they give an empty path.
                return {};
            }
        };
        const auto infoOf = [&](Session session) -> std::optional<ptk::SessionInfo> {
            switch (session) {
            case Session::none:
                return std::nullopt;
            case Session::unsaved:
                return sessionNamed("Untitled");
            case Session::other:
                return sessionNamed("Other", sessions.other);
            default:
                // Covers mix and throughLink: both carry the name "Mix" and differ just in path,
                // so the link row can't be told apart by name.
                return sessionNamed("Mix", pathOf(session));
            }
        };

        // GIVEN the tracks read from the recorded session (if any), and the session now open
        SessionManagerWithProTools f;
        f.proTools.start();
        if (row.recorded) {
            // recordLoadedTracks takes no session argument, so the session must be made current
            // before the tracks are recorded for the baseline to belong to it.
            f.manager.setCurrentSession(infoOf(*row.recorded));
            f.manager.recordLoadedTracks({"Bass", "Keys", "Drums"}, {});
        }
        // Set after the baseline was recorded, this is how a row lets the user switch sessions
        // between reading the tracks and organising.
        f.repository.session = infoOf(row.open);
        // A non-zero count shows that the result came from the automation. Its failure list is
        // empty, so any names found in deletionFailures later were added by the manager.
        f.automation.outcome.applied = 3;
        f.automation.outcome.deletionFailures = {};
        // Opened after the set-up so that lines logged while starting and recording are left out.
        sk::log::ScopedCapture capture;

        // WHEN the organise run starts
        std::string outcome = "ok";
        std::optional<AutomationOutcome> result;
        try {
            result = runTask(f.manager.runOrganize(deleting(row.toDelete), {},
                                                   row.job ? std::optional<fs::path>(pathOf(*row.job)) : std::nullopt));
        } catch (const CoreError& error) {
            // A refusal and a missing session share this kind; they are told apart by their text.
            EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
            outcome = error.text();
        }

        // THEN it ran with the deletions it may make, or was refused before touching Pro Tools
        EXPECT_EQ(outcome, row.outcome);
        EXPECT_EQ(organizeLines(capture), row.lines);
        for (const sk::log::Entry& entry : capture.sink().entries()) {
            if (entry.message(false).starts_with("runOrganize: ")) {
                // Withholding deletions is logged as an error too, even though that run goes on
                // and succeeds.
                EXPECT_EQ(entry.level, sk::log::Level::error);
            }
        }
        if (row.outcome != "ok") {
            EXPECT_TRUE(f.automation.calls.empty());
            // A refused run has no organised entry and no result, so the checks below would have
            // nothing to read.
            continue;
        }
        // An assertion rather than an expectation, because the next line indexes the first
        // element. If it fails, the whole test ends and the remaining rows are not run.
        ASSERT_EQ(f.automation.organized.size(), 1u);
        EXPECT_EQ(f.automation.organized[0].tracksToDelete, row.deletedByAutomation);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->applied, 3);
        EXPECT_EQ(result->deletionFailures, row.withheld);
        if (row.withheld.empty()) {
            EXPECT_TRUE(result->warnings.empty());
        } else {
            EXPECT_EQ(result->warnings,
                      (std::vector<std::string>{
                          "Quenda didn\u2019t delete the 2 track(s) marked for removal: it couldn\u2019t tell which "
                          "session they were read from. Save the session, review its tracks again and organize "
                          "again."}));
        }
        // AND the baseline is left as it was
        EXPECT_EQ(f.manager.loadedTracksSessionPath().has_value(), row.recorded.has_value());
    }
}

// If the run ended without throwing, text would stay empty and the last comparison would fail, so
// a swallowed error is noticed as well. Catching PTSLError shows that the error is not wrapped in
// a CoreError on its way out.
TEST_F(OrganizeRun, TheFirstReportIsTheSessionStepAndTheAutomationsErrorPassesThrough)
{
    // GIVEN a session open and an automation that fails
    Sessions sessions;
    SessionManagerWithProTools f;
    f.proTools.start();
    f.repository.session = sessionNamed("Mix", sessions.mix);
    f.automation.error = std::make_exception_ptr(ptk::PTSLError::commandFailed("Track is locked."));
    std::vector<ImportProgress> reports;

    // WHEN the run goes
    std::string text;
    try {
        runTask(f.manager.runOrganize(
            deleting({}), [&reports](const ImportProgress& p) { reports.push_back(p); }, sessions.mix));
    } catch (const ptk::PTSLError& error) {
        text = error.text();
    }

    // THEN the session step was reported first, and the automation's own error reached the caller
    ASSERT_FALSE(reports.empty());
    // phaseIndex points into the phases of the same report. A negative index becomes a huge value
    // in the cast, so at() throws instead of reading outside the list.
    EXPECT_EQ(reports[0].phases.at(static_cast<std::size_t>(reports[0].phaseIndex)), ImportPhase::preparingSession);
    EXPECT_EQ(text, "Track is locked.");
}

// ---- load failures ----

TEST(LoadFailureReport, AFailedLoadIsPublishedWithItsKindTextAndSession)
{
    struct Row {
        std::string name;
        std::exception_ptr error;
        std::optional<fs::path> given;
        bool attempted; // an open of /sessions/Last/Last.ptx was attempted before
        std::string phase;
        std::optional<fs::path> url;
    };
    const fs::path given = "/sessions/Given/Given.ptx";
    const fs::path last = "/sessions/Last/Last.ptx";
    // Builds the expected text with the same describe() that is applied to the actual phase, so a
    // row doesn't depend on how describe() words it.
    const auto failed = [](SessionLoadFailure::Kind kind, std::string message, std::optional<fs::path> url) {
        return quenda::describe(LoadPhase::failed(SessionLoadFailure{kind, std::move(message), std::move(url)}));
    };
    const auto generic = SessionLoadFailure::Kind::generic;
    const auto aaf = SessionLoadFailure::Kind::aafUnsupported;
    const auto coreError = std::make_exception_ptr(CoreError::automationFailed("Pro Tools quit."));
    // Shared by the AAF rows and compared by identity further down: two exception_ptrs are equal
    // only when they refer to the same exception object. A row with its own SessionContentError
    // would therefore fail that check.
    const auto contentError = std::make_exception_ptr(ptk::SessionContentError());
    const std::vector<Row> rows{
        {"cancellation leaves the phase", std::make_exception_ptr(sk::CancellationError()), given, true, "opening", {}},
        {"the given URL", coreError, given, true, failed(generic, "Pro Tools quit.", given), given},
        {"no URL: the last attempted", coreError, std::nullopt, true, failed(generic, "Pro Tools quit.", last), last},
        {"no URL and no attempt", coreError, std::nullopt, false, failed(generic, "Pro Tools quit.", std::nullopt),
         std::nullopt},
        {"a PTSL error's text", std::make_exception_ptr(ptk::PTSLError::notConnected()), given, false,
         failed(generic, "Pro Tools is not reachable.", given), given},
        {"AAF with a URL", contentError, given, true, failed(aaf, aafMessage, given), given},
        {"AAF without one", contentError, std::nullopt, false, failed(aaf, aafMessage, std::nullopt), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN a load under way, after an open of Last.ptx was attempted or not
        SessionManagerWithProTools f;
        if (row.attempted) {
            // With Pro Tools uninstalled the open fails, yet its path must still be remembered as
            // the last attempt.
            f.proTools.uninstall();
            EXPECT_THROW(runTask(f.manager.openSession(last)), CoreError);
        }
        // Replaces whatever phase the failed open left behind, so the cancellation row can show
        // that "opening" is untouched.
        f.manager.setLoadPhase(LoadPhase::opening());
        sk::log::ScopedCapture capture;

        // WHEN the load's failure is reported
        f.manager.reportLoadFailure(row.error, row.given);

        // THEN the phase shows it, of its kind and with its session file
        EXPECT_EQ(quenda::describe(f.manager.loadPhase()), row.phase);
        // failure() is null unless the phase is a failed one, so the cancellation row takes the
        // else branch, where its url column goes unused.
        if (const SessionLoadFailure* failure = f.manager.loadPhase().failure()) {
            EXPECT_EQ(failure->sessionURL, row.url);
            EXPECT_EQ(failure->kind == aaf, row.error == contentError);
        } else {
            // Compares the whole category, so the ignored cancellation must log this line and
            // nothing else there.
            EXPECT_EQ(capture.lines("com.velto.Quenda2"),
                      (std::vector<std::string>{"reportLoadFailure: ignoring a cancelled (superseded) load"}));
        }
    }
}

} // namespace
