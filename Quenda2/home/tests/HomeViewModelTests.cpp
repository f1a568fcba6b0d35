// The session loader against fakes: a completed load, its cancellation points, its failures, and
// the fence that keeps a superseded load out of the editor and the session manager's baseline.

#include "home/tests/HomeLoadWorld.h"

#include <Quenda2/home/HomeViewModel.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/logging/Logger.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QObject>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::AppState;
using quenda::HomeViewModel;
using quenda::test::driveHome;
using quenda::test::HomeLoadWorld;
using quenda::test::homeTrack;

// The names come back in lane order, so comparing them with a list checks the order of the lanes
// as well as their categories.
std::vector<std::string> homeCategoryNames(const ve::MultiTrackEngine& engine)
{
    std::vector<std::string> names;
    for (const ve::Track& track : engine.tracks()) {
        names.push_back(track.category.name);
    }
    return names;
}

// Kick and Bass with a clip each, a .L/.R pair, a track without clips and one whose file is no audio.
void homeBandSession(HomeLoadWorld& world, const std::string& name)
{
    // Six tracks with five files between them: the cancellation test's expected lines quote both
    // numbers, so a track added here changes them. Bass stands before Kick so that session order
    // and lane order differ, which lets a test tell the baseline's order from the editor's.
    world.arrangement.bySession[name] = {
        homeTrack("Bass", {world.sessionAudio(name, "Bass_01.wav")}),
        homeTrack("Gtr.L", {world.sessionAudio(name, "Gtr.L.wav")}),
        homeTrack("Gtr.R", {world.sessionAudio(name, "Gtr.R.wav")}),
        homeTrack("Click"),
        homeTrack("Kick", {world.sessionAudio(name, "Kick_01.wav")}),
        homeTrack("Broken", {world.garbage(name + "/Audio Files/Broken.wav")}),
    };
}

TEST(HomeSessionLoad, ACompletedLoadLaysOrderedLanesRecordsTheBaselineAndRaisesTheWindow)
{
    // GIVEN a session with a kick, a bass, a guitar pair, an empty track and an undecodable file
    HomeLoadWorld world;
    homeBandSession(world, "Band");
    // The capture has to exist before the load starts, since the log is compared as a whole
    // further down.
    sk::log::ScopedCapture capture;

    // WHEN it is loaded for organise
    world.load(world.sessionFile("Band"));

    // THEN the pair is one lane, drums come before bass, the empty and broken tracks have no lane
    std::vector<std::string> sources;
    // Lanes are identified by source name because the load may give a track a tidier display name.
    for (const ve::Track& track : world.engine->tracks()) {
        sources.push_back(track.sourceName);
    }
    EXPECT_EQ(sources, (std::vector<std::string>{"Kick", "Bass", "Gtr"}));
    EXPECT_EQ(homeCategoryNames(*world.engine), (std::vector<std::string>{"Drums", "Bass", "Guitar"}));
    EXPECT_EQ(world.engine->undoActionName(), std::optional<std::string>("Add Tracks"));
    // AND the baseline holds the tracks with a lane, in session order, and the collapsed pair
    EXPECT_EQ(world.manager.loadedAudioTrackNames(), (std::vector<std::string>{"Bass", "Gtr", "Kick"}));
    // An assertion that ends the test here, as front() on an empty list would be undefined.
    ASSERT_EQ(world.manager.loadedStereoPairs().size(), 1u);
    EXPECT_EQ(world.manager.loadedStereoPairs().front().base, "Gtr");
    // AND the session is a recent one, the window came forward, and the log says what happened
    ASSERT_EQ(world.recents.recents().size(), 1u);
    EXPECT_EQ(world.recents.recents().front().name, "Band");
    // Six session tracks, less one for the pair that became a single lane, less Click and Broken,
    // give 3.
    EXPECT_EQ(world.recents.recents().front().tracksCount, 3u);
    EXPECT_EQ(world.raises, 1);
    // The whole list is compared, so an extra line or a changed order fails the test too.
    EXPECT_EQ(world.generalLines(capture),
              (std::vector<std::string>{
                  "setSession: collapsed 1 stereo pair(s) into one lane each [Gtr]",
                  "setSession: 2 track(s) have no lane (empty or undecodable) \u2014 kept out of organize's delete "
                  "baseline [Click | Broken]"}));
    // AND the interleaved file carries its left source's verdict and is known as interleaved
    ASSERT_EQ(world.stereo.interleaved().size(), 1u);
    EXPECT_TRUE(world.recognition.classification(*world.stereo.interleaved().begin()).has_value());
}

