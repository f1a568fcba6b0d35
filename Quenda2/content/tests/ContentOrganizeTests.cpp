// The organise pass as the main window commits it: the checks against the open session, the job
// built from the editor's tracks and the import model, run now (recent session, processing
// screen) versus add to queue (toast, dashboard), and a commit made while the session's routes
// are still being read, which waits for them.
#include "ContentTestSupport.h"

#include <Quenda2/importmodel/ImportSessionStateAccess.h>
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quenda;
using namespace quenda::content;
using quenda::content::test::ContentHarness;

namespace {

const std::filesystem::path demoPath = "/Sessions/Demo/Demo.ptx";

// GIVEN the demo's Kick and Snare loaded into the editor from Demo, which is open in Pro Tools,
// Kick renamed and coloured by its category.
void loadDemo(ContentHarness& h, const std::filesystem::path& openPath = demoPath)
{
    h.session.publish(true);
    h.organizeSession.openSession = ptk::SessionInfo{"Demo", openPath, 48000, 24};
    h.organizeSession.loadedSessionPath = demoPath;
    h.organizeSession.loadedAudioTrackNames = {"Kick", "Snare", "Old Take"};
    h.content->navigate(AppState::organize);
    ve::TrackList tracks;
    tracks.emplace_back(QUuid::createUuid(), "Kick In", std::vector<ve::TrackClip>{}, 0,
                        ve::TrackCategory{"Drums", 0x112233}, "Kick");
    tracks.emplace_back(QUuid::createUuid(), "Snare", std::vector<ve::TrackClip>{}, 1, ve::TrackCategory{});
    h.engine().setTracks(std::move(tracks));
    h.content->organizePass()->refresh();
}

const ImportJobPayload& onlyPayload(const ContentHarness& h)
{
    static const ImportJobPayload none;
    if (h.queue.jobs().size() != 1 || h.queue.jobs().front().kind.importPayload() == nullptr) {
        ADD_FAILURE() << "expected one organise job, found " << h.queue.jobs().size() << " jobs";
        return none;
    }
    return *h.queue.jobs().front().kind.importPayload();
}

} // namespace

TEST(ContentOrganizeTests, AddToQueueQueuesTheJobShowsTheNoticeAndGoesHome)
{
    ContentHarness h(true);
    loadDemo(h);
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();
    ASSERT_TRUE(commit.canCommit()) << commit.statusText().toStdString();

    commit.addToQueue();

    const ImportJobPayload& payload = onlyPayload(h);
    EXPECT_TRUE(payload.isOrganize);
    EXPECT_EQ(payload.sessionPath, demoPath.string());
    ASSERT_EQ(payload.data.tracks.size(), 2U);
    EXPECT_EQ(payload.data.tracks[0].oldName, "Kick");
    EXPECT_EQ(payload.data.tracks[0].name, "Kick In");
    EXPECT_EQ(payload.data.tracks[0].colorArgb, 0xFF112233U);
    EXPECT_EQ(payload.data.tracksToDelete, (std::vector<std::string>{"Old Take"}));
    EXPECT_EQ(h.queue.jobs().front().title, "Demo");
    EXPECT_EQ(h.queue.jobs().front().subtitle, "2 tracks");
    EXPECT_TRUE(h.queue.startedSubsets.empty());
    EXPECT_TRUE(h.recordedRecents.empty());
    EXPECT_EQ(h.content->commitMessage(), QStringLiteral("Added \u201cDemo\u201d to the queue"));
    EXPECT_EQ(h.content->currentState(), AppState::dashboard);
    EXPECT_EQ(std::count(h.tour.notes.begin(), h.tour.notes.end(), "queuedInsteadOfProcessing"), 1);
}

TEST(ContentOrganizeTests, ConfirmRunsTheJobNowRecordsTheSessionAndShowsProcessing)
{
    ContentHarness h(true);
    loadDemo(h);
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();

    commit.requestCommit();
    ASSERT_TRUE(commit.confirming());
    commit.confirm();

    ASSERT_EQ(h.queue.jobs().size(), 1U);
    EXPECT_EQ(h.queue.startedSubsets, (std::vector<std::set<QUuid>>{{h.queue.jobs().front().id}}));
    ASSERT_EQ(h.recordedRecents.size(), 1U);
    EXPECT_EQ(h.recordedRecents.front().first.name, "Demo");
    EXPECT_EQ(h.recordedRecents.front().second, 2U);
    EXPECT_FALSE(h.content->hasCommitMessage());
    EXPECT_EQ(h.content->currentState(), AppState::processing);
    EXPECT_EQ(std::count(h.tour.notes.begin(), h.tour.notes.end(), "queuedInsteadOfProcessing"), 0);
}

