// The import groups: files grouped by destination, groups cut into the Import calls Pro Tools
// lays out in the editor's order, where each call lands, progress per group, the operation
// decided against the session's format, the preset check, and the top-of-session anchor leaving
// the session on every way out.

#include "ImportFlowFixture.h"
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/routing/RoutingSteps.h>

#include <Quenda2/automation/importsteps/ImportConversion.h>
#include <Quenda2/tests/support/TestWaves.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {
namespace {

using Strings = std::vector<std::string>;
using Item = ImportSteps::ImportItem;
using test::Recognised;

constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t blue = 0xFF0000FF;

Strings stems(const std::vector<Item>& call)
{
    Strings names;
    for (const Item& item : call) {
        names.push_back(item.file.stem().string());
    }
    return names;
}

std::vector<Strings> stemsOfCalls(const std::vector<std::vector<Item>>& calls)
{
    std::vector<Strings> result;
    for (const auto& call : calls) {
        result.push_back(stems(call));
    }
    return result;
}

// A resolver answering from a table of instrument names.
RoutingSteps::DestinationResolver resolver(std::map<std::string, std::string> table)
{
    return [table](const Instrument& instrument) -> std::optional<std::string> {
        const auto entry = table.find(instrument.name);
        return entry == table.end() ? std::nullopt : std::optional<std::string>(entry->second);
    };
}

std::vector<std::filesystem::path> audioFiles(const Strings& names)
{
    std::vector<std::filesystem::path> files;
    for (const std::string& name : names) {
        files.push_back("/audio/" + name + ".wav");
    }
    return files;
}

class ImportGroups : public test::ImportFlow {};

TEST_F(ImportGroups, FilesGroupByDestinationInTheOrderTheirFirstFilesAppear)
{
    struct Case {
        const char* name;
        Strings files;
        std::map<std::string, std::string> folders;
        std::map<std::string, std::string> templateTracks;
        std::vector<std::optional<std::string>> destinations;
        std::vector<Strings> groups;
    };
    const Case cases[] = {
        {"A, none, A, B",
         {"One", "Two", "Three", "Four"},
         {{"One", "A"}, {"Three", "A"}},
         {{"Four", "B"}},
         {"A", std::nullopt, "B"},
         {{"One", "Three"}, {"Two"}, {"Four"}}},
        {"the folder wins over the template track",
         {"One", "Two"},
         {{"One", "Drums"}},
         {{"One", "Kick Tmpl"}, {"Two", "Kick Tmpl"}},
         {"Drums", "Kick Tmpl"},
         {{"One"}, {"Two"}}},
        {"destinations differ in case",
         {"One", "Two"},
         {{"One", "Bass"}, {"Two", "bass"}},
         {},
         {"Bass", "bass"},
         {{"One"}, {"Two"}}},
        {"no destination at all", {"One", "Two", "Three"}, {}, {}, {std::nullopt}, {{"One", "Two", "Three"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto groups = ImportSteps::importGroups(items(classify(audioFiles(c.files))), resolver(c.folders),
                                                      resolver(c.templateTracks));
        std::vector<std::optional<std::string>> destinations;
        std::vector<Strings> files;
        for (const auto& group : groups) {
            destinations.push_back(group.destination);
            files.push_back(stems(group.items));
        }
        EXPECT_EQ(destinations, c.destinations);
        EXPECT_EQ(files, c.groups);
    }
}

TEST_F(ImportGroups, ANameSortsStrictlyAfterOnlyWhenBothComparisonsSaySo)
{
    struct Case {
        const char* name;
        const char* before;
        bool after;
    };
    const Case cases[] = {
        {"Snare", "Kick", true},        {"Kick", "Snare", false},     {"Tom 2", "Tom 1", true},
        {"Take 10", "Take 9", false},   {"Take 2", "Take 10", false}, {"take 2", "Take 1", true},
        {"Kick", "kick", false},        {"Kick", "Kick", false},      {"Take 9b", "Take 9a", true},
        {"Take 100", "Take 20", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImportSteps::sortsStrictlyAfter(c.name, c.before), c.after) << c.name << " after " << c.before;
    }
}

TEST_F(ImportGroups, AGroupIsCutIntoCallsPlacedInTheEditorsOrder)
{
    struct Case {
        const char* name;
        Strings paths;
        std::map<std::string, Recognised> colours;
        std::vector<Strings> calls;
    };
    const Case cases[] = {
        {"already in name order", {"Kick", "Snare", "Tom 1", "Tom 2"}, {}, {{"Kick", "Snare", "Tom 1", "Tom 2"}}},
        {"against name order", {"Snare", "Kick"}, {}, {{"Snare"}, {"Kick"}}},
        {"numbers in plain order", {"Take 9", "Take 10"}, {}, {{"Take 9"}, {"Take 10"}}},
        {"case plays no part", {"Take 1", "take 2"}, {}, {{"Take 1", "take 2"}}},
        {"one name from two folders", {"day1/Kick", "day2/Kick"}, {}, {{"Kick"}, {"Kick"}}},
        {"the two sides of one source", {"Piano L", "Piano R"}, {}, {{"Piano L"}, {"Piano R"}}},
        {"each colour run apart",
         {"Bass", "Kick", "Snare"},
         {{"Bass", {"", red}}, {"Kick", {"", blue}}, {"Snare", {"", blue}}},
         {{"Bass"}, {"Kick", "Snare"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto calls = ImportSteps::importCalls(items(classify(audioFiles(c.paths), c.colours)));
        EXPECT_EQ(stemsOfCalls(calls), c.calls);
    }
}

TEST_F(ImportGroups, EachCallLandsBelowTheLastTrackOfTheCallBefore)
{
    // GIVEN an empty session, tracks at the bottom, and files against name order, one of which
    // Pro Tools makes no track for
    data.placeTracks = PlaceTracksType::bottomOfSession;
    noTrackFor = {"Ghost"};
    const auto tracks = classify(audioFiles({"Snare", "Ghost", "Bass", "Kick"}));

    // WHEN the audio is brought in
    const auto ran = processAudio(tracks);

    // THEN the calls are Snare | Ghost | Bass, Kick: the first selects nothing, the second lands
    // below Snare, the third below Snare still, as the Ghost call made no track
    ASSERT_FALSE(ran.error) << sk::describe(ran.error);
    EXPECT_EQ(ran.value, (Strings{"Snare", "Bass", "Kick"}));
    ASSERT_EQ(world.ptsl.importCalls.size(), 3u);
    EXPECT_EQ(world.ptsl.selectedNames, (std::vector<Strings>{{"Snare"}, {"Snare"}}));
    EXPECT_EQ(
        linesStartingWith("import group: "),
        Strings{"import group: 4 track(s) at ML_SessionStart, folder=\u2014, tracks=[Snare | Ghost | Bass | Kick]"});
    EXPECT_EQ(
        linesStartingWith("importGroup: "),
        Strings{"importGroup: 4 file(s) \u2192 3 Import call(s) instead of 1 \u2014 the editor's order is not the "
                "file names' alphanumeric order, which is the only order Pro Tools honours inside one call"});
    EXPECT_EQ(linesStartingWith("import: operation="), Strings{"import: operation=copy for 4 file(s)"});
}

TEST_F(ImportGroups, GroupsWithADestinationLandBelowItTheRestBelowTheChosenTrack)
{
    // GIVEN tracks placed below Click, and Kick and Snare routed into Drums, Bass into Bass
    data.placeTracks = PlaceTracksType::belowATrack;
    data.anchorTrackName = "Click";
    data.importAt = ImportationType::marker;
    data.spotLocation = "1:00";
    ImportSteps::ImportStageInputs inputs;
    inputs.items = items(classify(audioFiles({"Kick", "Bass", "Vox", "Snare"})));
    inputs.folder = resolver({{"Kick", "Drums"}, {"Snare", "Drums"}, {"Bass", "Bass"}});

    // WHEN the groups are imported
    const auto ran = importGroupsStage(inputs);

    // THEN each group is one call (Kick, Snare are in name order); Drums' call selects Drums, Bass' selects Bass and
    // the rest's selects Click, each at the marker's spot
    ASSERT_FALSE(ran.error) << sk::describe(ran.error);
    EXPECT_EQ(ran.value, (Strings{"Kick", "Snare", "Bass", "Vox"}));
    EXPECT_EQ(world.ptsl.selectedNames, (std::vector<Strings>{{"Drums"}, {"Bass"}, {"Click"}}));
    EXPECT_TRUE(linesStartingWith("importGroup: ").empty());
    EXPECT_EQ(
        linesStartingWith("import group: "),
        (Strings{"import group: 2 track(s) at ML_Spot '1:00' (TLType_MinSecs), folder=Drums, tracks=[Kick | Snare]",
                 "import group: 1 track(s) at ML_Spot '1:00' (TLType_MinSecs), folder=Bass, tracks=[Bass]",
                 "import group: 1 track(s) at ML_Spot '1:00' (TLType_MinSecs), folder=\u2014, tracks=[Vox]"}));
    for (const auto& call : world.ptsl.importCalls) {
        EXPECT_EQ(call.location, ptk::PTSLMediaLocation::spot);
        EXPECT_EQ(call.spotTime, (ptk::TimelineLocation{ptk::PTSLTimelineLocationType::minSecs, "1:00"}));
    }
}

TEST_F(ImportGroups, ProgressCountsCreatedTracksOncePerGroup)
{
    struct Case {
        const char* name;
        std::vector<ImportPhase> plan;
        Strings details;
    };
    const Case cases[] = {
        {"planned",
         {ImportPhase::processingAudio, ImportPhase::importingTracks},
         {"Importing tracks (2 of 6)\u2026", "Importing tracks (5 of 6)\u2026", "Importing tracks (6 of 6)\u2026"}},
        {"not in the plan", {ImportPhase::processingAudio}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        world.ptsl.trackListResult.clear();
        plan = c.plan;
        // GIVEN groups of 2, 3 and 1 files, every file making one track
        ImportSteps::ImportStageInputs inputs;
        inputs.items = items(classify(audioFiles({"Kick", "Snare", "Bass", "Gtr", "Keys", "Vox"})));
        inputs.folder =
            resolver({{"Kick", "Drums"}, {"Snare", "Drums"}, {"Bass", "Music"}, {"Gtr", "Music"}, {"Keys", "Music"}});

        // WHEN the groups are imported
        const auto ran = importGroupsStage(inputs);

        // THEN one report per group counts the names created so far against the job's files
        ASSERT_FALSE(ran.error) << sk::describe(ran.error);
        EXPECT_EQ(details("Importing tracks ("), c.details);
        for (const ImportProgress& report : reports) {
            if (report.detail.starts_with("Importing tracks (")) {
                EXPECT_EQ(report.phaseIndex, 1);
                EXPECT_EQ(report.unitsTotal, 6);
            }
        }
    }
}

TEST_F(ImportGroups, TheOperationFollowsTheSessionsFormat)
{
    const std::filesystem::path folder = root.path() / "audio";
    for (const char* name : {"Kick", "Snare"}) {
        test::Wave wave = test::ramp(4410, 0.1F, 44100);
        wave.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        test::writeWave(folder / (std::string(name) + ".wav"), wave);
    }
    const std::string wrongSpeed = ImportConversion::mismatchMessage(48000, {44100}, 2, 0);
    struct Case {
        const char* name;
        ImportAudioMode mode;
        std::int64_t sessionRate;
        bool sessionUnreadable;
        ptk::PTSLAudioOperation sent;
        Strings warnings;
        bool unknownLine;
    };
    const Case cases[] = {
        {"added at another rate",
         ImportAudioMode::addWithoutCopying,
         48000,
         false,
         ptk::PTSLAudioOperation::add,
         {wrongSpeed},
         false},
        {"converted at another rate",
         ImportAudioMode::copyAndConvert,
         48000,
         false,
         ptk::PTSLAudioOperation::convert,
         {},
         false},
        {"converting files that already match is a copy",
         ImportAudioMode::copyAndConvert,
         44100,
         false,
         ptk::PTSLAudioOperation::copy,
         {},
         false},
        {"session format unknown",
         ImportAudioMode::addWithoutCopying,
         48000,
         true,
         ptk::PTSLAudioOperation::add,
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        world.ptsl.trackListResult.clear();
        world.ptsl.importCalls.clear();
        lists = {};
        // GIVEN two 44.1 kHz files and a session at the case's rate, or one Pro Tools will not
        // describe
        data.importAudioMode = c.mode;
        world.ptsl.sessionInfoResult.sampleRate = c.sessionRate;
        if (c.sessionUnreadable) {
            world.ptsl.fail("sessionInfo", ptk::PTSLError::commandFailed("no session"));
        } else {
            world.ptsl.succeed("sessionInfo");
        }

        // WHEN the audio is brought in
        const auto ran = processAudio(classify({folder / "Kick.wav", folder / "Snare.wav"}));

        // THEN the call carries the decided operation and the run the speed-and-pitch warning
        ASSERT_FALSE(ran.error) << sk::describe(ran.error);
        ASSERT_EQ(world.ptsl.importCalls.size(), 1u);
        EXPECT_EQ(world.ptsl.importCalls[0].operation, c.sent);
        EXPECT_EQ(lists.warnings, c.warnings);
        EXPECT_EQ(linesStartingWith("import: session format unknown").size(), c.unknownLine ? 1u : 0u);
        if (c.unknownLine) {
            const std::string unknown =
                "import: session format unknown \u2014 leaving the import operation as the user set it";
            EXPECT_EQ(linesStartingWith("import: session format unknown"), Strings{unknown});
            EXPECT_EQ(levelOf(unknown), sk::log::Level::error);
        }
    }
}

TEST_F(ImportGroups, TracksWithoutAPresetAreNamedOnceInAPresetJob)
{
    const std::map<std::string, Recognised> table{
        {"Kick", {"Drums"}}, {"Snare", {"Drums"}}, {"Bass", {"Bass"}}, {"Vox", {"Vocals"}}, {"Piano", {"Keys"}}};
    struct Case {
        const char* name;
        ImportMode mode;
        sk::text::CanonicalMap<std::string> presets;
        Strings lines;
        Strings warnings;
    };
    const Case cases[] = {
        {"two of five without",
         ImportMode::trackPreset,
         {{"Drum", "Drum Kit"}, {"Bass", "DI Bass"}, {"Keys", ""}},
         {"trackPreset: 2 of 5 track(s) have no preset configured \u2014 nothing to recall onto them",
          "trackPreset: recalling 2 preset(s) onto 3 track(s)"},
         {"Track preset: no Track Preset is set for Vox, Piano \u2014 they were imported without one. Pick a preset "
          "per category in Settings \u25B8 Import & Organize."}},
        {"every track covered",
         ImportMode::trackPreset,
         {{"Drum", "Drum Kit"}, {"Bass", "DI Bass"}, {"Keys", "Rhodes"}, {"Vocal", "Lead"}},
         {"trackPreset: recalling 4 preset(s) onto 5 track(s)"},
         {}},
        {"not a preset job", ImportMode::routing, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        world.ptsl.trackListResult.clear();
        lists = {};
        // GIVEN a job of five tracks and presets for some of their categories
        data.importMode = c.mode;
        data.templateTrackByCategory = c.presets;
        // AND presets that Pro Tools recalls
        world.automation.importSteps().setPresetRecall(
            [](std::string, std::vector<std::string>, sk::FileURL) -> QCoro::Task<void> { co_return; });

        // WHEN its audio is brought in
        const auto ran = processAudio(classify(audioFiles({"Kick", "Snare", "Bass", "Vox", "Piano"}), table));

        // THEN the tracks are imported all the same; those without a preset are logged and
        // named in one warning
        ASSERT_FALSE(ran.error) << sk::describe(ran.error);
        EXPECT_EQ(ran.value->size(), 5u);
        EXPECT_EQ(linesStartingWith("trackPreset: "), c.lines);
        EXPECT_EQ(lists.warnings, c.warnings);
    }
}

TEST_F(ImportGroups, TheTopOfSessionAnchorLeavesTheSessionOnEveryWayOut)
{
    const ptk::PTSLError refused = ptk::PTSLError::commandFailed("Import refused");
    const std::string leftover =
        "A placement helper track is left in the session \u2014 delete \u201CqN DELETE ME\u201D";
    enum class Ending { finished, callFails, cancelledBetweenGroups };
    struct Case {
        const char* name;
        Ending ending;
        std::vector<Strings> selections;
    };
    const Case cases[] = {
        {"a run that finishes", Ending::finished, {{"Quenda Anchor T"}, {"Drums"}}},
        {"an Import call that fails", Ending::callFails, {{"Quenda Anchor T"}}},
        {"a job cancelled between groups", Ending::cancelledBetweenGroups, {{"Quenda Anchor T"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.capture.sink().clear();
        world.ptsl.trackListResult.clear();
        world.ptsl.importCalls.clear();
        world.ptsl.selectedNames.clear();
        world.ptsl.succeed("importAudioFile");
        lists = {};
        // GIVEN new tracks at the top of the session, in two groups (Vox below the anchor, Kick
        // into Drums), and the case's ending
        data.placeTracks = PlaceTracksType::topOfSession;
        ImportSteps::ImportStageInputs inputs;
        inputs.items = items(classify(audioFiles({"Vox", "Kick"})));
        inputs.folder = resolver({{"Kick", "Drums"}});
        std::stop_source stop;
        if (c.ending == Ending::callFails) {
            world.ptsl.fail("importAudioFile", refused);
        }
        auto scripted = world.ptsl.onImportAudioFile;
        world.ptsl.onImportAudioFile = [&](const ptk::FakePTSLClient::ImportCall& call) {
            if (c.ending == Ending::cancelledBetweenGroups) {
                stop.request_stop();
            }
            return scripted(call);
        };

        // WHEN the groups are imported
        const auto ran = importGroupsStage(inputs, stop.get_token());
        world.ptsl.onImportAudioFile = scripted;

        // THEN the groups' calls ran up to the case's ending, the first below the anchor; the
        // run ends as the case says, with the error unchanged
        EXPECT_EQ(world.ptsl.selectedNames, c.selections);
        EXPECT_EQ(world.ptsl.importCalls.size(), c.selections.size());
        switch (c.ending) {
        case Ending::finished:
            ASSERT_FALSE(ran.error) << sk::describe(ran.error);
            break;
        case Ending::callFails:
            ASSERT_TRUE(ran.error);
            EXPECT_THROW(std::rethrow_exception(ran.error), ptk::PTSLError);
            EXPECT_EQ(sk::describe(ran.error), sk::describe(std::make_exception_ptr(refused)));
            break;
        case Ending::cancelledBetweenGroups:
            ASSERT_TRUE(ran.error);
            EXPECT_THROW(std::rethrow_exception(ran.error), sk::CancellationError);
            break;
        }
        // AND the anchor's removal ran: its deletion was tried (this Pro Tools cannot delete it,
        // so it is renamed and named in a warning), and it is no longer among the session's names
        EXPECT_FALSE(
            linesStartingWith("topOfSession: delete of anchor '" + anchorName + "' failed on attempt 1").empty());
        EXPECT_EQ(lists.warnings, Strings{leftover});
        EXPECT_FALSE(lists.sessionTrackNames.contains(anchorName));
        EXPECT_EQ(sessionNames().front(), "qN DELETE ME");
    }
}

} // namespace
} // namespace quenda
