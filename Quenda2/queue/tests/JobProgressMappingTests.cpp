/*
 * Checks how progress reports from exports and imports become the lines, detail text and fraction
 * that a queue row shows. The tests fill in a report by hand, pass it to one of the two mapping
 * functions and compare the result, so neither Pro Tools nor a queue takes part. Export reports
 * mostly start from a helper with fixed counts, and a test overrides just the values it is about.
 * Lines are compared through a reduced form holding name and state, because the ids in mapped
 * items differ from one mapping to the next.
 */
#include <Quenda2/queue/JobProgressMapping.h>

#include <Quenda2/model/ExportData.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quenda::ExportData;
using quenda::ExportProgress;
using quenda::ImportPhase;
using quenda::ImportProgress;
using quenda::JobProgress;
using quenda::Print;
using quenda::QueueJobItem;
using State = quenda::QueueJobItem::State;
namespace mapping = quenda::JobProgressMapping;

// One mapped item reduced to what can be compared across mappings. The item's id is left out: it
// is new each time, so comparing whole items would fail even when name and state agree.
struct Line {
    std::string name;
    State state;
    bool operator==(const Line&) const = default;
};

// GoogleTest finds this operator by argument lookup and uses it to print a mismatch; without it a
// failed comparison would show raw bytes. The state appears as its number in the enum.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << line.name << " " << static_cast<int>(line.state);
}

// The lines as the row draws them; every mapped line has no detail of its own.
std::vector<Line> lines(const JobProgress& progress)
{
    std::vector<Line> drawn;
    for (const QueueJobItem& item : progress.items) {
        // A non-fatal check, since GoogleTest's ASSERT macros need a function returning void. A
        // failure here is reported against the calling test, which still gets its full list of
        // lines.
        EXPECT_EQ(item.detail, std::nullopt) << item.name;
        drawn.push_back({item.name, item.state});
    }
    return drawn;
}

// A report with 2 of 6 bounces completed and a print count of 3, whatever index is passed. Tests
// that give another number of names or another index therefore show that the lines come from those
// two and not from the counts.
ExportProgress exportReport(std::int64_t printIndex, std::string printName = "Verse", std::string format = "WAV")
{
    ExportProgress report;
    report.totalBounces = 6;
    report.completedBounces = 2;
    report.currentPrintName = std::move(printName);
    report.currentFormat = std::move(format);
    report.printIndex = printIndex;
    report.printCount = 3;
    return report;
}

