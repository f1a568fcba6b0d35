/*
 * Turns finished queue jobs into the properties of the "session_processed" analytics event and
 * compares them with exact expected values. Small builders make one import job, one export job and
 * an outcome for each, and the table-driven tests change a few fields of these, so the expected
 * numbers depend on the builders' contents. The first test goes the whole way from job, status,
 * error and duration to the event's properties. The next ones check the parts separately: error
 * codes, import runs, export runs and durations. The last test passes the properties of several
 * jobs on to the first-value milestone, with one defaults store shared between the calls.
 */
#include <Quenda2/queue/SessionProcessedProperties.h>

#include <Quenda2/model/CoreError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <analytics/capture/LaunchHistory.h>
#include <analytics/events/AnalyticsEvent.h>
#include <analytics/milestones/FirstValueMilestone.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <analytics/tests/fakes/PropertyLists.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenda {
namespace {

using analytics::test::keysOf;
using analytics::test::props;
using sk::coding::Array;
using sk::coding::Object;
using sk::coding::Value;

// The values set here are the ones importKeys expects: three default-made tracks give track_count
// 3, and inRoutingFolder gives "Routing Folder". Change one and the other must follow. The
// organize flag turns the expected type from "import" to "organize" but leaves the import keys the
// same, so both kinds of run share that list.
QueueJob processedImportJob(bool organize, ImportDestination destination = ImportDestination::currentSession())
{
    ImportJobPayload payload;
    payload.data.tracks.resize(3);
    payload.data.placeTracks = PlaceTracksType::inRoutingFolder;
    payload.data.importMode = ImportMode::trackPreset;
    payload.destination = std::move(destination);
    payload.isOrganize = organize;
    QueueJob job;
    job.title = organize ? "Organise" : "Import";
    job.kind = QueueJobKind::importJob(std::move(payload));
    return job;
}

// The data is the part the export tests vary; prints, formats, location and project all come in
// through it.
QueueJob processedExportJob(ExportData data)
{
    QueueJob job;
    job.title = "Export";
    job.kind = QueueJobKind::export_(ExportJobPayload{"Mix", std::nullopt, std::move(data)});
    return job;
}

// Baseline for the export cases: two prints without the master give print_count 2, wav alone gives
// one format, and a location outside the session folder gives "local". Tests copy it and change
// single fields, so a new default here shifts several expected rows.
ExportData twoPrintsToDisk()
{
    ExportData data;
    data.prints.resize(2);
    data.includeMaster = false;
    data.audioFormat = AudioFormat::wav;
    data.location = ExportLocation{};
    data.location->isSessionFolder = false;
    return data;
}

// The lists hold seven entries, while the tables expect items_failed 4 and items_warning 2, so not
// every entry ends up in a count. The list lengths matter here, not the texts.
AutomationOutcome processedImportOutcome()
{
    AutomationOutcome outcome;
    outcome.skipped = {"Kick", "Snare"};
    outcome.routingFailures = {"Bass"};
    outcome.deletionFailures = {"Old Vox"};
    outcome.notApplied = {"colour"};
    outcome.warnings = {"tempo not matched", "clip gain"};
    return outcome;
}

// Gives items_failed 3: results 1 and 3 carry an error and one print was skipped. The single
// warning gives items_warning 1, and the three results without an error add to neither count.
ExportOutcome processedExportOutcome()
{
    ExportOutcome outcome;
    outcome.results.resize(5);
    outcome.results[1].error = "Disk full";
    outcome.results[3].error = "";
    outcome.skippedPrints = {"Stems"};
    outcome.warnings = {"mp3 encoder slow"};
    return outcome;
}

// The parameter is auto because make_exception_ptr stores the object under its static type. Taking
// a std::exception instead would slice the error, lose the type name that the "other." codes are
// built from, and shut out the int case.
std::exception_ptr errorOf(auto error)
{
    return std::make_exception_ptr(std::move(error));
}

// Tail shared by the import and organise rows, in the order the event is expected to list its
// keys. The three flags are false because processedImportJob sets no strip silence parameters,
// tempo or normalize ceiling.
const Object importKeys = props({{"track_count", std::int64_t{3}},
                                 {"destination", "current_session"},
                                 {"placement", "Routing Folder"},
                                 {"mode", "trackPreset"},
                                 {"strip_silence", false},
                                 {"bpm_match", false},
                                 {"gain_staging", false}});

// Takes the head by value, so the caller's object stays as it was and importKeys can be reused by
// several rows. Appending keeps the order: the keys of the head come first, then those of the
// tail.
Object with(Object head, const Object& tail)
{
    for (const auto& [key, value] : tail) {
        head.append(key, value);
    }
    return head;
}

// One row of the table. Status and error are separate inputs, so a row can pair a cancelled status
// with a null error or with a CancellationError.
struct StatusCase {
    const char* label;
    QueueJob job;
    // Empty stands for a job without a status, which must give no properties, just like a queued
    // or running one.
    std::optional<QueueJobStatus> status;
    std::exception_ptr error;
    // Seconds as measured, so a row may hold a fraction or a negative number, although the event
    // carries whole seconds.
    double duration;
    std::optional<Object> expected; // nothing: no "session_processed" at all
};

// The rows also fix some less visible rules. A duration is cut, not rounded, so 61.9 gives 61, and
// -3.5 gives 0. A failure without a partial outcome reports zero counts instead of leaving the
// keys out. The error_code key depends on the error, not on the status: a cancelled job has it
// when the CancellationError is passed and lacks it when the error is null.
TEST(SessionProcessedProperties, EachEndOfAJobGivesItsWireProperties)
{
    const std::vector<StatusCase> cases{
        {"no status", processedImportJob(false), std::nullopt, nullptr, 5, std::nullopt},
        {"queued", processedImportJob(false), QueueJobStatus::queued(), nullptr, 5, std::nullopt},
        {"running", processedExportJob(twoPrintsToDisk()), QueueJobStatus::running({0.5, "Bouncing", {}}), nullptr, 5,
         std::nullopt},
        {"import completed with problems", processedImportJob(false),
         QueueJobStatus::completed(QueueJobOutcome::importJob(processedImportOutcome())), nullptr, 61.9,
         with(props({{"type", "import"},
                     {"outcome", "completed"},
                     {"duration_s", std::int64_t{61}},
                     {"items_failed", std::int64_t{4}},
                     {"items_warning", std::int64_t{2}}}),
              importKeys)},
        {"organise failed with a partial outcome", processedImportJob(true),
         QueueJobStatus::failed("Pro Tools timed out", QueueJobOutcome::importJob(processedImportOutcome())),
         errorOf(ptk::PTSLError::timeout("The command timed out")), 12,
         with(props({{"type", "organize"},
                     {"outcome", "failed"},
                     {"duration_s", std::int64_t{12}},
                     {"items_failed", std::int64_t{4}},
                     {"items_warning", std::int64_t{2}},
                     {"error_code", "ptsl.timeout"}}),
              importKeys)},
        {"import failed without a partial outcome", processedImportJob(false), QueueJobStatus::failed("Invalid state: x"),
         errorOf(CoreError::invalidState("x")), -3.5,
         with(props({{"type", "import"},
                     {"outcome", "failed"},
                     {"duration_s", std::int64_t{0}},
                     {"items_failed", std::int64_t{0}},
                     {"items_warning", std::int64_t{0}},
                     {"error_code", "core.invalid_state"}}),
              importKeys)},
        {"export completed", processedExportJob(twoPrintsToDisk()),
         QueueJobStatus::completed(QueueJobOutcome::export_(processedExportOutcome())), nullptr, 30,
         props({{"type", "export"},
                {"outcome", "completed"},
                {"duration_s", std::int64_t{30}},
                {"items_failed", std::int64_t{3}},
                {"items_warning", std::int64_t{1}},
                {"print_count", std::int64_t{2}},
                {"formats", Array{Value("wav")}},
                {"delivery", "local"}})},
        {"export cancelled", processedExportJob(twoPrintsToDisk()), QueueJobStatus::cancelled(), nullptr, 2,
         props({{"type", "export"},
                {"outcome", "cancelled"},
                {"duration_s", std::int64_t{2}},
                {"items_failed", std::int64_t{0}},
                {"items_warning", std::int64_t{0}},
                {"print_count", std::int64_t{2}},
                {"formats", Array{Value("wav")}},
                {"delivery", "local"}})},
        {"import cancelled with the cancellation", processedImportJob(false), QueueJobStatus::cancelled(),
         errorOf(sk::CancellationError{}), 2,
         with(props({{"type", "import"},
                     {"outcome", "cancelled"},
                     {"duration_s", std::int64_t{2}},
                     {"items_failed", std::int64_t{0}},
                     {"items_warning", std::int64_t{0}},
                     {"error_code", "cancelled"}}),
              importKeys)},
    };

    for (const auto& c : cases) {
        // The rows share the same assertions, so the label is what tells which row failed.
        SCOPED_TRACE(c.label);
        // WHEN the job's end is turned into its properties
        const auto properties = SessionProcessed::from(c.job, c.status, c.error, c.duration);
        // THEN a job that has not ended gives none; one that has gives exactly its keys, in order
        ASSERT_EQ(properties.has_value(), c.expected.has_value());
        // The assertion above has made sure that both sides are filled or both empty, so reading
        // c.expected inside this branch is valid.
        if (properties) {
            // Goes through the finished event instead of reading the struct's fields, so the key
            // names and value types that are sent get checked too.
            const auto wire = analytics::AnalyticsEvent::sessionProcessed(*properties).properties();
            EXPECT_EQ(wire, *c.expected);
            EXPECT_EQ(keysOf(wire), keysOf(*c.expected));
        }
    }
}

// The code is optional because a null error must give no code at all, which differs from an empty
// text.
struct CodeCase {
    const char* label;
    std::exception_ptr error;
    std::optional<std::string> code;
};

namespace shelf {
// A type in nested namespaces whose expected code is "other.disknotmounted": the namespaces are
// dropped and the rest is lower-cased.
struct DiskNotMounted : std::exception {};
// Box<int>::LidStuck has template arguments and an outer class in its qualified name. The expected
// code "other.lidstuck" keeps just the last part, so neither may leak into it.
template <class T> struct Box {
    struct LidStuck : std::exception {};
};
} // namespace shelf

// The runtime_error carries a file path in its message, and the exact match on
// "other.runtime_error" proves that none of it gets into the code. A version mismatch falls back
// to "ptsl.other". The int does not derive from std::exception, so its code has to come from the
// thrown type and not from a what() text.
TEST(SessionProcessedProperties, ErrorsGiveTheirCodesAndNeverTheirMessages)
{
    const std::vector<CodeCase> cases{
        {"none", nullptr, std::nullopt},
        {"connection", errorOf(ptk::PTSLError::connectionFailed("refused")), "ptsl.connection_failed"},
        {"time-out", errorOf(ptk::PTSLError::timeout("slow")), "ptsl.timeout"},
        {"command", errorOf(ptk::PTSLError::commandFailed("bad track")), "ptsl.command_failed"},
        {"version", errorOf(ptk::PTSLError::protocolVersionMismatch("2023")), "ptsl.other"},
        {"no session", errorOf(ptk::PTSLError::noOpenSession("none open")), "ptsl.no_open_session"},
        {"not connected", errorOf(ptk::PTSLError::notConnected()), "ptsl.not_connected"},
        {"not implemented", errorOf(CoreError::notImplemented("later")), "core.not_implemented"},
        {"invalid state", errorOf(CoreError::invalidState("odd")), "core.invalid_state"},
        {"automation", errorOf(CoreError::automationFailed("menu gone")), "core.automation_failed"},
        {"cancellation", errorOf(sk::CancellationError{}), "cancelled"},
        {"standard error", errorOf(std::runtime_error("secret path /Users/x")), "other.runtime_error"},
        {"module error", errorOf(ptk::SessionContentError{}), "other.sessioncontenterror"},
        {"local error", errorOf(shelf::DiskNotMounted{}), "other.disknotmounted"},
        {"nested in a template", errorOf(shelf::Box<int>::LidStuck{}), "other.lidstuck"},
        {"not an exception", errorOf(42), "other.int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(analyticsErrorCode(c.error), c.code);
    }
}

// Destination names are checked through the static function alone; placement, mode and the three
// option flags go through a whole job.
TEST(SessionProcessedProperties, ImportRunsNameTheirDestinationPlacementAndOptions)
{
    // GIVEN each destination
    const std::vector<std::pair<ImportDestination, std::string>> destinations{
        {ImportDestination::newSession("Song", "/tmp"), "new_session"},
        {ImportDestination::existingSession("/tmp/Song.ptx"), "existing_session"},
        {ImportDestination::fromTemplate("Music", "Band", "Song", "/tmp"), "template"},
        {ImportDestination::templateFile("/tmp/Band.ptxt", "Song", "/tmp"), "template_file"},
        {ImportDestination::currentSession(), "current_session"},
    };
    for (const auto& [destination, name] : destinations) {
        EXPECT_EQ(SessionProcessed::destinationName(destination), name);
    }
    // AND each placement and mode
    const std::vector<std::pair<PlaceTracksType, std::string>> placements{
        {PlaceTracksType::topOfSession, "Top Session"},
        {PlaceTracksType::bottomOfSession, "Bottom Session"},
        {PlaceTracksType::inRoutingFolder, "Routing Folder"},
        {PlaceTracksType::belowATrack, "Below Track"}};
    const std::vector<std::pair<ImportMode, std::string>> modes{{ImportMode::routing, "routing"},
                                                                {ImportMode::trackPreset, "trackPreset"},
                                                                {ImportMode::matchTemplate, "matchTemplate"}};
    // There are four placements but three modes, so the modulo wraps: index 3 pairs belowATrack
    // with routing again. Each value of both lists is used at least once without testing every
    // pairing.
    for (std::size_t i = 0; i < placements.size(); ++i) {
        auto job = processedImportJob(false);
        // A reference into the job's own payload, so the edits below reach job.kind before
        // importRun reads it. Binding a copy here would leave the builder's defaults in place.
        auto& data = std::get<ImportJobPayload>(job.kind.value).data;
        data.placeTracks = placements[i].first;
        data.importMode = modes[i % modes.size()].first;
        // with strip silence, tempo matching and gain staging switched on
        data.stripSilenceParams.emplace("Drums", StripSilenceParams{});
        // Having a tempo is what turns bpm_match on; the builder leaves it unset and importKeys
        // expects false.
        data.sessionTempoBPM = 120;
        data.normalizeCeilingDBFS = -1.0f;
        // THEN the import run names them, and an import carries no export run
        const auto run = SessionProcessed::importRun(job.kind);
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->placement, placements[i].second);
        EXPECT_EQ(run->mode, modes[i % modes.size()].second);
        EXPECT_TRUE(run->stripSilence && run->bpmMatch && run->gainStaging);
        EXPECT_EQ(SessionProcessed::exportRun(job.kind), std::nullopt);
    }
}

// Covers how prints, formats and delivery are derived from the export data. The expected format
// names are in alphabetical order, whatever order the job gives them in.
TEST(SessionProcessedProperties, ExportRunsCountPrintsFormatsAndDelivery)
{
    // One entry that yields two names, "wav" and "mp3". Together with the aiff entry after it the
    // list must come out as aiff, mp3, wav.
    MultipleAudioFormat wavWithMp3;
    wavWithMp3.audioFormat = AudioFormat::wav;
    wavWithMp3.includeMp3 = true;
    MultipleAudioFormat aiff;
    aiff.audioFormat = AudioFormat::aiff;

    struct ExportCase {
        const char* label;
        ExportData data;
        std::int64_t printCount;
        std::vector<std::string> formats;
        std::string delivery;
    };
    std::vector<ExportCase> cases;
    {
        // Starts from empty data, not from the baseline, so there is no location. That counts as
        // delivery into the session, and the master alone makes a print count of 1.
        ExportData d;
        d.includeMaster = true; // and no prints, no location
        d.audioFormat = AudioFormat::mp3;
        cases.push_back({"master only, into the session", d, 1, {"mp3"}, "session"});
    }
    {
        ExportData d = twoPrintsToDisk();
        d.multipleAudioFormats = {wavWithMp3, aiff};
        d.audioFormat = AudioFormat::aiff; // ignored while several formats are given
        cases.push_back({"several formats to a folder", d, 2, {"aiff", "mp3", "wav"}, "local"});
    }
    {
        // The master counts as a print of its own, so 2 + 1 gives 3. The location is still set,
        // but its session folder flag turns "local" into "session".
        ExportData d = twoPrintsToDisk();
        d.includeMaster = true;
        d.includeMp3 = true;
        d.location->isSessionFolder = true;
        cases.push_back({"one format plus mp3 into the session folder", d, 3, {"mp3", "wav"}, "session"});
    }
    {
        // The baseline's local location stays in place, so this row shows that a selected project
        // takes precedence over it.
        ExportData d = twoPrintsToDisk();
        d.selectedProjectID = "p-1";
        cases.push_back({"to a project", d, 2, {"wav"}, "zezude"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto job = processedExportJob(c.data);
        const auto run = SessionProcessed::exportRun(job.kind);
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->printCount, c.printCount);
        EXPECT_EQ(run->formats, c.formats);
        EXPECT_EQ(run->delivery, c.delivery);
        EXPECT_EQ(SessionProcessed::importRun(job.kind), std::nullopt);
    }
}

// Converting a double that does not fit into an integer is undefined in C++, so the value has to
// be limited before the cast. 1e30 is far above the largest 64-bit integer, about 9.2e18, and must
// give that maximum. NaN fails every ordered comparison, so a plain range check could let it
// through; it must give 0.
TEST(SessionProcessedProperties, DurationsOutsideTheIntegerRangeDoNotWrap)
{
    // GIVEN a completed job whose measured duration is not usable as it is
    const auto job = processedImportJob(false);
    const auto status = QueueJobStatus::completed(QueueJobOutcome::importJob({}));
    const std::vector<std::pair<double, std::int64_t>> cases{
        {std::nan(""), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int64_t>::max()},
        {1e30, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [duration, seconds] : cases) {
        SCOPED_TRACE(duration);
        // THEN the whole seconds stay within 0 and the largest integer
        EXPECT_EQ(SessionProcessed::from(job, status, nullptr, duration)->durationSeconds, seconds);
    }
}

// Follows the path from ended jobs to the milestone, whose result depends on what earlier calls
// have left behind, so the order of the jobs matters.
TEST(SessionProcessedProperties, TheFirstJobOfTheQueueThatCompletesReachesTheFirstValue)
{
    // GIVEN a first launch an hour before, and the jobs that end one after another
    auto defaults = sk::UserDefaults::inMemory();
    // Fixed instant from which the times below are counted, so the result does not depend on the
    // clock of the machine.
    const sk::Date launch{790'000'000};
    defaults->setDate(std::string(analytics::LaunchHistory::firstLaunchKey), launch);
    // A failed and a cancelled job come first to show that neither uses up the milestone. The
    // completed export at the end shows that a second completion sends nothing more.
    const std::vector<std::pair<QueueJob, QueueJobStatus>> ended{
        {processedImportJob(false), QueueJobStatus::failed("Pro Tools is not reachable.")},
        {processedExportJob(twoPrintsToDisk()), QueueJobStatus::cancelled()},
        {processedImportJob(true), QueueJobStatus::completed(QueueJobOutcome::importJob(processedImportOutcome()))},
        {processedExportJob(twoPrintsToDisk()), QueueJobStatus::completed(QueueJobOutcome::export_(processedExportOutcome()))},
    };

    // WHEN each job's properties go to the milestone, as the queue hands them on, a minute apart
    std::vector<std::optional<analytics::AnalyticsEvent>> events;
    // Job i is recorded at 3600 + 60 * i seconds after the launch. The organise run has index 2,
    // so it falls at 3720 seconds, the 62 minutes expected below. The 10 seconds passed as the
    // job's duration play no part in that number.
    for (std::size_t i = 0; i < ended.size(); ++i) {
        const auto properties = SessionProcessed::from(ended[i].first, ended[i].second, nullptr, 10);
        ASSERT_TRUE(properties.has_value());
        const auto now = launch.addingSeconds(3600.0 + 60.0 * static_cast<double>(i));
        // Passes the same defaults object each time, so the milestone can see the launch date and
        // what earlier calls stored.
        events.push_back(analytics::FirstValueMilestone::record(*properties, *defaults, now));
    }

    // THEN only the organise run, the first to complete, sends it, 62 minutes after the launch
    const std::vector<std::optional<analytics::AnalyticsEvent>> expected{
        std::nullopt, std::nullopt, analytics::AnalyticsEvent::firstValueReached("organize", 62, std::nullopt),
        std::nullopt};
    // Comparing the whole list also checks the positions that must stay empty, not just the event
    // itself.
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace quenda
