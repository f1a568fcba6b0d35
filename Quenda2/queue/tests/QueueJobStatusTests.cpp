/*
 * These tests turn job outcomes and progress into the rows a queue shows, and check their text,
 * state and order, when an outcome counts as clean, and how statuses compare. Shared builders make
 * one export and one import outcome, and the expected rows stand beside them as constants, so a
 * change to a builder needs the same change in its constant. Rows from an outcome get new ids on
 * each call, so they are compared through a reduced form without ids; a running job's rows are
 * compared whole.
 */
#include <Quenda2/queue/QueueJobStatus.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

using State = QueueJobItem::State;

// Stands in for an item in comparisons. Expected rows can be written as literals this way, since
// an id made at run time could not be.
struct Line {
    std::string name;
    State state;
    std::optional<std::string> detail{};

    // Compares the detail as an optional, so a missing detail and an empty one count as different.
    bool operator==(const Line&) const = default;
};

// GoogleTest picks this up to print rows when a comparison fails. The state appears as its number,
// and a missing detail as "-".
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << line.name << " [" << static_cast<int>(line.state) << "] " << line.detail.value_or("-");
}

// What a row shows of the items: texts and states, ids left out.
std::vector<Line> lines(const std::vector<QueueJobItem>& items)
{
    std::vector<Line> result;
    for (const QueueJobItem& item : items) {
        result.push_back({item.name, item.state, item.detail});
    }
    return result;
}

ExportOutcome::BounceResult bounce(std::string printName, std::optional<std::string> error = std::nullopt)
{
    ExportOutcome::BounceResult result;
    result.printName = std::move(printName);
    result.formatLabel = "WAV";
    // Reads the name from the result because the parameter has already been moved from. "Verse"
    // gives "Verse.wav".
    result.fileName = result.printName + ".wav";
    result.error = std::move(error);
    return result;
}

// The numbers add up: two results and one skipped print make the three requested. One result
// carries an error, so the outcome holds a success, a failure, a skip and a warning at once.
ExportOutcome exportOutcome()
{
    ExportOutcome outcome;
    outcome.requestedBounces = 3;
    outcome.results = {bounce("Verse"), bounce("Chorus", "Disk full")};
    outcome.skippedPrints = {"Bridge"};
    outcome.warnings = {"Sample rate changed to 48 kHz"};
    return outcome;
}

// Results come first in their own order, then skipped prints, then warnings. A bounce's error
// becomes its detail, while a skipped print fails without one. The file name "Verse.wav" stays out
// of the row because no other result shares its print and format.
const std::vector<Line> exportLines{
    {"Verse — WAV", State::done},
    {"Chorus — WAV", State::failed, "Disk full"},
    {"Bridge", State::failed},
    {"Sample rate changed to 48 kHz", State::warning},
};

// Fills six lists but yields five rows: the failed route assignment gets no row of its own, and
// Bass appears once, through the routing failure.
AutomationOutcome importOutcome()
{
    AutomationOutcome outcome;
    outcome.requested = 4;
    outcome.skipped = {"Tambourine.wav"};
    outcome.routingFailures = {"Bass"};
    outcome.failedRouteAssignments = {{"Bass", "Bass Bus"}};
    outcome.deletionFailures = {"Old Vox"};
    outcome.notApplied = {"Track height"};
    outcome.warnings = {"Tempo left as it was"};
    return outcome;
}

// The order is skipped files, routing, deletions, settings not applied, warnings. The first three
// kinds are failures, the last two warnings.
const std::vector<Line> importLines{
    {"Tambourine.wav", State::failed}, {"Routing — Bass", State::failed},        {"Delete — Old Vox", State::failed},
    {"Track height", State::warning},  {"Tempo left as it was", State::warning},
};