TEST(HomeSessionLoad, WithoutTheInterleaveRuleAPairStaysTwoLanes)
{
    HomeLoadWorld world;
    // Starting from a copy of the world's defaults changes the stereo rule alone. The set has to
    // go through useImportDefaults before the load, as that is what hands it to the settings
    // manager.
    quenda::ImportDefaults defaults = world.importDefaults;
    defaults.stereoContent.splitStereoContent = quenda::StereoContentAction::splitStereo;
    world.useImportDefaults(defaults);
    world.arrangement.bySession["Pair"] = {homeTrack("Gtr.L", {world.sessionAudio("Pair", "Gtr.L.wav")}),
                                           homeTrack("Gtr.R", {world.sessionAudio("Pair", "Gtr.R.wav")})};
    sk::log::ScopedCapture capture;
    world.load(world.sessionFile("Pair"));
    EXPECT_EQ(world.engine->tracks().size(), 2u);
    // Both tracks have a clip that decodes, so neither the collapse line nor the line about tracks
    // without a lane is due.
    EXPECT_TRUE(world.generalLines(capture).empty());
    EXPECT_TRUE(world.manager.loadedStereoPairs().empty());
}

TEST(HomeSessionLoad, EachCancellationPointAbandonsWithItsLine)
{
    // The points follow the order in which a load reaches them. Up to recognition a cancel leaves
    // no trace but its log line; once the lanes are loading they still land and are recorded, and
    // only the window stays where it is.
    enum class Point { beforeStart, afterOpen, afterArrangement, afterRecognition, whileLanesLoad };
    // `lanes` is the number of editor tracks left afterwards. `recorded` covers two results at
    // once: a baseline that is not empty and one entry among the recent sessions.
    struct Row {
        std::string name;
        Point point;
        std::vector<std::string> lines;
        std::size_t lanes;
        bool recorded;
    };
    const std::vector<Row> rows{
        {"before start",
         Point::beforeStart,
         {"setSession: cancelled before start \u2014 abandoning load for 'Band.ptx'"},
         0,
         false},
        {"after the open",
         Point::afterOpen,
         {"setSession: cancelled after openSession \u2014 abandoning load for 'Band.ptx'"},
         0,
         false},
        {"after the arrangement",
         Point::afterArrangement,
         {"setSession: cancelled after reading arrangement (6 track(s)) \u2014 abandoning load"},
         0,
         false},
        {"after recognition",
         Point::afterRecognition,
         {"setSession: cancelled after recognition (5 file(s)) \u2014 abandoning before tracks land"},
         0,
         false},
        {"while the lanes load",
         Point::whileLanesLoad,
         {"setSession: collapsed 1 stereo pair(s) into one lane each [Gtr]",
          "setSession: 2 track(s) have no lane (empty or undecodable) \u2014 kept out of organize's delete baseline "
          "[Click | Broken]",
          "setSession: cancelled \u2014 skipping raiseWindow for 'Band.ptx'"},
         3,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HomeLoadWorld world;
        homeBandSession(world, "Band");
        // The task is looked up when the cancel runs, not here, because the hooks below are
        // installed before the load exists.
        const auto cancel = [&world] { world.home.loadTask().cancel(); };
        if (row.point == Point::afterOpen) {
            // The hook puts a session in the repository before it cancels, so the open has a
            // result and the load gets as far as the check behind it.
            world.repository.onOpen = [&world, cancel](const fs::path& file) {
                world.repository.session = quenda::test::sessionNamed(file.stem().string(), file);
                cancel();
            };
        }
        if (row.point == Point::afterArrangement) {
            world.arrangement.onRead = cancel;
        }
        // Connected for every row and filtered inside. The cancel fires while files are still in
        // progress, yet the load reports it only after recognition, with all 5 files counted.
        QObject::connect(&world.recognition, &quenda::RecognitionManager::inProgressChanged, &world.recognition, [&] {
            if (row.point == Point::afterRecognition && !world.recognition.inProgress().empty()) {
                cancel();
            }
        });
        if (row.point == Point::whileLanesLoad) {
            // The runner looks at the gate as each job comes in, so it must be set before the load
            // can ask for its first decode.
            world.decodes->gate = std::make_shared<sk::AsyncLatch>();
        }
        sk::log::ScopedCapture capture;

        world.home.loadSession(world.sessionFile("Band"), AppState::organize, world.inputs());
        const sk::TaskHandle<void> task = world.home.loadTask();
        // The event loop has not been driven since loadSession returned, so this cancel is in
        // place before the load's first check.
        if (row.point == Point::beforeStart) {
            cancel();
        }
        if (row.point == Point::whileLanesLoad) {
            // A decode held at the gate proves that the lanes have begun to load. The cancel must
            // come before the gate opens, or the load could finish first; with the gate left shut
            // the task could not finish at all.
            driveHome(world.time, [&] { return world.decodes->waiting > 0; });
            cancel();
            world.decodes->gate->open();
        }
        driveHome(world.time, task);

        // driveHome returns when its time limit runs out as well as when the task ends, so this
        // check tells the two apart.
        EXPECT_TRUE(task.isFinished());
        EXPECT_EQ(world.generalLines(capture), row.lines);
        EXPECT_EQ(world.engine->tracks().size(), row.lanes);
        EXPECT_EQ(!world.manager.loadedAudioTrackNames().empty(), row.recorded);
        EXPECT_EQ(world.recents.recents().size(), row.recorded ? 1u : 0u);
        EXPECT_EQ(world.raises, 0);
        // The arrangement is read after the open, so the first two points stop before it and the
        // other three have read it exactly once.
        EXPECT_EQ(world.arrangement.reads, row.point == Point::beforeStart || row.point == Point::afterOpen ? 0 : 1);
    }
}

TEST(HomeSessionLoad, FailuresBecomeAFailedLoadPhaseAndRaiseTheWindow)
{
    // `ptslLine` is only the start of the expected line, and an empty `phase` means that the
    // failure's text is not compared.
    struct Row {
        std::string name;
        bool proToolsMissing;
        std::string ptslLine;
        std::string phase;
    };
    const std::vector<Row> rows{
        {"tracks without a clip", false, "setSession: 2 tracks but 0 clips parsed for 'Empty'",
         "failed(Opened \u201cEmpty\u201d, but couldn\u2019t read its clips \u2014 the session may use media Quenda "
         "can\u2019t map yet (e.g. an AAF import).)"},
        {"Pro Tools cannot start", true, "Error to open PT session: ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HomeLoadWorld world;
        // Two tracks with no clip between them count as a failed read, whereas a session with no
        // tracks at all completes, as the next test shows.
        world.arrangement.bySession["Empty"] = {homeTrack("A"), homeTrack("B")};
        if (row.proToolsMissing) {
            world.proTools.quit();
            world.proTools.uninstall();
        }
        sk::log::ScopedCapture capture;
        world.load(world.sessionFile("Empty"));
        const std::vector<std::string> lines = world.ptslLines(capture);
        ASSERT_EQ(lines.size(), 1u);
        // rfind from position 0 is a prefix test: the Pro Tools row fixes the words before the
        // error's own text and leaves that text open.
        EXPECT_EQ(lines.front().rfind(row.ptslLine, 0), 0u) << lines.front();
        ASSERT_NE(world.manager.loadPhase().failure(), nullptr);
        if (!row.phase.empty()) {
            EXPECT_EQ(quenda::describe(world.manager.loadPhase()), row.phase);
        }
        EXPECT_TRUE(world.engine->tracks().empty());
        // A failure brings the window forward, unlike a cancellation, which leaves the count at 0.
        EXPECT_EQ(world.raises, 1);
        EXPECT_TRUE(world.recents.recents().empty());
    }
}

TEST(HomeSessionLoad, ASessionWithoutTracksCompletesEmptyWithARecentEntry)
{
    HomeLoadWorld world;
    world.arrangement.bySession["Blank"] = {};
    world.load(world.sessionFile("Blank"));
    EXPECT_TRUE(world.engine->tracks().empty());
    EXPECT_TRUE(world.manager.loadedAudioTrackNames().empty());
    ASSERT_EQ(world.recents.recents().size(), 1u);
    // An empty session is still recorded as a recent one, with a count of 0.
    EXPECT_EQ(world.recents.recents().front().tracksCount, 0u);
    EXPECT_EQ(world.raises, 1);
}

TEST(HomeSessionLoad, ALoadSupersededWhileItsLanesLandLeavesTheNewerLoadsEditorAndBaselineAlone)
{
    // GIVEN a load of A whose lanes are decoding
    HomeLoadWorld world;
    world.arrangement.bySession["A"] = {homeTrack("Kick", {world.sessionAudio("A", "Kick_01.wav")}),
                                        homeTrack("Snare", {world.sessionAudio("A", "Snare_01.wav")})};
    world.arrangement.bySession["B"] = {homeTrack("Vox", {world.sessionAudio("B", "Vox_01.wav")})};
    // One gate holds the decodes of both loads, so neither can land a lane before the test opens
    // it.
    world.decodes->gate = std::make_shared<sk::AsyncLatch>();
    sk::log::ScopedCapture capture;
    world.home.loadSession(world.sessionFile("A"), AppState::organize, world.inputs());
    // Kept now, because loadTask() gives the newer load's task once B has started.
    const sk::TaskHandle<void> first = world.home.loadTask();
    // A must already be waiting on a decode when B starts; superseded any earlier, it would not
    // reach the fence under test.
    driveHome(world.time, [&] { return world.decodes->waiting > 0; });

    // WHEN a load of B starts, and both loads' decodes are let through
    world.home.loadSession(world.sessionFile("B"), AppState::export_, world.inputs());
    const sk::TaskHandle<void> second = world.home.loadTask();
    // (B has reset the editor once its file is recognised; A's decodes hold the engine's permits)
    const sk::FileURL vox(world.folder() / "B/Audio Files/Vox_01.wav");
    // Counting held decodes would not do here, since A's already satisfy that condition. B's
    // recognised file shows how far B itself has come.
    driveHome(world.time, [&] { return world.recognition.classification(vox).has_value(); });
    world.decodes->gate->open();
    // Both loads have to end before the checks, as a late finish by A is what could overwrite B's
    // editor or baseline.
    driveHome(world.time, [&] { return first.isFinished() && second.isFinished(); });

    // THEN the editor holds B's lane only, as one undo step
    std::vector<std::string> sources;
    for (const ve::Track& track : world.engine->tracks()) {
        sources.push_back(track.sourceName);
    }
    EXPECT_EQ(sources, (std::vector<std::string>{"Vox"}));
    EXPECT_EQ(world.engine->undoActionName(), std::optional<std::string>("Add Tracks"));
    // AND B's tracks are the baseline, and only B is a recent session, with B's count
    EXPECT_EQ(world.manager.loadedAudioTrackNames(), (std::vector<std::string>{"Vox"}));
    ASSERT_EQ(world.recents.recents().size(), 1u);
    EXPECT_EQ(world.recents.recents().front().name, "B");
    // The two loads were started with different operations, so this also shows that the entry
    // comes from B.
    EXPECT_EQ(world.recents.recents().front().operation, AppState::export_);
    EXPECT_EQ(world.recents.recents().front().tracksCount, 1u);
    EXPECT_EQ(world.raises, 1);
    const auto lines = world.generalLines(capture);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "setSession: superseded while its tracks landed \u2014 not recording 'A.ptx' as the loaded "
                        "session"),
              lines.end());
}

