// The import pass as the main window commits it: the status line from the destination the
// settings page holds, the job built through the import model with the typed session name as its
// title, run now (recent session as an import, processing screen) versus add to queue (toast,
// dashboard, tour), the editor's tempo and meter carried only on a linked musical grid, and the
// whole job as stored compared with its golden file.
#include "ContentTestSupport.h"

#include <Quenda2/importmodel/ImportPlacementViewModel.h>
#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <SystemKit/coding/Codec.h>
#include <SystemKit/coding/Json.h>
#include <TestSupport/Fixtures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace quenda;
using namespace quenda::content;
using quenda::content::test::ContentHarness;

namespace {

// One path serves as the loaded session, the session set as open and the destination expected in
// the job, so the comparisons below hold only while all three use it.
const std::filesystem::path mixPath = "/Sessions/Mix/Mix.ptx";

ProToolsImportSessionViewModel& importScreenModel(ContentHarness& h)
{
    return *h.content->importModel().importScreenModel();
}

// GIVEN two dropped files on the import screen going into the new session "  Mix " in
// /Sessions, which Pro Tools has made and opened; the tracks and stereo pair of a session loaded
// earlier are known too.
void dropTwoFiles(ContentHarness& h)
{
    h.session.publish(true);
    h.organizeSession.openSession = ptk::SessionInfo{"Mix", mixPath, 48000, 24};
    // These belong to the earlier session and not to the two dropped files. They are here so that
    // a job which picked them up by mistake would show it: the queue test expects no tracks to
    // delete and no stereo pairs.
    h.organizeSession.loadedAudioTrackNames = {"Kick", "Snare", "Gtr L"};
    h.organizeSession.loadedStereoPairs = {StereoTrackPair{"Gtr L", "Gtr L.L", "Gtr L.R", true}};
    h.content->navigate(AppState::import_);
    ve::TrackList tracks;
    for (const char* name : {"Gtr L", "Gtr R"}) {
        std::vector<ve::TrackClip> clips;
        clips.emplace_back(QUuid::createUuid(), name, sk::FileURL("/Audio/" + std::string(name) + ".wav"),
                           ve::TrackModel{}, 0.0, 0.0, 1.0);
        // The size is read before the track is added, so the two tracks get the positions 0 and 1.
        tracks.emplace_back(QUuid::createUuid(), name, std::move(clips), static_cast<std::int64_t>(tracks.size()),
                            ve::TrackCategory{"Guitars", 0x33AA66});
    }
    h.engine().setTracks(std::move(tracks));
    ProToolsImportSessionViewModel& model = importScreenModel(h);
    model.chooseDestination(DestinationType::newSession);
    // Written straight into the state, with the spaces left in, so that the job title "Mix" proves
    // the name is trimmed on the way.
    ImportSessionStateAccess::of(model).sessionFileName = "  Mix ";
    ImportSessionStateAccess::of(model).destinationFolder = "/Sessions";
    ImportSessionStateAccess::of(model).placeTracksType = PlaceTracksType::topOfSession;
    model.setOpenSessionPath(mixPath);
}

// Gives the payload of the one queued job and fails the test if the queue holds any other number
// of jobs, or a job of another kind.
const ImportJobPayload& onlyImportPayload(const ContentHarness& h)
{
    // A fatal gtest assertion can't be used in a function that returns a value. The failure is
    // therefore recorded as non-fatal, and this empty payload lets the caller run on without a
    // null pointer.
    static const ImportJobPayload none;
    if (h.queue.jobs().size() != 1 || h.queue.jobs().front().kind.importPayload() == nullptr) {
        ADD_FAILURE() << "expected one import job, found " << h.queue.jobs().size() << " jobs";
        return none;
    }
    return *h.queue.jobs().front().kind.importPayload();
}

} // namespace

TEST(ContentImportCommitTests, TheStatusFollowsTheDestinationUntilTheSessionIsMadeAndOpen)
{
    ContentHarness h(true);
    dropTwoFiles(h);
    ProToolsImportSessionViewModel& model = importScreenModel(h);
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();

    // Name and folder are already filled in, so only the missing open session is left to ask for.
    model.setOpenSessionPath(std::nullopt);
    EXPECT_EQ(commit.statusText(), QStringLiteral("Create the session in Pro Tools (step 3)."));
    // Now both the folder and the open session are missing, and the earlier step is the one named.
    // The direct write sends no signal, so changed is emitted by hand to bring the status up to
    // date.
    ImportSessionStateAccess::of(model).destinationFolder.reset();
    emit model.changed();
    EXPECT_EQ(commit.statusText(), QStringLiteral("Choose a folder for the session (step 2)."));
    ImportSessionStateAccess::of(model).destinationFolder = "/Sessions";
    // With the folder back and the session open nothing is missing, and the commit becomes
    // possible.
    model.setOpenSessionPath(mixPath);
    EXPECT_TRUE(commit.canCommit()) << commit.statusText().toStdString();
    EXPECT_TRUE(commit.isImport());
    EXPECT_EQ(commit.confirmTitle(), QStringLiteral("Import into Pro Tools?"));
    EXPECT_EQ(commit.confirmLabel(), QStringLiteral("Import 2 Tracks"));
    EXPECT_EQ(commit.planSummary(),
              QStringLiteral("Into \u201cMix\u201d, already created and open in Pro Tools at Session Start, placed "
                             "Top of Session. 2 without routing."));
}