TEST(QueueJobStatus, ShowsTheLinesOfItsProgressOrOutcome)
{
    // Kept in one variable so that the id made here is the same on both sides of the whole-item
    // comparison at the end.
    const JobProgress progress{0.5, "Bouncing Verse", {{QUuid::createUuid(), "Verse — WAV", State::running}}};
    // The failure message never becomes a row: "Stopped" with a partial export gives exactly the
    // export's rows, and a failure without an outcome gives none.
    const struct {
        const char* what;
        QueueJobStatus status;
        std::vector<Line> expected;
    } cases[] = {
        {"queued", QueueJobStatus::queued(), {}},
        {"cancelled", QueueJobStatus::cancelled(), {}},
        {"failed without partial outcome", QueueJobStatus::failed("Pro Tools is not reachable."), {}},
        {"failed with a partial export", QueueJobStatus::failed("Stopped", QueueJobOutcome::export_(exportOutcome())),
         exportLines},
        {"completed export", QueueJobStatus::completed(QueueJobOutcome::export_(exportOutcome())), exportLines},
        {"completed import", QueueJobStatus::completed(QueueJobOutcome::importJob(importOutcome())), importLines},
        {"running", QueueJobStatus::running(progress), {{"Verse — WAV", State::running}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines(c.status.items()), c.expected);
    }
    // a running job's lines are its progress's own, ids included
    EXPECT_EQ(QueueJobStatus::running(progress).items(), progress.items);
}

TEST(QueueJobStatus, EachFileOfAPrintBouncedPerTrackIsNamedOnItsLine)
{
    ExportOutcome outcome;
    outcome.requestedBounces = 4;
    ExportOutcome::BounceResult kick = bounce("Stems");
    kick.fileName = "Stems Kick";
    ExportOutcome::BounceResult snare = bounce("Stems", "Disk full");
    snare.fileName = "Stems Snare";
    // The file name is added when print and format together occur more than once. "Stems" as WAV
    // occurs twice, so both rows name their file; as MP3 it occurs once and stays short, though
    // its file name equals the kick's.
    ExportOutcome::BounceResult mp3 = bounce("Stems");
    mp3.formatLabel = "MP3";
    mp3.fileName = "Stems Kick";
    outcome.results = {kick, snare, mp3, bounce("Verse")};

    EXPECT_EQ(lines(QueueJobOutcome::export_(outcome).items()), (std::vector<Line>{
                                                                    {"Stems — WAV — Stems Kick", State::done},
                                                                    {"Stems — WAV — Stems Snare", State::failed, "Disk full"},
                                                                    {"Stems — MP3", State::done},
                                                                    {"Verse — WAV", State::done},
                                                                }));
}

TEST(QueueJobStatus, ImportLinesKeepTheirOrderWhateverIsMissing)
{
    // GIVEN an import outcome with only a routing and a deletion failure
    AutomationOutcome outcome;
    outcome.routingFailures = {"Bass"};
    outcome.deletionFailures = {"Old Vox"};

    // THEN the lines read with their prefixes and the em dash
    EXPECT_EQ(lines(QueueJobOutcome::importJob(outcome).items()),
              (std::vector<Line>{{"Routing — Bass", State::failed}, {"Delete — Old Vox", State::failed}}));
    // Spells the em dash as its UTF-8 bytes, so the check does not depend on how this source is
    // encoded or on a similar-looking dash.
    EXPECT_EQ(QueueJobOutcome::importJob(outcome).items()[0].name, "Routing \xE2\x80\x94 Bass");
}

TEST(QueueJobOutcome, EveryCallMakesFreshIds)
{
    const QueueJobOutcome outcome = QueueJobOutcome::export_(exportOutcome());

    const std::vector<QueueJobItem> first = outcome.items();
    const std::vector<QueueJobItem> second = outcome.items();

    EXPECT_EQ(lines(first), lines(second));
    EXPECT_NE(first, second);
    // The inequality above would hold with a single differing id, so each pair is checked.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i].id, second[i].id);
    }
}

