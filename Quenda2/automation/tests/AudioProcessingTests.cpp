// The first stage of the import's audio step: strip-silence settings by category and what the
// log says of them, per-file progress and the timing line, the operation and the spot the job's
// Import calls share.

#include "ImportFlowFixture.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Strings = std::vector<std::string>;
using test::Recognised;

// Checks the audio step of an import at two levels. Static functions of ImportSteps are called
// directly with tables of input, while whole runs of processAudio go against a fake Pro Tools
// client and are judged by their log lines, progress reports and client calls. A test that loops
// over cases keeps one fixture object throughout, so whatever a run leaves in the log, the reports
// or the fake has to be cleared before the next case. Time passes only where a test spends it,
// which is why durations can be compared exactly.
StripSilenceParams tuning(float thresholdDBFS)
{
    StripSilenceParams params;
    // The other parameters keep their defaults, so two tunings differ in the threshold alone.
    params.thresholdDBFS = thresholdDBFS;
    return params;
}

// GoogleTest builds a new object for each test, so the inherited job data, plan, reports and lists
// carry over between the cases of a loop but not between tests.
class AudioProcessing : public test::ImportFlow {};

TEST_F(AudioProcessing, StripSilenceSettingsAreKeyedByNormalisedCategory)
{
    using Settings = std::map<std::string, StripSilenceParams>;
    // Whole maps are compared, so a key left over in its stored spelling fails just as a missing
    // one does.
    struct Case {
        const char* name;
        sk::text::CanonicalMap<StripSilenceParams> job;
        Settings expected;
    };
    // Blanks at the ends and case go first, then one final s if more than three letters are there:
    // "KEYS " gives "key", but " Bus" gives "bus". Where two keys meet, sorted order decides and
    // not the order written here: "Vocal" comes before "Vocals", so -20 stays and -40 is dropped.
    const Case cases[] = {
        {"plural and singular",
         {{"Vocals", tuning(-40)}, {"Drum", tuning(-30)}},
         {{"vocal", tuning(-40)}, {"drum", tuning(-30)}}},
        {"two keys alike: the first in plain order stays",
         {{"Vocals", tuning(-40)}, {"Vocal", tuning(-20)}},
         {{"vocal", tuning(-20)}}},
        {"three letters keep their s, blanks and case go",
         {{" Bus", tuning(-45)}, {"KEYS ", tuning(-35)}},
         {{"bus", tuning(-45)}, {"key", tuning(-35)}}},
        {"nothing on", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportSteps::stripSilenceByCategory(c.job), c.expected);
    }
}

// Settings and tracks meet through the same normalised names, so a "Drums" track is covered by a
// "Drum" setting. The lists in the log are sorted, whatever order the tracks came in.
TEST_F(AudioProcessing, TheLogSaysWhichCategoriesStripAndWhichTracksMiss)
{
    struct Case {
        const char* name;
        sk::text::CanonicalMap<StripSilenceParams> settings;
        std::vector<std::string> types;
        Strings lines;
        // Marks a case whose last expected line is an error; the lines before it remain notices.
        bool noneMatched;
    };
    // "Bass" loses one s and is logged as "bas". In the second case it is the one track outside
    // [drum | vocal], hence "1 track(s)". The line for no match at all quotes the track categories
    // as they were recognised, "Bass" and not "bas".
    const Case cases[] = {
        {"nothing on",
         {},
         {"Drums"},
         {"strip silence: no category has the toggle on \u2014 nothing will be stripped"},
         false},
        {"vocals and drum on, a bass track misses",
         {{"Vocals", tuning(-40)}, {"Drum", tuning(-30)}},
         {"vocal", "Drums", "Bass"},
         {"strip silence: on for [drum | vocal]; these tracks are [bas | drum | vocal]",
          "strip silence: 1 track(s) are in categories with the strip off or not in Settings \u2014 not stripped "
          "[bas]"},
         false},
        {"keys on, no track matches",
         {{"Keys", tuning(-40)}},
         {"Guitar", "Bass"},
         {"strip silence: on for [key]; these tracks are [bas | guitar]",
          "strip silence: 2 track(s) are in categories with the strip off or not in Settings \u2014 not stripped "
          "[bas | guitar]",
          "strip silence: 1 category(ies) configured [key] but NONE matched; track categories were [Bass | Guitar]"},
         true},
        {"bus keeps its s and every track matches",
         {{"Bus", tuning(-40)}},
         {"Bus"},
         {"strip silence: on for [bus]; these tracks are [bus]"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the lines of earlier cases would be found again and the comparison below
        // would fail.
        world.capture.sink().clear();
        world.ptsl.trackListResult.clear();
        // GIVEN a job whose tracks are of these categories and Settings stripping these
        data.stripSilenceParams = c.settings;
        std::vector<std::filesystem::path> files;
        std::map<std::string, Recognised> table;
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            // The table of recognised categories is keyed by file name without folder or
            // extension, so this stem has to agree with the path built from it: the first type
            // belongs to "Track 1".
            const std::string stem = "Track " + std::to_string(i + 1);
            files.push_back("/audio/" + std::string(c.name) + "/" + stem + ".wav");
            table[stem] = {c.types[i]};
        }

        // WHEN its audio is brought in
        const auto ran = processAudio(classify(files, table));

        // THEN the log states the decision; only a setting that matches nothing is an error, and
        // the job goes on
        EXPECT_FALSE(ran.error);
        EXPECT_EQ(linesStartingWith("strip silence: "), c.lines);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // With three expected lines and no match, only i = 2 is the error.
            const bool isError = c.noneMatched && i + 1 == c.lines.size();
            EXPECT_EQ(levelOf(c.lines[i]), isError ? sk::log::Level::error : sk::log::Level::notice) << c.lines[i];
        }
        // A setting that matches nothing is told in the log alone; the job's warnings stay empty.
        EXPECT_TRUE(lists.warnings.empty());
    }
}