TEST(HomeSessionLoad, RenamesSkipTracksTheUserRenamedAndApplyOnce)
{
    HomeLoadWorld world;
    world.arrangement.bySession["R"] = {homeTrack("kick_01", {world.sessionAudio("R", "kick_01.wav")}),
                                        homeTrack("snare_01", {world.sessionAudio("R", "snare_01.wav")})};
    world.load(world.sessionFile("R"));
    ASSERT_EQ(world.engine->tracks().size(), 2u);
    // A copy, so it keeps the name the lane had on landing whatever is renamed later.
    const ve::Track kick = world.engine->tracks()[0];
    EXPECT_NE(kick.name, kick.sourceName); // the tidy name landed
    world.engine->renameTrack(world.engine->tracks()[1].id, "Mine");
    const auto before = world.engine->tracks();
    // Both entries use the session's track names. The kick lane now has its tidy name and the
    // snare lane is called "Mine", so neither still has the name it came with and "Other" reaches
    // neither.
    HomeViewModel::applyLaneRenames(world.engine.get(), {{"kick_01", "Other"}, {"snare_01", "Other"}});
    EXPECT_EQ(world.engine->tracks()[1].name, "Mine");
    EXPECT_EQ(world.engine->tracks()[0].name, before[0].name); // renamed since it landed: left alone
}

} // namespace