TEST(QueueJobOutcome, IsCleanWhenNothingWentWrong)
{
    // Requested and bounced counts are set apart so a shortfall can be tested alone: 4 requested
    // and 3 bounced is not clean, although no result has an error and no print is skipped.
    const auto withResults = [](std::int64_t requested, int good, std::vector<std::string> warnings = {}) {
        ExportOutcome outcome;
        outcome.requestedBounces = requested;
        for (int i = 0; i < good; ++i) {
            outcome.results.push_back(bounce("Print " + std::to_string(i)));
        }
        outcome.warnings = std::move(warnings);
        return QueueJobOutcome::export_(outcome);
    };
    const auto withImport = [](auto change) {
        AutomationOutcome outcome;
        change(outcome);
        return QueueJobOutcome::importJob(outcome);
    };
    ExportOutcome emptyError = std::get<ExportOutcome>(withResults(2, 2).value);
    // An error that is present but empty still counts as a failure; the presence of the optional
    // decides, not its text.
    emptyError.results[1].error = "";
    ExportOutcome skipped = std::get<ExportOutcome>(withResults(2, 2).value);
    // Both requested bounces succeeded here, so the counts match and the skipped print alone makes
    // the outcome unclean.
    skipped.skippedPrints = {"Bridge"};

    const struct {
        const char* what;
        QueueJobOutcome outcome;
        bool clean;
    } cases[] = {
        {"4 requested, 4 bounced and a warning", withResults(4, 4, {"Tempo map ignored"}), true},
        {"4 requested, 3 bounced", withResults(4, 3), false},
        {"nothing requested, nothing bounced", withResults(0, 0), true},
        {"a bounce with an empty error", QueueJobOutcome::export_(emptyError), false},
        {"a skipped print", QueueJobOutcome::export_(skipped), false},
        {"the export of the lines above", QueueJobOutcome::export_(exportOutcome()), false},
        {"an import with entries in notApplied only",
         withImport([](AutomationOutcome& o) { o.notApplied = {"Track height"}; }), true},
        {"an import with warnings only", withImport([](AutomationOutcome& o) { o.warnings = {"Tempo"}; }), true},
        {"an import with a skipped file", withImport([](AutomationOutcome& o) { o.skipped = {"Kick.wav"}; }), false},
        {"an import with a routing failure", withImport([](AutomationOutcome& o) { o.routingFailures = {"Bass"}; }),
         false},
        {"an import with a deletion failure",
         withImport([](AutomationOutcome& o) { o.deletionFailures = {"Old Vox"}; }), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.outcome.isClean(), c.clean);
    }
}

TEST(QueueJobStatus, EqualityComparesCasesAndPayloads)
{
    // Shared by the progress values below, so their ids match and only the fraction can make them
    // differ.
    const std::vector<QueueJobItem> items{{QUuid::createUuid(), "Verse — WAV", State::running}};
    const QueueJobOutcome partial = QueueJobOutcome::export_(exportOutcome());
    const double notANumber = std::numeric_limits<double>::quiet_NaN();

    EXPECT_NE(QueueJobStatus::running({0.5, "Bouncing", items}), QueueJobStatus::running({0.25, "Bouncing", items}));
    EXPECT_EQ(QueueJobStatus::running({0.5, "Bouncing", items}), QueueJobStatus::running({0.5, "Bouncing", items}));
    // NaN is unequal to itself, so two progress values built alike still differ when their
    // fraction is NaN.
    EXPECT_NE(QueueJobStatus::running({notANumber, "Bouncing", items}),
              QueueJobStatus::running({notANumber, "Bouncing", items}));
    EXPECT_NE(QueueJobStatus::failed("Stopped", partial), QueueJobStatus::failed("Stopped"));
    // Equal even though rows made from the two would carry different ids, because the comparison
    // looks at the stored outcome.
    EXPECT_EQ(QueueJobStatus::failed("Stopped", partial), QueueJobStatus::failed("Stopped", partial));
    EXPECT_NE(QueueJobStatus::failed("Stopped"), QueueJobStatus::failed("Halted"));
    EXPECT_NE(QueueJobStatus::queued(), QueueJobStatus::cancelled());
    EXPECT_EQ(QueueJobStatus(), QueueJobStatus::queued());
    // Both payloads are empty, so the kind of job alone tells them apart.
    EXPECT_NE(QueueJobOutcome::export_({}), QueueJobOutcome::importJob({}));
    // an item is equal only to one with its id
    EXPECT_NE(QueueJobItem({QUuid::createUuid(), "Verse", State::done}),
              QueueJobItem({QUuid::createUuid(), "Verse", State::done}));
    // The copy keeps its id, leaving an empty detail against none as the sole difference.
    QueueJobItem withDetail = items[0];
    withDetail.detail = "";
    EXPECT_NE(withDetail, items[0]);
}

} // namespace
} // namespace quenda
