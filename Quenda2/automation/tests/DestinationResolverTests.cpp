// The resolvers that say, file by file, which routing folder and which template track of the
// session a job's track belongs under.

#include "RoutesWorld.h"
#include <Quenda2/automation/routing/RoutingSteps.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ptk::TrackType;
using quenda::ImportMode;
using quenda::Instrument;
using quenda::MultiTrackImportData;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using quenda::test::routedJob;
using quenda::test::RoutesWorld;
using quenda::test::runToEnd;
using Names = std::vector<std::string>;
using Answers = std::vector<std::optional<std::string>>;

Instrument file(std::string name, std::optional<std::string> route, std::string type = "Drums",
                std::optional<std::string> templateTrack = std::nullopt)
{
    Instrument track;
    track.name = std::move(name);
    track.type = std::move(type);
    if (route) {
        track.outputRoute = RouteOutput{*route, RouteOutputType::bus, std::nullopt};
    }
    track.templateTrack = std::move(templateTrack);
    return track;
}

Answers answersFor(const quenda::RoutingSteps::DestinationResolver& resolver, const std::vector<Instrument>& tracks)
{
    Answers answers;
    for (const Instrument& track : tracks) {
        answers.push_back(resolver(track));
    }
    return answers;
}

// --- Folder resolver ---

