// What a job's row shows for its job and status: the status words, badge and icon, the kind
// label, the steps or plan with the disclosure's label, the outcome line, Reveal and "Retry
// routing" with its tool tip, and the one automatic opening per run.
#include "ProcessingTestJobs.h"

#include <Quenda2/processing/QueueJobRowRules.h>
#include <Quenda2/queue/QueueJobPlan.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::processing;
using namespace quenda::processing::test;
using RowRulesRole = ui::StatusBadgeView::Role;
using RowRulesItemState = QueueJobItem::State;

// The look is worked out from the status alone, so no case needs a job. The completed cases carry
// the subtle part: the outcome inside the status decides between "Completed", "Partially applied"
// and "Completed with issues".
TEST(QueueJobRowRulesTests, EachStatusHasItsWordsBadgeAndIcon)
{
    // Warnings alone do not lower a finished export: this one keeps the green check and the word
    // "Completed".
    ExportOutcome warned = cleanExport(2);
    warned.warnings = {"The session's sample rate changed."};
    // One bounce with an error among two is enough for "Completed with issues", though the other
    // rendered.
    ExportOutcome failedBounce = cleanExport(2);
    failedBounce.results[1].error = "Disk full";
    ExportOutcome missingBounce = cleanExport(1);
    // Two bounces were asked for but the outcome holds the results of one. No result carries an
    // error here, so the shortfall has to be noticed by comparing the numbers.
    missingBounce.requestedBounces = 2;
    ExportOutcome skippedPrint = cleanExport(1);
    skippedPrint.skippedPrints = {"Stems"};
    AutomationOutcome notApplied = importOutcome();
    notApplied.notApplied = {"Track height"};
    // The extra warning shows that settings left unapplied still read as "Partially applied" when
    // warnings come along with them.
    notApplied.warnings = {"Slow session"};
    // Copied from the outcome above, so it has unapplied settings and a skipped track at once.
    // Expecting "Completed with issues" fixes the precedence: a skipped track outranks "Partially
    // applied".
    AutomationOutcome skipped = notApplied;
    skipped.skipped = {"Room.wav"};
    AutomationOutcome routing = importOutcome();
    routing.routingFailures = {"Bass → Bass Bus"};
    AutomationOutcome deletion = importOutcome();
    deletion.deletionFailures = {"Old Kick"};

    struct Case {
        const char* name;
        QueueJobStatus status;
        std::string text;
        RowRulesRole role;
        std::string symbol;
        RowIconTint tint;
        bool small;
    };
    // Yellow and red share the same triangle symbol, so the tint and the badge role are what tell
    // a job with issues from a failed one. The running case is the one that asks for the small
    // icon.
    const Case cases[] = {
        {"queued", QueueJobStatus::queued(), "Queued", RowRulesRole::neutral, "circle.dashed", RowIconTint::tertiary,
         false},
        {"running", QueueJobStatus::running(progressOf(0.4)), "Rendering\u2026", RowRulesRole::running, "circle.fill",
         RowIconTint::accent, true},
        {"export with warnings", completedExport(warned), "Completed", RowRulesRole::success, "checkmark.circle.fill",
         RowIconTint::green, false},
        {"failed bounce", completedExport(failedBounce), "Completed with issues", RowRulesRole::warning,
         "exclamationmark.triangle.fill", RowIconTint::yellow, false},
        {"bounce missing", completedExport(missingBounce), "Completed with issues", RowRulesRole::warning,
         "exclamationmark.triangle.fill", RowIconTint::yellow, false},
        {"print skipped", completedExport(skippedPrint), "Completed with issues", RowRulesRole::warning,
         "exclamationmark.triangle.fill", RowIconTint::yellow, false},
        {"clean import", completedImport(), "Completed", RowRulesRole::success, "checkmark.circle.fill",
         RowIconTint::green, false},
        {"settings not applied", completedImport(notApplied), "Partially applied", RowRulesRole::warning,
         "exclamationmark.triangle.fill", RowIconTint::yellow, false},
        {"one skipped track", completedImport(skipped), "Completed with issues", RowRulesRole::warning,
         "exclamationmark.triangle.fill", RowIconTint::yellow, false},
        {"routing failure", completedImport(routing), "Completed with issues", RowRulesRole::warning,
         "exclamationmark.triangle.fill", RowIconTint::yellow, false},
        {"deletion failure", completedImport(deletion), "Completed with issues", RowRulesRole::warning,
         "exclamationmark.triangle.fill", RowIconTint::yellow, false},
        {"failed", QueueJobStatus::failed("Pro Tools quit."), "Failed", RowRulesRole::failure,
         "exclamationmark.triangle.fill", RowIconTint::red, false},
        {"cancelled", QueueJobStatus::cancelled(), "Cancelled", RowRulesRole::neutral, "slash.circle",
         RowIconTint::secondary, false},
    };
    for (const Case& c : cases) {
        // The trace puts the case's name into a failure message; without it a mismatch in the loop
        // would not say which status caused it.
        SCOPED_TRACE(c.name);
        const RowStatusLook look = rowStatusLook(c.status);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.badgeRole, c.role);
        EXPECT_EQ(look.symbol, c.symbol);
        EXPECT_EQ(look.tint, c.tint);
        EXPECT_EQ(look.smallIcon, c.small);
    }
}