TEST(ContentOrganizeTests, AnotherSessionOpenedSinceTheLoadGetsNoJob)
{
    ContentHarness h(true);
    loadDemo(h, "/Sessions/Other/Other.ptx");
    editsession::OrganizeCommitModel& commit = *h.content->organizePass()->commit();

    EXPECT_FALSE(commit.canCommit());
    EXPECT_EQ(commit.statusText(), QStringLiteral("The session open in Pro Tools isn't the one loaded here."));
    commit.requestCommit();
    commit.addToQueue();
    EXPECT_FALSE(commit.confirming());
    EXPECT_TRUE(h.queue.jobs().empty());
    EXPECT_EQ(h.content->currentState(), AppState::organize);
}

TEST(ContentOrganizeTests, TheSettingsPageReadsTheRoutesAndACommitMeanwhileWaitsForThem)
{
    ContentHarness h(true);
    sk::AsyncLatch routesRead;
    h.readRoutes = [&]() -> QCoro::Task<void> {
        co_await routesRead.wait();
        // What the destination step's prefill does: each track takes its category's route.
        ProToolsImportSessionViewModel* model = h.content->importModel().importScreenModel();
        ImportSessionStateAccess::of(*model).selectedRoutes[h.engine().tracks().front().id] =
            RouteOutput{"Drum Bus", std::nullopt, std::nullopt};
    };
    loadDemo(h);
    OrganizePass& pass = *h.content->organizePass();

    // WHEN "Next" moves to the settings page and "Add to Queue" comes before the routes are read
    pass.selectPage(ImportScreens::SessionSettings);
    EXPECT_EQ(h.content->importSubScreen(), ImportScreens::SessionSettings);
    EXPECT_TRUE(pass.isReadingRoutes());
    pass.commit()->addToQueue();
    ContentHarness::settle();
    EXPECT_TRUE(h.queue.jobs().empty());

    // THEN the job waits for the routes and carries Kick's
    routesRead.open();
    ContentHarness::settle();
    const ImportJobPayload& payload = onlyPayload(h);
    ASSERT_EQ(payload.data.tracks.size(), 2U);
    ASSERT_TRUE(payload.data.tracks[0].outputRoute.has_value());
    EXPECT_EQ(payload.data.tracks[0].outputRoute->name, "Drum Bus");
    EXPECT_TRUE(payload.data.tracks[0].routeSet);
    EXPECT_FALSE(payload.data.tracks[1].outputRoute.has_value());
    EXPECT_EQ(h.content->currentState(), AppState::dashboard);
}

TEST(ContentOrganizeTests, ACommitWaitsForAReadOfTheRoutesThatWasAlreadyOnItsWay)
{
    // The page's own read of the I/O can be on its way when the pass asks for one: the model then
    // turns the pass's request away at once, and the job must still wait for that read's routes.
    ContentHarness h(true);
    ProToolsImportSessionViewModel* model = nullptr;
    h.readRoutes = [&]() -> QCoro::Task<void> { co_return; };
    loadDemo(h);
    model = h.content->importModel().importScreenModel();
    OrganizePass& pass = *h.content->organizePass();
    ImportSessionStateAccess::of(*model).isDiscoveringRoutes = true;

    pass.selectPage(ImportScreens::SessionSettings);
    pass.commit()->addToQueue();
    ContentHarness::settle();
    EXPECT_TRUE(h.queue.jobs().empty());

    ImportSessionStateAccess::of(*model).selectedRoutes[h.engine().tracks().front().id] =
        RouteOutput{"Drum Bus", std::nullopt, std::nullopt};
    ImportSessionStateAccess::of(*model).isDiscoveringRoutes = false;
    emit model->changed();
    ContentHarness::settle();
    const ImportJobPayload& payload = onlyPayload(h);
    ASSERT_FALSE(payload.data.tracks.empty());
    ASSERT_TRUE(payload.data.tracks[0].outputRoute.has_value());
    EXPECT_EQ(payload.data.tracks[0].outputRoute->name, "Drum Bus");
}