TEST(JobProgressMapping, ExportLinesFollowThePrintIndex)
{
    const std::vector<std::string> prints{"Verse", "Chorus", "Bridge"};
    // A line's state comes from comparing its position with the print index: lower is done, equal
    // is running, higher is pending. At index 1, Verse (0) is done, Chorus (1) runs and Bridge (2)
    // waits. The ends matter too: -1 means no print has begun, 3 is one past the last, and 40 must
    // give the same all-done list without reading beyond the names.
    const struct {
        std::int64_t printIndex;
        std::vector<Line> lines;
    } cases[] = {
        {-1, {{"Verse", State::pending}, {"Chorus", State::pending}, {"Bridge", State::pending}}},
        {0, {{"Verse", State::running}, {"Chorus", State::pending}, {"Bridge", State::pending}}},
        {1, {{"Verse", State::done}, {"Chorus", State::running}, {"Bridge", State::pending}}},
        {2, {{"Verse", State::done}, {"Chorus", State::done}, {"Bridge", State::running}}},
        {3, {{"Verse", State::done}, {"Chorus", State::done}, {"Bridge", State::done}}},
        {40, {{"Verse", State::done}, {"Chorus", State::done}, {"Bridge", State::done}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines(mapping::exportJobProgress(exportReport(c.printIndex), prints)), c.lines)
            << "printIndex " << c.printIndex;
    }
}

// Takes the names by value so that the loop can move each one into its print; the caller's list is
// untouched unless it was itself moved in.
ExportData exportOf(std::vector<std::string> printNames, bool includeMaster)
{
    ExportData data;
    for (std::string& name : printNames) {
        Print print;
        print.name = std::move(name);
        data.prints.push_back(std::move(print));
    }
    data.includeMaster = includeMaster;
    return data;
}

TEST(JobProgressMapping, AnExportsLinesAreItsPrintsThenTheMasterWhenIncluded)
{
    // The master takes the position after the last print, so with two prints index 2 makes it the
    // running line, and with no prints it runs at index 0. With neither prints nor master there is
    // no line for index 0 to fall on, and the list stays empty.
    const struct {
        ExportData data;
        std::int64_t printIndex;
        std::vector<Line> lines;
    } cases[] = {
        {exportOf({"Verse", "Chorus"}, true),
         2,
         {{"Verse", State::done}, {"Chorus", State::done}, {"Master", State::running}}},
        {exportOf({"Verse", "Chorus"}, false), 1, {{"Verse", State::done}, {"Chorus", State::running}}},
        {exportOf({}, true), 0, {{"Master", State::running}}},
        {exportOf({}, false), 0, {}},
    };
    for (const auto& c : cases) {
        // GIVEN the print names of a job's export, taken once as the runner does
        const std::vector<std::string> names = c.data.printNames();

        // WHEN a report is mapped / THEN one line per name, the master last
        EXPECT_EQ(lines(mapping::exportJobProgress(exportReport(c.printIndex), names)), c.lines);
    }
}

TEST(JobProgressMapping, ExportFractionIsTheShareOfBouncesCompleted)
{
    // A total of zero must give 0.0, even with 5 bounces reported as completed, so that the
    // division never yields infinity or NaN. Otherwise the fraction is completed over total, such
    // as 3 of 4 giving 0.75.
    const struct {
        std::int64_t total;
        std::int64_t completed;
        double fraction;
    } cases[] = {
        {0, 0, 0.0}, {0, 5, 0.0}, {4, 3, 0.75}, {4, 0, 0.0}, {4, 4, 1.0}, {3, 1, 1.0 / 3.0},
    };
    for (const auto& c : cases) {
        ExportProgress report = exportReport(0);
        report.totalBounces = c.total;
        report.completedBounces = c.completed;
        EXPECT_DOUBLE_EQ(mapping::exportJobProgress(report, {"Verse"}).fraction, c.fraction)
            << c.completed << " of " << c.total;
    }
}

TEST(JobProgressMapping, ExportDetailNamesThePrintAndFormatBeingRendered)
{
    // The print name decides the wording: when it is empty the general text is used and the format
    // is dropped, even if one is set. An empty format alone does not switch the wording, so the
    // dash and its trailing space remain.
    const struct {
        const char* printName;
        const char* format;
        const char* detail;
    } cases[] = {
        {"Chorus", "WAV", "Rendering Chorus \u2014 WAV"},
        {"Lead Vox", "MP3 320", "Rendering Lead Vox \u2014 MP3 320"},
        {"Chorus", "", "Rendering Chorus \u2014 "},
        {"", "WAV", "Rendering\u2026"},
        {"", "", "Rendering\u2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mapping::exportJobProgress(exportReport(1, c.printName, c.format), {"Verse", "Chorus"}).detail,
                  c.detail);
    }
}

TEST(JobProgressMapping, ABounceProToolsHasNotAnsweredSaysProToolsIsNotRespondingAndOffersStop)
{
    // The same report is mapped before and after the flag is set, so any difference between the
    // two results is due to the flag alone.
    ExportProgress report = exportReport(1, "Chorus");
    const JobProgress rendering = mapping::exportJobProgress(report, {"Verse", "Chorus"});
    report.proToolsNotResponding = true;
    const JobProgress hung = mapping::exportJobProgress(report, {"Verse", "Chorus"});
    // With no print name to quote, the message has to fall back to "The bounce" as its subject
    // instead of showing empty quotation marks.
    ExportProgress unnamed = exportReport(0, "");
    unnamed.proToolsNotResponding = true;

    EXPECT_FALSE(rendering.proToolsNotResponding);
    EXPECT_TRUE(hung.proToolsNotResponding);
    EXPECT_EQ(hung.detail, "Pro Tools is not responding: \u201cChorus\u201d has run 30 seconds past its length with "
                           "no answer. Press Stop to end the job.");
    EXPECT_EQ(mapping::exportJobProgress(unnamed, {}).detail,
              "Pro Tools is not responding: The bounce has run 30 seconds past its length with no answer. Press Stop "
              "to end the job.");
    // The lines and the share stay as they were
    ASSERT_EQ(hung.items.size(), rendering.items.size());
    // Index 1 still marks Chorus as running: an unanswered bounce is neither done nor failed as
    // far as its line is concerned.
    EXPECT_EQ(hung.items[1].state, QueueJobItem::State::running);
    EXPECT_DOUBLE_EQ(hung.fraction, rendering.fraction);
}

TEST(JobProgressMapping, TheSolosAndMutesUnansweredAfterThePrintsSayProToolsIsNotRespondingWithEveryPrintDone)
{
    // GIVEN both prints behind, and the session's solos and mutes unanswered as they are put back
    ExportProgress report{.totalBounces = 2, .completedBounces = 2, .printIndex = 2, .printCount = 2};
    // Both flags are needed for this message: the first says there is no answer, the second
    // changes the subject from a bounce to the solos and mutes. Index 2 is past both names, so no
    // line is left running.
    report.proToolsNotResponding = true;
    report.restoringIsolation = true;

    const JobProgress hung = mapping::exportJobProgress(report, {"Verse", "Chorus"});

    // THEN the row says what Pro Tools does not answer and offers Stop; every print is done
    EXPECT_EQ(hung.detail, "Pro Tools is not responding: putting the session\u2019s solos and mutes back has had no "
                           "answer for 30 seconds. Press Stop to end the job.");
    EXPECT_TRUE(hung.proToolsNotResponding);
    EXPECT_TRUE(hung.restoringIsolation);
    EXPECT_EQ(lines(hung), (std::vector<Line>{{"Verse", State::done}, {"Chorus", State::done}}));
    EXPECT_DOUBLE_EQ(hung.fraction, 1.0);
}

TEST(JobProgressMapping, NoPrintNamesGiveNoLinesButTheDetailAndFraction)
{
    // The fraction comes from the bounces, 1 of 4, and not from the lines, so an empty name list
    // must not pull it to zero.
    ExportProgress report = exportReport(0, "Chorus");
    report.totalBounces = 4;
    report.completedBounces = 1;

    const JobProgress progress = mapping::exportJobProgress(report, {});

    EXPECT_TRUE(progress.items.empty());
    EXPECT_EQ(progress.detail, "Rendering Chorus \u2014 WAV");
    EXPECT_DOUBLE_EQ(progress.fraction, 0.25);
}

TEST(JobProgressMapping, MappingAReportTwiceGivesNewIds)
{
    const std::vector<std::string> prints{"Verse", "Chorus"};
    ImportProgress importReport;
    importReport.phases = {ImportPhase::preparingSession, ImportPhase::routing};

    const JobProgress firstExport = mapping::exportJobProgress(exportReport(1), prints);
    const JobProgress secondExport = mapping::exportJobProgress(exportReport(1), prints);
    const JobProgress firstImport = mapping::importJobProgress(importReport);
    const JobProgress secondImport = mapping::importJobProgress(importReport);

    EXPECT_EQ(lines(firstExport), lines(secondExport));
    EXPECT_EQ(lines(firstImport), lines(secondImport));
    // Two is the number of items on both sides here: two prints for the export and two phases for
    // the import.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(firstExport.items[i].id, secondExport.items[i].id);
        EXPECT_NE(firstImport.items[i].id, secondImport.items[i].id);
    }
    EXPECT_NE(firstExport.items[0].id, firstExport.items[1].id);
    // Equality of the whole progress takes the item ids into account, so two mappings of equal
    // reports compare unequal. Code that looks for a change in what the row shows can't rely on
    // it.
    EXPECT_NE(firstExport, secondExport);
}