// Follows the queue route from the commit model to the stored job, then checks that nothing was
// started.
TEST(ContentImportCommitTests, AddToQueueQueuesTheImportShowsTheNoticeAndGoesHome)
{
    ContentHarness h(true);
    dropTwoFiles(h);
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();
    ASSERT_TRUE(commit.canCommit()) << commit.statusText().toStdString();

    commit.addToQueue();

    const ImportJobPayload& payload = onlyImportPayload(h);
    EXPECT_FALSE(payload.isOrganize);
    EXPECT_EQ(payload.sessionPath, mixPath.string());
    // The screen was set to a new session, but that session is already made and open, so the job
    // has to treat it as an existing one.
    EXPECT_EQ(payload.destination, ImportDestination::existingSession(mixPath));
    ASSERT_EQ(payload.data.tracks.size(), 2U);
    EXPECT_EQ(payload.data.tracks[0].name, "Gtr L");
    EXPECT_TRUE(payload.data.tracksToDelete.empty());
    EXPECT_TRUE(payload.data.stereoPairs.empty());
    EXPECT_EQ(h.queue.jobs().front().title, "Mix");
    EXPECT_EQ(h.queue.jobs().front().subtitle, "2 tracks");
    // Queuing alone must neither start a job nor record a recent session; both belong to the
    // run-now route tested next.
    EXPECT_TRUE(h.queue.startedSubsets.empty());
    EXPECT_TRUE(h.recordedRecents.empty());
    EXPECT_EQ(h.content->commitMessage(), QStringLiteral("Added \u201cMix\u201d to the queue"));
    EXPECT_EQ(h.content->currentState(), AppState::dashboard);
    EXPECT_EQ(std::count(h.tour.notes.begin(), h.tour.notes.end(), "queuedInsteadOfProcessing"), 1);
}

TEST(ContentImportCommitTests, ConfirmRunsTheImportNowRecordsTheSessionAsAnImportAndShowsProcessing)
{
    ContentHarness h(true);
    dropTwoFiles(h);
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();

    // The request only opens the confirmation. The job is made and started by confirm, which is
    // why the confirming state is asserted in between.
    commit.requestCommit();
    ASSERT_TRUE(commit.confirming());
    commit.confirm();

    ASSERT_EQ(h.queue.jobs().size(), 1U);
    EXPECT_FALSE(onlyImportPayload(h).isOrganize);
    // Exactly one start is expected, and its set holds just the new job's id, so other queued jobs
    // would not be started along with it.
    EXPECT_EQ(h.queue.startedSubsets, (std::vector<std::set<QUuid>>{{h.queue.jobs().front().id}}));
    ASSERT_EQ(h.recordedRecents.size(), 1U);
    EXPECT_EQ(h.recordedRecents.front().first.name, "Mix");
    EXPECT_EQ(h.recordedRecents.front().second, 2U);
    EXPECT_EQ(h.recordedOperations, (std::vector<AppState>{AppState::import_}));
    EXPECT_FALSE(h.content->hasCommitMessage());
    EXPECT_EQ(h.content->currentState(), AppState::processing);
}

TEST(ContentImportCommitTests, NoDestinationGetsNoJobAndTheScreenStays)
{
    ContentHarness h(true);
    dropTwoFiles(h);
    // A name of only blanks must count as no name, which makes step 1 the first one missing
    // although the folder and the open session are set.
    ImportSessionStateAccess::of(importScreenModel(h)).sessionFileName = " \t";
    emit importScreenModel(h).changed();
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();

    EXPECT_EQ(commit.statusText(), QStringLiteral("Name the session (step 1)."));
    // Both routes are tried, since each has to refuse by itself: the first must not open the
    // confirmation, the second must not add a job.
    commit.requestCommit();
    commit.addToQueue();
    EXPECT_FALSE(commit.confirming());
    EXPECT_TRUE(h.queue.jobs().empty());
    EXPECT_FALSE(h.content->hasCommitMessage());
    EXPECT_EQ(h.content->currentState(), AppState::import_);
}