TEST(FolderResolver, FindsEachFilesFolderByInputBusThenByFolderName)
{
    // GIVEN routing folders Drums, Keys and Perc over PTSL, and inputs read for Drums and Perc (one bus)
    // and for a folder PTSL does not list
    RoutesWorld world;
    world.ptsl.trackListResult = {
        ptk::Track{.name = "Perc", .type = TrackType::routingFolder},
        ptk::Track{.name = "Kick", .type = TrackType::audio, .parent = "Perc"},
        ptk::Track{.name = "Keys", .type = TrackType::routingFolder},
        ptk::Track{.name = "Stems", .type = TrackType::basicFolder},
        ptk::Track{.name = "Drums", .type = TrackType::routingFolder},
    };
    world.ptsl.fail("setTrackOpenState", ptk::PTSLError::timeout("no answer"));
    world.discovery.inputs.inputs = {{"Perc", "Bus 5"}, {"Drums", "Bus 5"}, {"Ghost", "Bus 7"}};
    const std::vector<Instrument> files{
        file("Kick", "bus 5"), file("Piano", " keys "),     file("Shaker", "PERC"),
        file("Vox", "Bus 9"),  file("Click", std::nullopt), file("Pad", "Inactive."),
    };

    // WHEN the resolver is built and asked for each file
    auto ended = runToEnd(world, world.subject.routingSteps().folderResolver(routedJob(files)));
    ASSERT_FALSE(ended.error);
    const Answers answers = answersFor(*ended.value, files);

    // THEN the bus leads to the first of its folders in character order; a folder without a
    // reading is found by its name; files without a usable route are not logged
    EXPECT_EQ(answers, (Answers{"Drums", "Keys", "Perc", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(world.automationLines(),
              (Names{
                  "folderResolver: 1 folder(s) in PTSL with no AX input \u2014 falling back to their names [Keys]",
                  "folderResolver: AX read input(s) for folder(s) PTSL doesn't have \u2014 a misread title or a "
                  "stale window [Ghost]",
                  "folderResolver: 3 routing folder(s) [Drums | Keys | Perc]; input buses [Bus 5\u2192Drums, "
                  "Bus 7\u2192Ghost]",
                  "folderResolver: 'Kick' route 'bus 5' \u2192 folder 'Drums'",
                  "folderResolver: 'Piano' route 'keys' \u2192 folder 'Keys'",
                  "folderResolver: 'Shaker' route 'PERC' \u2192 folder 'Perc'",
                  "folderResolver: 'Vox' route 'Bus 9' \u2192 no matching folder (imports loose)",
              }));
    EXPECT_EQ(world.ptsl.calls, (Names{"trackList", "setTrackOpenState open Drums | Keys | Perc"}));
    EXPECT_EQ(world.discovery.calls, (Names{"routingFolderInputs"}));
}

struct NoFolderCase {
    const char* label;
    bool routing;
    bool moveTracks;
    std::vector<ptk::Track> session;
    Names lines;
    Names ptslCalls;
};

TEST(FolderResolver, AnswersNothingWithoutRoutingMovesOrRoutingFolders)
{
    const std::vector<ptk::Track> withFolder{ptk::Track{.name = "Drums", .type = TrackType::routingFolder}};
    // clang-format off
    const NoFolderCase cases[] = {
        {"routing off", false, true, withFolder, {}, {}},
        {"move-into-folder off", true, false, withFolder,
         {"folderResolver: move-into-folder is off \u2014 tracks are routed but not placed in a folder"}, {}},
        {"basic folders only", true, true,
         {ptk::Track{.name = "Drums", .type = TrackType::basicFolder}, ptk::Track{.name = "Kick", .type = TrackType::audio}},
         {"folderResolver: session has no routing folders \u2014 imported tracks won't be placed in one"},
         {"trackList"}},
    };
    // clang-format on
    for (const NoFolderCase& c : cases) {
        // GIVEN a session and a job as the case says
        RoutesWorld world;
        world.ptsl.trackListResult = c.session;
        world.discovery.inputs.inputs = {{"Drums", "Bus 5"}};
        const std::vector<Instrument> files{file("Kick", "Drums"), file("Snare", "Bus 5")};

        // WHEN the resolver is built
        auto ended =
            runToEnd(world, world.subject.routingSteps().folderResolver(routedJob(files, c.routing, c.moveTracks)));

        // THEN every file goes without a folder, and the folder inputs are not read
        ASSERT_FALSE(ended.error) << c.label;
        EXPECT_EQ(answersFor(*ended.value, files), (Answers{std::nullopt, std::nullopt})) << c.label;
        EXPECT_EQ(world.automationLines(), c.lines) << c.label;
        EXPECT_EQ(world.ptsl.calls, c.ptslCalls) << c.label;
        EXPECT_TRUE(world.discovery.calls.empty()) << c.label;
    }
}

TEST(FolderResolver, AnUnreadableTrackListEndsTheCallersStep)
{
    // GIVEN a track list Pro Tools will not give
    RoutesWorld world;
    world.ptsl.fail("trackList", ptk::PTSLError::timeout("no answer"));

    // WHEN the resolver is built
    auto ended = runToEnd(world, world.subject.routingSteps().folderResolver(routedJob({file("Kick", "Drums")})));

    // THEN the failure reaches the caller
    ASSERT_TRUE(ended.error);
    EXPECT_THROW(std::rethrow_exception(ended.error), ptk::PTSLError);
}

// --- Template-track resolver ---

MultiTrackImportData templateJob(std::vector<Instrument> tracks, ImportMode mode,
                                 std::vector<std::pair<std::string, std::string>> byCategory)
{
    MultiTrackImportData data = routedJob(std::move(tracks));
    data.importMode = mode;
    for (auto& [category, name] : byCategory) {
        data.templateTrackByCategory.emplace(std::move(category), std::move(name));
    }
    return data;
}

TEST(TemplateTrackResolver, GivesTheSessionTrackForEachFilesTemplateTrackOrCategory)
{
    // GIVEN a session with template tracks, one of them twice, and a job naming them by track and category
    RoutesWorld world;
    world.ptsl.trackListResult = {
        ptk::Track{.name = "Lead Vox (Stereo)", .type = TrackType::audio},
        ptk::Track{.name = "kick in", .type = TrackType::audio},
        ptk::Track{.name = "Kick In", .type = TrackType::audio},
        ptk::Track{.name = "Bass DI", .type = TrackType::audio},
    };
    const std::vector<Instrument> files{
        file("Vox 1", std::nullopt, "Vocal"),      file("Kick", std::nullopt, "Drums", "Kick In"),
        file("Snare", std::nullopt, "Vocals", ""), file("Tom", std::nullopt, "Drums", "Tom Mic"),
        file("Gtr", std::nullopt, "Guitars"),      file("Bass", std::nullopt, "Bass"),
    };
    // "Vocals" and "vocal" fall together; the first in character order ("Vocals") stands.
    const MultiTrackImportData data = templateJob(
        files, ImportMode::matchTemplate, {{"vocal", "Other Vox"}, {"Vocals", "Lead Vox"}, {"Bass", "Bass DI"}});

    // WHEN the resolver is built and asked for each file
    auto ended = runToEnd(world, world.subject.routingSteps().templateTrackResolver(data));
    ASSERT_FALSE(ended.error);

    // THEN a file's own template track wins and an empty one means none; the category's otherwise
    EXPECT_EQ(answersFor(*ended.value, files),
              (Answers{"Lead Vox (Stereo)", "kick in", std::nullopt, std::nullopt, std::nullopt, "Bass DI"}));
    EXPECT_EQ(world.ptsl.calls, (Names{"trackList"}));
    EXPECT_TRUE(world.automationLines().empty());
}

struct NoTemplateCase {
    const char* label;
    ImportMode mode;
    std::vector<std::pair<std::string, std::string>> byCategory;
    std::optional<std::string> templateTrack;
    bool failsTrackList;
    Names ptslCalls;
};

TEST(TemplateTrackResolver, AnswersNothingWhenThereIsNothingToFindOrTheSessionCannotBeRead)
{
    // clang-format off
    const NoTemplateCase cases[] = {
        {"routing mode", ImportMode::routing, {{"Drums", "Kick In"}}, "Kick In", false, {}},
        {"no template track asked for", ImportMode::matchTemplate, {}, std::nullopt, false, {}},
        {"an empty template track only", ImportMode::matchTemplate, {}, "", false, {}},
        {"an unreadable track list", ImportMode::matchTemplate, {{"Drums", "Kick In"}}, "Kick In", true,
         {"trackList"}},
    };
    // clang-format on
    for (const NoTemplateCase& c : cases) {
        // GIVEN a session holding the template track
        RoutesWorld world;
        world.ptsl.trackListResult = {ptk::Track{.name = "Kick In", .type = TrackType::audio}};
        if (c.failsTrackList) {
            world.ptsl.fail("trackList", ptk::PTSLError::timeout("no answer"));
        }
        const std::vector<Instrument> files{file("Kick", std::nullopt, "Drums", c.templateTrack),
                                            file("Snare", std::nullopt, "Drums")};

        // WHEN the resolver is built
        auto ended = runToEnd(
            world, world.subject.routingSteps().templateTrackResolver(templateJob(files, c.mode, c.byCategory)));

        // THEN it gives nothing for any file, and says nothing
        ASSERT_FALSE(ended.error) << c.label;
        EXPECT_EQ(answersFor(*ended.value, files), (Answers{std::nullopt, std::nullopt})) << c.label;
        EXPECT_EQ(world.ptsl.calls, c.ptslCalls) << c.label;
        EXPECT_TRUE(world.automationLines().empty()) << c.label;
    }
}

} // namespace
