// An organise pass from the organise screen's own model to the simulated Pro Tools: the user
// gives a track its category from the track menu, renames two tracks at once, moves to the
// settings page (where the session's routes are read and each track takes its category's route)
// and confirms; the job the queue then runs names, colours and routes exactly the session the
// tracks came from. A session opened since the load gets no job.

#include "tests/sim/PassScreen.h"

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/SessionFile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using ByName = std::map<std::string, std::string>;

// The organise screen over the world: the editor holds the session's audio tracks as the load
// left them.
struct OrganizeScreen : PassScreen {
    OrganizeScreen(ImportRoadWorld& world, ImportDefaults settings)
        : PassScreen(world, std::move(settings), true)
    {
    }

    // The session's audio tracks loaded into the editor, as the organise screen's load leaves them.
    void load(const Names& names)
    {
        ASSERT_TRUE(w.readOpenSession());
        w.sessions.manager.recordLoadedTracks(names, {});
        ve::TrackList tracks;
        for (const std::string& name : names) {
            tracks.emplace_back(QUuid::createUuid(), name, std::vector<ve::TrackClip>{},
                                static_cast<std::int64_t>(tracks.size()), ve::TrackCategory{"Unclassified", 0x2A2A2A});
        }
        engine.setTracks(std::move(tracks));
        pass.refresh();
    }
    QUuid idOf(const std::string& name) const
    {
        for (const ve::Track& track : engine.tracks()) {
            if (track.name == name) {
                return track.id;
            }
        }
        ADD_FAILURE() << "no track " << name;
        return {};
    }
};

// The settings: Drums routed to Bus 5-6 in palette colour 14, the rest as shipped.
ImportDefaults drumsOnBus()
{
    ImportDefaults settings;
    ImportCategoryDefault drums;
    drums.name = "Drums";
    drums.colorArgb = *ptsim::paletteColour(14);
    drums.route = "Bus 5-6";
    settings.categories = {drums};
    settings.naming.colourStyle = ColourStyle::colorPalette;
    return settings;
}

// The tracks as Pro Tools reports them over its scripting service.
std::vector<ptk::Track> tracksOverPTSL(ImportRoadWorld& w)
{
    auto tracks = std::make_shared<std::optional<std::vector<ptk::Track>>>();
    const auto reading = [](ptk::PTSLClient& client, auto out) -> QCoro::Task<void> {
        auto listing = client.trackList();
        *out = co_await std::move(listing);
    };
    QCoro::Task<void> task = reading(w.pt.ptsl(), tracks);
    EXPECT_TRUE(w.runUntil([&] { return tracks->has_value(); }));
    return tracks->value_or(std::vector<ptk::Track>{});
}

void importInto(ImportRoadWorld& w, const std::vector<fs::path>& files)
{
    MultiTrackImportData data = importOf(files, modelLeftOut());
    data.placeTracks = PlaceTracksType::bottomOfSession;
    const JobEnd end = w.run(w.enqueueImport("Import", std::move(data)));
    ASSERT_EQ(end.state, "completed") << end.failure;
}