TEST(ContentImportCommitTests, TheEditorsTempoAndMeterGoWithTheJobOnlyOnALinkedMusicalGrid)
{
    // One row of the table: the grid, meter and link setting going in, and the tempo and meter
    // expected in the job, where no value means the job carries none.
    struct Case {
        const char* what;
        ve::MultiTrackEngine::GridMode grid;
        ve::TimeSignature signature;
        bool linked;
        std::optional<double> bpm;
        std::optional<SessionMeter> meter;
    };
    using Grid = ve::MultiTrackEngine::GridMode;
    // The tempo is 96 in all four rows, so a missing tempo can only come from the grid or the link
    // setting. The second row changes just the meter: 4/4 keeps the tempo of 96 but leaves the
    // meter out.
    const Case cases[] = {
        {"6/8 on a musical grid", Grid::musical, {6, 8}, true, 96.0, SessionMeter{6, 8}},
        {"4/4 gives the tempo alone", Grid::musical, {4, 4}, true, 96.0, std::nullopt},
        {"a seconds grid gives neither", Grid::seconds, {6, 8}, true, std::nullopt, std::nullopt},
        {"linked tempo off gives neither", Grid::musical, {6, 8}, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each case, because onlyImportPayload accepts a queue with exactly one
        // job.
        ContentHarness h(true);
        h.defaults->setBool(std::string(ContentViewModel::linkedBPMKey), c.linked);
        dropTwoFiles(h);
        h.engine().setGridMode(c.grid);
        h.engine().setTempo(ve::Tempo(96, c.signature));

        h.content->organizePass()->commit()->addToQueue();

        const ImportJobPayload& payload = onlyImportPayload(h);
        EXPECT_EQ(payload.data.sessionTempoBPM, c.bpm);
        EXPECT_EQ(payload.data.sessionMeter, c.meter);
    }
}

TEST(ContentImportCommitTests, ChoosingSpotLeavesTheImportReadyToSpotAtThePositionShown)
{
    // GIVEN the two files ready to import at the session start
    ContentHarness h(true);
    dropTwoFiles(h);
    // Built over the same screen model the commit reads, so a choice made here reaches the commit
    // without further wiring.
    ImportPlacementViewModel placement(importScreenModel(h));
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();
    ASSERT_TRUE(commit.canCommit()) << commit.statusText().toStdString();

    // WHEN Spot is chosen and nothing typed
    placement.setImportAtIndex(3);

    // THEN the import stays ready, and the job spots at the 0:00.000 the entry shows
    EXPECT_TRUE(commit.canCommit()) << commit.statusText().toStdString();
    commit.addToQueue();
    // Nothing was typed, so the position has to come from the entry's own starting value; an empty
    // location in the job would fail here.
    EXPECT_EQ(onlyImportPayload(h).data.importAt, ImportationType::spot);
    EXPECT_EQ(onlyImportPayload(h).data.spotLocation, "0:00.000");
}

// Sets at once the options the other tests take singly, so that a change in how any of them is
// stored shows up in one comparison.
TEST(ContentImportCommitTests, TheQueuedImportIsTheGoldenPayload)
{
    // GIVEN the two files on a linked 6/8 grid at 96, the first routed to Gtr Bus, at a typed spot
    ContentHarness h(true);
    dropTwoFiles(h);
    h.engine().setGridMode(ve::MultiTrackEngine::GridMode::musical);
    h.engine().setTempo(ve::Tempo(96, ve::TimeSignature{6, 8}));
    ProToolsImportSessionViewModel& model = importScreenModel(h);
    // Routes are keyed by track id, and the ids are created anew in each run, so the key is taken
    // from the engine and can't be a constant.
    ImportSessionStateAccess::of(model).selectedRoutes[h.engine().tracks().front().id] =
        RouteOutput{"Gtr Bus", RouteOutputType::bus, std::nullopt};
    ImportSessionStateAccess::of(model).importType = ImportationType::spot;
    ImportSessionStateAccess::of(model).spotPosition = "0:02.000";
    // The route, type and position above are plain writes to the state, so the change is announced
    // once after the last of them.
    emit model.changed();

    // WHEN it is added to the queue
    h.content->organizePass()->commit()->addToQueue();

    // THEN the job as stored (keys sorted) is the golden file, whole. QUENDA_UPDATE_GOLDEN=1 writes
    // it afresh.
    const std::string actual =
        sk::coding::writeJson(sk::coding::encode(onlyImportPayload(h)), {.pretty = true, .sortedKeys = true}) + "\n";
    const std::filesystem::path path = quenda::test::fixturesFolder() / "import-commit-payload.json";
    // Being set is enough, whatever the value. The file is written first and then read back below,
    // so an updating run compares the payload with itself; the new file has to be looked over by
    // hand.
    if (std::getenv("QUENDA_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << actual;
    }
    // Read in binary mode, as it is written, so line ends are compared byte for byte, including
    // the final newline added to the payload.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file " << path;
    const std::string expected(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(actual, expected);
}
