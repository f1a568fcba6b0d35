// An import pass from the import screen's own model to the simulated Pro Tools: two dropped files
// in the editor, a new session named and created from the destination step (its I/O read, each
// track taking its category's route), then the pass confirmed; the job the queue runs lands both
// files as tracks on those routes in the new session, which its file holds once saved, and the
// session open before is left as it was.

#include "tests/sim/PassScreen.h"
#include <Quenda2/importmodel/ImportSessionStateAccess.h>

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

// The import screen over the world: the editor holds the dropped files, and the pass is the
// import screen's.
struct ImportScreen : PassScreen {
    ImportScreen(ImportRoadWorld& world, ImportDefaults settings)
        : PassScreen(world, std::move(settings), false)
    {
        pass.reset(AppState::import_);
        // As the main window has it: the settings page's choices reach the pass's checks.
        QObject::connect(&model, &ProToolsImportSessionViewModel::changed, &pass, &content::OrganizePass::refresh);
    }

    // The files dropped on the dashboard, each a track of its category holding the whole file.
    void drop(const std::vector<std::pair<fs::path, std::string>>& files)
    {
        ve::TrackList tracks;
        for (const auto& [file, category] : files) {
            std::vector<ve::TrackClip> clips;
            clips.emplace_back(QUuid::createUuid(), file.stem().string(), sk::FileURL(file), ve::TrackModel{}, 0.0,
                               0.0, 1.0);
            tracks.emplace_back(QUuid::createUuid(), file.stem().string(), std::move(clips),
                                static_cast<std::int64_t>(tracks.size()), ve::TrackCategory{category, 0x3366CC});
        }
        engine.setTracks(std::move(tracks));
        pass.refresh();
    }

    // The destination step's "Create in Pro Tools", run to its end.
    void createSession()
    {
        const std::optional<ImportDestination> destination = model.importDestination(true);
        ASSERT_TRUE(destination.has_value());
        auto done = std::make_shared<bool>(false);
        const auto creating = [](ImportDestinationStep& s, ImportDestination d,
                                 std::shared_ptr<bool> ended) -> QCoro::Task<void> {
            co_await s.createPlannedSession(std::move(d));
            *ended = true;
        };
        QCoro::Task<void> task = creating(step, *destination, done);
        ASSERT_TRUE(w.runUntil([&] { return *done; }));
        ASSERT_FALSE(step.plannedSessionError.has_value()) << *step.plannedSessionError;
    }
};

// The settings: Bass to Bus 3-4, Vocals to Bus 5-6.
ImportDefaults bassAndVocalsOnBuses()
{
    ImportDefaults settings;
    ImportCategoryDefault bass;
    bass.name = "Bass";
    bass.route = "Bus 3-4";
    ImportCategoryDefault vocals;
    vocals.name = "Vocals";
    vocals.route = "Bus 5-6";
    settings.categories = {bass, vocals};
    return settings;
}

struct SavedTracks {
    Names names;
    ByName outputs;
};

SavedTracks savedTracks(const fs::path& file)
{
    SavedTracks saved;
    for (const ptsim::Track& track : ptsim::loadSession(file).tracks) {
        saved.names.push_back(track.name);
        saved.outputs[track.name] = track.output;
    }
    return saved;
}

TEST(ImportPassRoad, TwoFilesLandOnTheirRoutesInANewSessionAndTheSessionOpenBeforeIsLeftAlone)
{
    // GIVEN Song open in Pro Tools with Click and Kick, and two files dropped for import
    ImportRoadWorld w;
    openSong(w, {track("Click"), track("Kick")});
    const fs::path songFile = *w.openSessionFile();
    ASSERT_TRUE(w.readOpenSession());
    ImportScreen screen(w, bassAndVocalsOnBuses());
    SourceAudio audio;
    screen.drop({{audio.mono("Bass DI.wav"), "Bass"}, {audio.mono("Lead Vox.wav"), "Vocals"}});
    editsession::OrganizeCommitModel& commit = *screen.pass.commit();
    EXPECT_EQ(commit.statusText(), QStringLiteral("Name the session (step 1)."));

    // WHEN Next is pressed, the new session "Album" is named in a folder and created in Pro Tools
    screen.pass.selectPage(1);
    EXPECT_EQ(screen.shownPage, 1);
    EXPECT_FALSE(screen.pass.isReadingRoutes()) << "the import screen's page reads its own destination's routes";
    screen.model.chooseDestination(DestinationType::newSession);
    ImportSessionStateAccess::of(screen.model).placeTracksType = PlaceTracksType::topOfSession;
    ImportSessionStateAccess::of(screen.model).sessionFileName = "Album";
    ImportSessionStateAccess::of(screen.model).destinationFolder = w.newSessionsFolder();
    emit screen.model.changed();
    EXPECT_EQ(commit.statusText(), QStringLiteral("Create the session in Pro Tools (step 3)."));
    screen.createSession();
    const fs::path albumFile = w.newSessionsFolder() / "Album" / "Album.ptx";
    ASSERT_EQ(w.openSessionFile(), albumFile);

    // THEN the pass can be committed, with its plan and label
    ASSERT_TRUE(commit.canCommit()) << commit.statusText().toStdString();
    EXPECT_EQ(commit.confirmTitle(), QStringLiteral("Import into Pro Tools?"));
    EXPECT_EQ(commit.confirmLabel(), QStringLiteral("Import 2 Tracks"));
    EXPECT_EQ(commit.planSummary(), QStringLiteral("Into \u201cAlbum\u201d, already created and open in Pro Tools at "
                                                   "Session Start, placed Top of Session."));

    // WHEN the pass is confirmed and the queue runs the job
    commit.requestCommit();
    ASSERT_TRUE(commit.confirming());
    commit.confirm();
    ASSERT_EQ(screen.jobs.size(), 1U);
    EXPECT_EQ(screen.jobs.front().title, "Album");
    EXPECT_EQ(screen.jobs.front().subtitle, "2 tracks");
    const JobEnd end = w.run(screen.jobs.front());
    ASSERT_EQ(end.state, "completed") << end.failure;

    // THEN Album holds the two tracks on their category's buses
    EXPECT_EQ(w.openSessionFile(), albumFile);
    EXPECT_EQ(w.trackNames(), (Names{"Bass DI", "Lead Vox"}));
    EXPECT_EQ(w.outputs(), (ByName{{"Bass DI", "Bus 3-4"}, {"Lead Vox", "Bus 5-6"}}));

    // AND once Album is saved (by opening Other) its file holds the same, and Song's file still
    // holds only its own two tracks on the main output
    w.pt.openSession("Other");
    const SavedTracks album = savedTracks(albumFile);
    EXPECT_EQ(album.names, (Names{"Bass DI", "Lead Vox"}));
    EXPECT_EQ(album.outputs, (ByName{{"Bass DI", "Bus 3-4"}, {"Lead Vox", "Bus 5-6"}}));
    const SavedTracks song = savedTracks(songFile);
    EXPECT_EQ(song.names, (Names{"Click", "Kick"}));
    EXPECT_EQ(song.outputs, (ByName{{"Click", mainOut}, {"Kick", mainOut}}));
}

} // namespace
} // namespace quenda::test