TEST(JobProgressMapping, ImportLinesAreThePhasesByTitleFollowingThePhaseIndex)
{
    // The phase index follows the same rule as the print index: -1 is before the first phase, and
    // 2, one past the last of two, leaves both done.
    const struct {
        std::int64_t phaseIndex;
        std::vector<Line> lines;
    } cases[] = {
        {-1, {{"Preparing session", State::pending}, {"Routing tracks", State::pending}}},
        {0, {{"Preparing session", State::running}, {"Routing tracks", State::pending}}},
        {1, {{"Preparing session", State::done}, {"Routing tracks", State::running}}},
        {2, {{"Preparing session", State::done}, {"Routing tracks", State::done}}},
    };
    for (const auto& c : cases) {
        ImportProgress report;
        report.phases = {ImportPhase::preparingSession, ImportPhase::routing};
        report.phaseIndex = c.phaseIndex;
        // The detail stays the same for each index, including those where routing isn't the
        // running phase, which shows that it is passed through and not built from the phase.
        report.detail = "Routing Kick";
        const JobProgress progress = mapping::importJobProgress(report);
        EXPECT_EQ(lines(progress), c.lines) << "phaseIndex " << c.phaseIndex;
        EXPECT_EQ(progress.detail, "Routing Kick");
    }
}

TEST(JobProgressMapping, ImportDetailAndFractionAreTheReportsOwn)
{
    // GIVEN a run of preparing session (weight 10) and routing (weight 15), a third through routing
    ImportProgress report;
    report.phases = {ImportPhase::preparingSession, ImportPhase::routing};
    report.phaseIndex = 1;
    // The leading spaces, curly quotes and ellipsis would reveal any trimming or rewriting of the
    // detail.
    report.detail = "  Routing \u201CKick\u201D\u2026";
    // Units count within the current phase only: one of three adds 5 of routing's 15 to the 10
    // already earned, making 15 of 25.
    report.unitsDone = 1;
    report.unitsTotal = 3;

    // WHEN it is mapped
    const JobProgress progress = mapping::importJobProgress(report);

    // THEN the detail is unchanged and the fraction is the run's: (10 + 15 / 3) / 25
    EXPECT_EQ(progress.detail, "  Routing \u201CKick\u201D\u2026");
    EXPECT_DOUBLE_EQ(progress.fraction, 0.6);
}

TEST(JobProgressMapping, AnImportWithoutPhasesHasNoLines)
{
    // With no phases there is no weight to divide by, and the fraction must still come out as 0.0.
    // The detail is shown regardless.
    ImportProgress report;
    report.detail = "Starting";

    const JobProgress progress = mapping::importJobProgress(report);

    EXPECT_TRUE(progress.items.empty());
    EXPECT_EQ(progress.detail, "Starting");
    EXPECT_DOUBLE_EQ(progress.fraction, 0.0);
}

} // namespace