// The label depends on a flag inside the failed status, not on failure as such, so the same
// message appears once with the flag and once without.
TEST(QueueJobRowRulesTests, OnlyAFailedJobTheUserReopenedIsMarkedReopened)
{
    // Built as the bare Failed value because the flag must be set before it is wrapped in a
    // QueueJobStatus.
    QueueJobStatus::Failed reopened{"Pro Tools quit."};
    reopened.reopened = true;
    struct Case {
        const char* name;
        QueueJobStatus status;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"failed, reopened", QueueJobStatus{reopened}, "Reopened"},
        {"failed", QueueJobStatus::failed("Pro Tools quit."), std::nullopt},
        {"queued", QueueJobStatus::queued(), std::nullopt},
        {"completed", completedImport(), std::nullopt},
        {"cancelled", QueueJobStatus::cancelled(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals: nullopt means that there is no label, which is not the same as
        // an empty one.
        EXPECT_EQ(rowReopenedLabel(c.status), c.label);
    }
    // A reopened job still reads as failed.
    EXPECT_EQ(rowStatusLook(QueueJobStatus{reopened}).text, "Failed");
}

// Exports have one label, while an import job has two: the flag passed to importJob switches
// between "IMPORT" and "ORGANIZE".
TEST(QueueJobRowRulesTests, TheKindLabelNamesExportImportAndOrganise)
{
    EXPECT_EQ(rowKindLabel(exportJob()), "EXPORT");
    EXPECT_EQ(rowKindLabel(importJob(false)), "IMPORT");
    EXPECT_EQ(rowKindLabel(importJob(true)), "ORGANIZE");
}

// Three conditions must hold together: the job is an export, its status is completed, and there is
// a session file to take the folder from. Each negative case breaks one of them.
TEST(QueueJobRowRulesTests, OnlyACompletedExportWithAFolderCanBeRevealed)
{
    struct Case {
        const char* name;
        QueueJob job;
        QueueJobStatus status;
        bool reveals;
    };
    // The failed case carries a clean export outcome on purpose, so having an outcome is not
    // enough to offer Reveal; the status itself must be completed.
    const Case cases[] = {
        {"completed export beside its session", exportJob(), completedExport(), true},
        {"completed export without a session file", exportJob({"Mix"}, {AudioFormat::wav}, std::nullopt),
         completedExport(), false},
        {"failed export", exportJob(), QueueJobStatus::failed("Disk full", QueueJobOutcome::export_(cleanExport())),
         false},
        {"queued export", exportJob(), QueueJobStatus::queued(), false},
        {"completed import", importJob(), completedImport(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowCanReveal(c.job, c.status), c.reveals);
    }
}

TEST(QueueJobRowRulesTests, RetryRoutingIsOfferedForFailedAssignmentsAndCountsThemInItsToolTip)
{
    AutomationOutcome one = importOutcome();
    one.failedRouteAssignments = {{"Bass", "Bass Bus"}};
    // Copied from the first outcome and extended by one pair, so the counts of 1 and 2 differ by
    // exactly that assignment.
    AutomationOutcome two = one;
    two.failedRouteAssignments.push_back({"Gtr", "Guitar Bus"});

    EXPECT_EQ(failedRouteAssignmentCount(completedImport(one)), 1);
    EXPECT_EQ(failedRouteAssignmentCount(completedImport(two)), 2);
    EXPECT_EQ(failedRouteAssignmentCount(completedImport()), 0);
    EXPECT_EQ(failedRouteAssignmentCount(completedExport()), 0);
    // The outcome inside this failed status has two failed assignments, yet the count is 0: they
    // count towards a retry when the job completed, not when it failed.
    EXPECT_EQ(failedRouteAssignmentCount(QueueJobStatus::failed("x", QueueJobOutcome::importJob(two))), 0);

    // The number and the noun change together, "1 track" against "2 tracks", so both forms are
    // spelled out in full.
    EXPECT_EQ(retryRoutingHelp(1),
              "Re-runs only the routing of the 1 track whose bus assignment failed. Nothing is re-imported.");
    EXPECT_EQ(retryRoutingHelp(2),
              "Re-runs only the routing of the 2 tracks whose bus assignment failed. Nothing is re-imported.");
}

// A missing line is an empty optional. The EXPECT_FALSE checks below test for that, so returning
// an empty string instead would fail them.
TEST(QueueJobRowRulesTests, OnlyACompletedJobHasAnOutcomeLine)
{
    EXPECT_EQ(rowOutcomeSummary(completedExport(cleanExport(2))), "2 files rendered");
    // Compared with the outcome's own summary rather than fixed words, so the row must pass that
    // text on unchanged.
    EXPECT_EQ(rowOutcomeSummary(completedImport()), importOutcome().summary());
    // A failed job may hold a partial outcome, but its row still gets no outcome line.
    EXPECT_FALSE(rowOutcomeSummary(QueueJobStatus::failed("x", QueueJobOutcome::importJob(importOutcome()))));
    EXPECT_FALSE(rowOutcomeSummary(QueueJobStatus::running(progressOf(0.5))));
    EXPECT_FALSE(rowOutcomeSummary(QueueJobStatus::cancelled()));
}

// The second argument of progressOf is the detail text. When it is left out the row falls back to
// a general word, so a running row is not left blank.
TEST(QueueJobRowRulesTests, ARunningJobWithoutDetailIsWorking)
{
    EXPECT_EQ(runningPhase(progressOf(0.2)), "Working\u2026");
    EXPECT_EQ(runningPhase(progressOf(0.2, "Bouncing Mix")), "Bouncing Mix");
}

// rowSteps gets the status and the job's plan, and takes the plan only if the status has no steps
// of its own. The showsPlan flag records which of the two was used.
TEST(QueueJobRowRulesTests, TheRowShowsTheStatusStepsElseThePlan)
{
    const QueueJob import = importJob(false, {"Kick", "Snare"});
    // An export's plan needs both prints and formats. This job and the next each lack one of them,
    // and either gap leaves the plan empty.
    const QueueJob noPrints = exportJob({}, {AudioFormat::wav});
    const QueueJob noFormats = exportJob({"Mix"}, {});
    AutomationOutcome partial = importOutcome();
    // "Room.wav" is not among the planned tracks Kick and Snare, so finding it in the row proves
    // that the steps came from the partial outcome.
    partial.skipped = {"Room.wav"};
    // These items have the same names as the plan, so in the running case showsPlan is what tells
    // the two sources apart.
    const std::vector<QueueJobItem> running{stepItem("Kick", RowRulesItemState::done),
                                            stepItem("Snare", RowRulesItemState::running)};

    struct Case {
        const char* name;
        QueueJob job;
        QueueJobStatus status;
        std::vector<std::string> names;
        bool showsPlan;
    };
    const Case cases[] = {
        {"queued import: its plan", import, QueueJobStatus::queued(), {"Kick", "Snare"}, true},
        {"running with items: its items",
         import,
         QueueJobStatus::running(progressOf(0.5, "", running)),
         {"Kick", "Snare"},
         false},
        {"running before any item: the plan", import, QueueJobStatus::running(progressOf(0)), {"Kick", "Snare"}, true},
        {"queued export without prints: none", noPrints, QueueJobStatus::queued(), {}, false},
        {"queued export without formats: none", noFormats, QueueJobStatus::queued(), {}, false},
        {"failed with a partial outcome: its steps",
         import,
         QueueJobStatus::failed("Pro Tools quit.", QueueJobOutcome::importJob(partial)),
         {"Room.wav"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowSteps steps = rowSteps(c.status, planSteps(c.job));
        std::vector<std::string> names;
        for (const QueueJobItem& item : steps.items) {
            names.push_back(item.name);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(steps.hasSteps(), !c.names.empty());
        // With nothing to list, showsPlan is false as well, so an empty plan does not count as a
        // shown one.
        EXPECT_EQ(steps.showsPlan, c.showsPlan);
    }
}

TEST(QueueJobRowRulesTests, TheDisclosureSaysWhatItOpens)
{
    // The first argument says whether the row is open, the second whether it shows the plan. The
    // verb names what a click will do, so an open row says "Collapse".
    EXPECT_EQ(disclosureLabel(false, true), "Expand plan");
    EXPECT_EQ(disclosureLabel(true, true), "Collapse plan");
    EXPECT_EQ(disclosureLabel(false, false), "Expand steps");
    EXPECT_EQ(disclosureLabel(true, false), "Collapse steps");
    EXPECT_EQ(removeSelectedTitle(2), "Remove 2 Selected from Queue");
}

// noteStatus returns true when that very call opened the row. The steps below depend on their
// order, since they follow one RowExpansion through two runs.
TEST(QueueJobRowRulesTests, ARunOpensTheStepsOnceAndAClosedRowStaysClosedUntilItIsQueuedAgain)
{
    const QueueJobStatus running = QueueJobStatus::running(progressOf(0.1));
    RowExpansion row;

    EXPECT_TRUE(row.noteStatus(running, true));
    EXPECT_TRUE(row.isExpanded());
    EXPECT_TRUE(row.didAutoExpand());

    row.toggle(true); // the user closes the steps
    // Still the same run, and its automatic opening is used up, so a further progress update must
    // not undo the user's choice.
    EXPECT_FALSE(row.noteStatus(QueueJobStatus::running(progressOf(0.2)), true));
    EXPECT_FALSE(row.isExpanded());

    // Going back to queued opens nothing but clears the mark of the automatic opening, which lets
    // the next running status open the row again.
    EXPECT_FALSE(row.noteStatus(QueueJobStatus::queued(), true));
    EXPECT_FALSE(row.didAutoExpand());
    EXPECT_TRUE(row.noteStatus(running, true));
    EXPECT_TRUE(row.isExpanded());
}

TEST(QueueJobRowRulesTests, OnlyARunningRowWithStepsOpensItself)
{
    struct Case {
        const char* name;
        QueueJobStatus status;
        bool hasSteps;
    };
    // The first case has the right status but no steps, the others have steps but are not running.
    // Neither half is enough to open the row.
    const Case cases[] = {
        {"running without steps", QueueJobStatus::running(progressOf(0.1)), false},
        {"completed", completedExport(), true},
        {"failed", QueueJobStatus::failed("x"), true},
        {"cancelled", QueueJobStatus::cancelled(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new RowExpansion for each case keeps the state of one status from leaking into the
        // next.
        RowExpansion row;
        EXPECT_FALSE(row.noteStatus(c.status, c.hasSteps));
        EXPECT_FALSE(row.isExpanded());
    }
    RowExpansion noSteps;
    // The argument says whether the row has steps. Without any, a click leaves the row closed, as
    // there would be nothing to show.
    noSteps.toggle(false);
    EXPECT_FALSE(noSteps.isExpanded());
}