TEST(OrganizePassRoad, ACategorysRouteAndColourFromTheSettingsReachTheTracksOfItsOwnSession)
{
    // GIVEN the session Song holding Click, Kick and Snare, loaded into the editor, and another
    // session, Other, on disk
    ImportRoadWorld w;
    openSong(w, {track("Click")});
    SourceAudio audio;
    importInto(w, {audio.mono("Kick.wav"), audio.mono("Snare.wav")});
    ASSERT_EQ(w.trackNames(), (Names{"Click", "Kick", "Snare"}));
    const fs::path songFile = *w.openSessionFile();
    OrganizeScreen screen(w, drumsOnBus());
    screen.load({"Click", "Kick", "Snare"});

    // WHEN Kick and Snare become Drums from the track menu, are renamed by Format "Gtr " from 1,
    // the settings page is reached and the pass confirmed
    editsession::EditSessionModel& edit = *screen.pass.editSession();
    ASSERT_EQ(edit.categories().size(), 1U);
    for (const char* name : {"Kick", "Snare"}) {
        screen.engine.setTrackCategory(screen.idOf(name), edit.categories().front());
    }
    edit.requestBatchRename(std::set<QUuid>{screen.idOf("Kick"), screen.idOf("Snare")});
    ASSERT_NE(edit.renameSheet(), nullptr);
    edit.renameSheet()->setMode(editsession::TrackBatchRenameSheetModel::Format);
    edit.renameSheet()->setBaseName("Gtr ");
    edit.renameSheet()->setStartNumberText("1");
    ASSERT_TRUE(edit.renameSheet()->commit());
    ASSERT_TRUE(w.runUntil([&] { return screen.engine.tracks().at(2).name == "Gtr 2"; }));
    screen.pass.selectPage(1);
    EXPECT_EQ(screen.shownPage, 1);
    ASSERT_TRUE(w.runUntil([&] { return !screen.pass.isReadingRoutes(); })) << "the routes were not read";
    editsession::OrganizeCommitModel& commit = *screen.pass.commit();
    ASSERT_TRUE(commit.canCommit()) << commit.statusText().toStdString();
    // Only Click, which no category claims, goes without a route.
    EXPECT_TRUE(commit.planSummary().endsWith(" 1 without routing.")) << commit.planSummary().toStdString();
    commit.requestCommit();
    commit.confirm();

    // THEN one organise job titled after the session runs to completion
    ASSERT_EQ(screen.jobs.size(), 1U);
    EXPECT_EQ(screen.jobs.front().title, "Song");
    EXPECT_EQ(screen.jobs.front().subtitle, "3 tracks");
    const JobEnd end = w.run(screen.jobs.front());
    ASSERT_EQ(end.state, "completed") << end.failure;

    // AND Pro Tools reports the renamed tracks in the category's colour over its scripting
    // service, and has them on Bus 5-6, Click untouched
    std::map<std::string, std::uint32_t> reported;
    for (const ptk::Track& track : tracksOverPTSL(w)) {
        reported[track.name] = track.color | ptk::Track::opaqueBlack;
    }
    const std::uint32_t drumsColour = *ptsim::paletteColour(14) | ptk::Track::opaqueBlack;
    ASSERT_EQ(reported.size(), 3U);
    EXPECT_EQ(reported.at("Gtr 1"), drumsColour);
    EXPECT_EQ(reported.at("Gtr 2"), drumsColour);
    EXPECT_EQ(w.outputs(), (ByName{{"Click", mainOut}, {"Gtr 1", "Bus 5-6"}, {"Gtr 2", "Bus 5-6"}}));

    // AND once Song is saved (by opening Other) its file holds the same, and Other holds nothing of it
    w.pt.openSession("Other");
    const ptsim::Session saved = ptsim::loadSession(songFile);
    Names savedNames;
    ByName savedOutputs;
    for (const ptsim::Track& track : saved.tracks) {
        savedNames.push_back(track.name);
        savedOutputs[track.name] = track.output;
    }
    EXPECT_EQ(savedNames, (Names{"Click", "Gtr 1", "Gtr 2"}));
    EXPECT_EQ(savedOutputs.at("Gtr 1"), "Bus 5-6");
    EXPECT_EQ(w.trackNames(), Names{});
}

TEST(OrganizePassRoad, ASessionOpenedSinceTheLoadGetsNoJob)
{
    // GIVEN Song's Kick loaded into the editor, then Other opened in Pro Tools
    ImportRoadWorld w;
    openSong(w, {track("Kick")});
    OrganizeScreen screen(w, drumsOnBus());
    screen.load({"Kick"});
    ASSERT_TRUE(screen.pass.commit()->canCommit());
    w.pt.openSession("Other");
    ASSERT_TRUE(w.readOpenSession());

    // WHEN the pass is committed
    screen.pass.commit()->requestCommit();
    screen.pass.commit()->confirm();

    // THEN the status says why, and nothing is queued
    EXPECT_EQ(screen.pass.commit()->statusText(),
              QStringLiteral("The session open in Pro Tools isn't the one loaded here."));
    EXPECT_TRUE(screen.jobs.empty());
    EXPECT_EQ(w.queue->jobs().size(), 0U);
}

} // namespace
} // namespace quenda::test