// Both plans do the same work on ten files; only the first contains the processing phase and so
// gets reports for it.
TEST_F(AudioProcessing, EveryFileReportsItsProgressThenOneLineTimesTheStage)
{
    struct Case {
        const char* name;
        std::vector<ImportPhase> plan;
        Strings details;
        std::string timing;
    };
    Strings tenOfTen;
    for (int i = 1; i <= 10; ++i) {
        tenOfTen.push_back("Processing audio (" + std::to_string(i) + " of 10)\u2026");
    }
    // Ten reports of 7.95 ms make 79.5 ms, logged as 79: the sum is cut, not rounded to 80, and
    // not cut per file, which would give 70. Without the phase no report is made, so no time is
    // spent and the line says 0ms.
    const Case cases[] = {
        {"planned",
         {ImportPhase::processingAudio, ImportPhase::importingTracks},
         tenOfTen,
         "import: audio processing for 10 file(s) took 79ms"},
        {"not in the plan", {ImportPhase::importingTracks}, {}, "import: audio processing for 10 file(s) took 0ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        reports.clear();
        world.ptsl.trackListResult.clear();
        // The last check expects exactly one import call, so those of the previous case must go.
        world.ptsl.importCalls.clear();
        lists = {};
        plan = c.plan;
        // GIVEN ten tracks, and progress reports that take 7.95 ms each and note whether the
        // stage was timed yet
        std::vector<std::filesystem::path> files;
        for (int i = 1; i <= 10; ++i) {
            // The leading zero makes name order and number order agree; otherwise "Take 10" would
            // sort before "Take 2".
            files.push_back("/audio/Take " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav");
        }
        std::vector<bool> timedBefore;
        // This handler takes the place of the fixture's own, so it has to append to reports itself
        // for details() to find anything.
        ImportProgressHandler noting = [&](const ImportProgress& report) {
            if (report.detail.starts_with("Processing audio (")) {
                // Looked up before time is spent, once per file: a timing line written too early
                // would turn one of these flags true.
                timedBefore.push_back(!linesStartingWith("import: audio processing").empty());
                world.time.spend(std::chrono::microseconds(7950));
            }
            reports.push_back(report);
        };

        // WHEN its audio is brought in
        const auto ran = run(world.automation.importSteps().processAudio(classify(files), data, plan, noting, lists));

        // THEN one report per file, 1 of 10 up to 10 of 10, in the processing phase's place; the
        // stage is timed once, after the last file, in whole milliseconds
        ASSERT_FALSE(ran.error);
        EXPECT_EQ(details("Processing audio ("), c.details);
        // Reports of other phases are passed over. In the unplanned case none match, and the
        // comparison of details above is what covers it.
        for (const ImportProgress& report : reports) {
            if (report.detail.starts_with("Processing audio (")) {
                EXPECT_EQ(report.phases, plan);
                EXPECT_EQ(report.phaseIndex, 0);
                EXPECT_EQ(report.unitsTotal, 10);
            }
        }
        // Ten times false for the planned case and an empty list for the other, so the number of
        // reports is checked along with the order.
        EXPECT_EQ(timedBefore, std::vector<bool>(c.details.size(), false));
        EXPECT_EQ(linesStartingWith("import: audio processing"), Strings{c.timing});
        // AND the files are still brought in, in the editor's order
        ASSERT_EQ(world.ptsl.importCalls.size(), 1u);
        // All ten files travel in a single call. The size is asserted first because indexing an
        // empty list would be undefined.
        EXPECT_EQ(world.ptsl.importCalls[0].files, files);
    }
}

// Strip silence is switched on here because a job with tracks would then log its decision; without
// tracks even that line must be absent.
TEST_F(AudioProcessing, AJobWithoutTracksReturnsAtOnceAndSaysNothing)
{
    // GIVEN a job with no tracks and strip silence on
    data.stripSilenceParams = {{"Drums", tuning(-40)}};
    // WHEN its audio is brought in
    const auto ran = processAudio({});
    // THEN nothing was created, logged, reported or asked of Pro Tools
    ASSERT_FALSE(ran.error);
    EXPECT_EQ(ran.value, Strings{});
    EXPECT_TRUE(world.automationLines().empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(world.ptsl.calls.empty());
}

TEST_F(AudioProcessing, ACancelledJobStopsBeforeTheNextFile)
{
    // GIVEN three tracks and a job cancelled while the second file is reported
    std::stop_source stop;
    ImportProgressHandler cancelling = [&](const ImportProgress& report) {
        // Recorded before the stop is requested, so the second report still counts among the
        // details.
        reports.push_back(report);
        if (report.detail == "Processing audio (2 of 3)\u2026") {
            stop.request_stop();
        }
    };
    const auto tracks = classify({"/audio/Kick.wav", "/audio/Snare.wav", "/audio/Hat.wav"});

    // WHEN its audio is brought in
    const auto ran =
        run(world.automation.importSteps().processAudio(tracks, data, plan, cancelling, lists, stop.get_token()));

    // THEN the step ends with the cancellation before the third file: nothing timed, nothing
    // imported
    ASSERT_TRUE(ran.error);
    // The failure arrives as a stored exception, so it is thrown again to check its type.
    EXPECT_THROW(std::rethrow_exception(ran.error), sk::CancellationError);
    EXPECT_EQ(details("Processing audio ("),
              (Strings{"Processing audio (1 of 3)\u2026", "Processing audio (2 of 3)\u2026"}));
    EXPECT_TRUE(linesStartingWith("import: audio processing").empty());
    // The import follows the processing of all files, so a stop during the second leaves Pro Tools
    // without a single call.
    EXPECT_TRUE(world.ptsl.calls.empty());
}

TEST_F(AudioProcessing, TheAudioModeFixesTheOperation)
{
    EXPECT_EQ(ImportSteps::audioOperation(ImportAudioMode::copyAndConvert), ptk::PTSLAudioOperation::convert);
    EXPECT_EQ(ImportSteps::audioOperation(ImportAudioMode::copy), ptk::PTSLAudioOperation::copy);
    EXPECT_EQ(ImportSteps::audioOperation(ImportAudioMode::addWithoutCopying), ptk::PTSLAudioOperation::add);
}

TEST_F(AudioProcessing, TheSpotFollowsWhereTheJobImportsAndFallsBackToTheSessionStart)
{
    using ptk::PTSLMediaLocation;
    using ptk::PTSLTimelineLocationType;
    using Spot = ImportSteps::ImportSpot;
    // An absent position is logged like an empty one, with nothing between the quotes.
    const std::string unrecognisedEmpty = "Import: spot position '' unrecognised \u2014 importing at session start";
    struct Case {
        const char* name;
        ImportationType importAt;
        std::optional<std::string> spotLocation;
        Spot expected;
        Strings lines;
    };
    // Session start and selection ignore the stored "1:00". For a marker or a spot the text
    // decides the type: "1:00" is minutes and seconds, "00:00:10:00" is time code once its blanks
    // are trimmed. The warning, by contrast, shows the text untrimmed, as in ' soon '.
    const Case cases[] = {
        {"session start", ImportationType::sessionStart, "1:00", {PTSLMediaLocation::sessionStart, std::nullopt}, {}},
        {"selection", ImportationType::selection, "1:00", {PTSLMediaLocation::selection, std::nullopt}, {}},
        {"a marker at one minute",
         ImportationType::marker,
         "1:00",
         {PTSLMediaLocation::spot, ptk::TimelineLocation{PTSLTimelineLocationType::minSecs, "1:00"}},
         {}},
        {"a spot in time code",
         ImportationType::spot,
         " 00:00:10:00 ",
         {PTSLMediaLocation::spot, ptk::TimelineLocation{PTSLTimelineLocationType::timeCode, "00:00:10:00"}},
         {}},
        {"a marker without a position",
         ImportationType::marker,
         std::nullopt,
         {PTSLMediaLocation::sessionStart, std::nullopt},
         {unrecognisedEmpty}},
        {"a spot that is no position, shown as stored",
         ImportationType::spot,
         " soon ",
         {PTSLMediaLocation::sessionStart, std::nullopt},
         {"Import: spot position ' soon ' unrecognised \u2014 importing at session start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        data.importAt = c.importAt;
        data.spotLocation = c.spotLocation;
        EXPECT_EQ(ImportSteps::importSpot(data), c.expected);
        // Compares all automation lines, so a case that lists none also demands silence.
        EXPECT_EQ(world.automationLines(), c.lines);
    }
}

} // namespace
} // namespace quenda