namespace {

TEST(HomeViewModelLoading, ALoadSaysItRunsUntilTheLatestOneEnds)
{
    HomeViewModel loader;
    sk::AsyncLatch first;
    sk::AsyncLatch second;
    // Makes a load that lasts until its latch opens. Anything the wait throws is swallowed, so the
    // load ends normally either way. The latch is held by reference and has to outlive the load.
    const auto waitingOn = [](sk::AsyncLatch& latch) {
        return [&latch](std::stop_token) -> QCoro::Task<void> {
            try {
                co_await latch.wait();
            } catch (...) {
            }
        };
    };
    EXPECT_FALSE(loader.isLoading());
    loader.runLoad(waitingOn(first));
    // Starting the second load supersedes the first, which has not been let through yet.
    loader.runLoad(waitingOn(second));
    EXPECT_TRUE(loader.isLoading());
    // The older load is released first, so that its end arrives while the newer one still waits;
    // in the other order the test would not show which load decides.
    first.open();
    quenda::test::drainEvents();
    // The superseded load's end is not the end of loading.
    EXPECT_TRUE(loader.isLoading());
    second.open();
    // The load's end is handled on the event loop, so events are drained before the state is read.
    quenda::test::drainEvents();
    EXPECT_FALSE(loader.isLoading());
}

} // namespace