TEST(ContentOrganizeTests, ACommitWaitingForTheRoutesIsMadeOnceWhenTheModelChangesSeveralTimesInOneTurn)
{
    // GIVEN a commit waiting for a read of the routes already on its way
    ContentHarness h(true);
    h.readRoutes = [&]() -> QCoro::Task<void> { co_return; };
    loadDemo(h);
    ProToolsImportSessionViewModel& model = *h.content->importModel().importScreenModel();
    OrganizePass& pass = *h.content->organizePass();
    ImportSessionStateAccess::of(model).isDiscoveringRoutes = true;
    pass.selectPage(ImportScreens::SessionSettings);
    pass.commit()->addToQueue();
    ContentHarness::settle();
    ASSERT_TRUE(h.queue.jobs().empty());

    // WHEN the read ends with the model changing three times before the event loop turns (its
    // routes, its route catalogue, the end of the read), and again afterwards
    ImportSessionStateAccess::of(model).isDiscoveringRoutes = false;
    emit model.changed();
    emit model.changed();
    emit model.changed();
    ContentHarness::settle();
    emit model.changed();
    ContentHarness::settle();

    // THEN the waiting commit queued its job once, and no later change reached it
    EXPECT_EQ(h.queue.jobs().size(), 1U);
}

TEST(ContentOrganizeTests, PageSelectionStopsPlaybackAndAnyOtherIndexShowsTheEditor)
{
    ContentHarness h(true);
    loadDemo(h);
    OrganizePass& pass = *h.content->organizePass();
    for (const auto& [page, shown] : std::vector<std::pair<int, int>>{{1, ImportScreens::SessionSettings},
                                                                      {0, ImportScreens::Editor},
                                                                      {1, ImportScreens::SessionSettings},
                                                                      {7, ImportScreens::Editor}}) {
        h.engine().play();
        pass.selectPage(page);
        EXPECT_FALSE(h.engine().isPlaying()) << page;
        EXPECT_EQ(h.content->importSubScreen(), shown) << page;
    }
}

TEST(ContentOrganizeTests, TheEditorsCategoriesComeFromTheSettingsByColourStyle)
{
    struct Case {
        ColourStyle style;
        std::uint32_t colour;
    };
    for (const Case& c : {Case{ColourStyle::colorPalette, 0xABCDEF}, Case{ColourStyle::monochrome, 0x11225F},
                          Case{ColourStyle::none, 0x2A2A2A}}) {
        ContentHarness h(true);
        ImportCategoryDefault drums;
        drums.name = "Drums";
        drums.colorArgb = 0xFFABCDEF;
        h.importDefaults.categories = {drums};
        h.importDefaults.naming.colourStyle = c.style;
        h.content->navigate(AppState::organize);
        EXPECT_EQ(h.content->organizePass()->editSession()->categories(),
                  (std::vector<ve::TrackCategory>{{"Drums", c.colour}}));
    }
}

TEST(ContentOrganizeTests, EachPassPlacesTheTracksInTheirRoutingFolderOnlyWhileTheSettingsMoveThemThere)
{
    ContentHarness h(true);
    const auto planStart = [&] {
        const QString plan = h.content->organizePass()->commit()->planSummary();
        return plan.left(plan.indexOf('.') + 1);
    };
    loadDemo(h); // the settings' default moves tracks into their category's folder
    EXPECT_EQ(planStart(), QStringLiteral("Into the session open in Pro Tools at Session Start, placed In Routing Folder."));

    // The settings changed since: the next pass follows them from its start.
    h.importDefaults.moveIntoMatchingFolders = false;
    h.content->navigate(AppState::dashboard);
    loadDemo(h);
    EXPECT_EQ(planStart(), QStringLiteral("Into the session open in Pro Tools at Session Start, placed Top of Session."));
    h.content->organizePass()->commit()->addToQueue();
    EXPECT_EQ(onlyPayload(h).data.placeTracks, PlaceTracksType::topOfSession);
}

TEST(ContentOrganizeTests, LeavingFromTheEditorsStatusPanelEmptiesTheDocumentAndGoesHome)
{
    ContentHarness h(true);
    loadDemo(h);
    ASSERT_EQ(h.content->currentState(), AppState::organize);

    h.content->organizePass()->editSession()->leave();

    EXPECT_TRUE(h.engine().tracks().empty());
    EXPECT_EQ(h.content->currentState(), AppState::dashboard);
    EXPECT_TRUE(h.queue.jobs().empty());
}
