#include "exportmodel/tests/ExportModelWorld.h"

#include <Quenda2/automation/routing/ProToolsRouteDiscovery.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace quenda::test {
namespace {

using Model = ProToolsExportSessionViewModel;

// A loaded session to refresh: Pro Tools reports "Song" on every refresh.
struct ExportRefreshWorld : ExportModelWorld {
    void openSong(const std::string& name = "Song")
    {
        openSession(name);
        probe->fallback = SessionReading::open(*repository.session);
    }
    // The calls of one PTSL operation, with their arguments.
    std::vector<std::string> callsOf(std::string_view operation) const
    {
        std::vector<std::string> found;
        for (const std::string& call : ptsl.calls) {
            if (call.starts_with(operation)) {
                found.push_back(call);
            }
        }
        return found;
    }
};

std::vector<std::string> refreshTrackNames(const std::vector<ptk::Track>& tracks)
{
    return ptk::names(tracks);
}

ptk::PTSLMemoryLocation refreshMarker(std::int64_t number, std::string name, std::string start)
{
    ptk::PTSLMemoryLocation location;
    location.number = number;
    location.name = std::move(name);
    location.startTime = std::move(start);
    location.isMarker = true;
    return location;
}

ptk::Track refreshFolder(std::string name, bool open, ptk::TrackType type = ptk::TrackType::basicFolder)
{
    ptk::Track folder = exportTrack(std::move(name), type);
    folder.isOpen = open;
    return folder;
}

std::vector<std::string> refreshLinesStarting(const sk::log::ScopedCapture& capture, std::string_view prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : capture.lines("com.velto.Quenda2", "general")) {
        if (line.starts_with(prefix)) {
            found.push_back(line);
        }
    }
    return found;
}

// --- The track re-read -------------------------------------------------------------------------------

TEST(ExportModelRefresh, TheTrackReReadActsOnlyOnTheLoadedSessionWhileReady)
{
    struct Case {
        std::string what;
        std::function<void(ExportRefreshWorld&)> arrange;
    };
    const std::vector<Case> cases{
        {"never loaded", [](ExportRefreshWorld& w) { w.configure(); }},
        {"Pro Tools switched sessions",
         [](ExportRefreshWorld& w) {
             w.load();
             w.openSession("Other");
         }},
        {"no session open any more",
         [](ExportRefreshWorld& w) {
             w.load();
             w.manager.setCurrentSession(std::nullopt);
         }},
        {"a load under way",
         [](ExportRefreshWorld& w) {
             w.load();
             w.model->setPhase(Model::Phase::loadingSession());
         }},
    };
    for (const Case& c : cases) {
        ExportRefreshWorld world;
        world.openSong();
        c.arrange(world);
        world.ptsl.calls.clear();
        world.run(world.model->rereadTracks());
        EXPECT_TRUE(world.ptsl.calls.empty()) << c.what;
        EXPECT_FALSE(world.model->isRefreshingTracks()) << c.what;
    }
}

TEST(ExportModelRefresh, ReReadTracksPublishesTracksMarkersAndPrunesThePrints)
{
    ExportRefreshWorld world;
    world.openSong();
    world.ptsl.trackListResult = {exportTrack("A"), exportTrack("B"), exportTrack("C")};
    world.ptsl.memoryLocationsResult = {refreshMarker(1, "Verse", "0:01")};
    world.load();

    Print partly;
    partly.name = "Partly";
    partly.tracks = world.model->sessionTracks();
    Print gone;
    gone.name = "Gone";
    gone.tracks = {exportTrack("B")};
    world.model->setSessionPrints({partly, gone});
    world.model->setFavoriteSessionTracks({{QUuid::createUuid(), {"A"}}});

    world.ptsl.trackListResult = {exportTrack("A"), exportTrack("C"), exportTrack("D")};
    world.ptsl.memoryLocationsResult = {refreshMarker(2, "Chorus", "0:02"), refreshMarker(4, "Bridge", "0:04")};
    sk::log::ScopedCapture capture;
    world.run(world.model->rereadTracks());

    EXPECT_EQ(refreshTrackNames(world.model->sessionTracks()), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(world.model->draftTrackOutline().size(), 3U);
    EXPECT_EQ(world.model->markers(), (std::vector<MarkerOption>{{2, "Chorus"}, {4, "Bridge"}}));
    EXPECT_EQ(world.model->markerStartTimes(), (std::map<std::int64_t, std::string>{{2, "0:02"}, {4, "0:04"}}));
    ASSERT_EQ(world.model->sessionPrints().size(), 2U);
    EXPECT_EQ(refreshTrackNames(world.model->sessionPrints()[0].tracks), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(world.model->sessionPrints()[0].id, partly.id);
    EXPECT_EQ(world.model->sessionPrints()[1], gone) << "a print whose every track went keeps them";
    EXPECT_TRUE(world.model->favoriteSessionTracks().empty());
    EXPECT_EQ(refreshLinesStarting(capture, "export refresh: "),
              (std::vector<std::string>{"export refresh: 3 track(s) re-read from Pro Tools"}));
    EXPECT_FALSE(world.model->isRefreshingTracks());
    EXPECT_EQ(world.model->phase(), Model::Phase::ready());
}

TEST(ExportModelRefresh, AnUnreachableProToolsChangesNothingAndSaysWhy)
{
    ExportRefreshWorld world;
    world.openSong();
    world.ptsl.trackListResult = {exportTrack("A")};
    world.load();
    world.ptsl.trackListResult = {exportTrack("B")};
    world.ptsl.fail("connect", ptk::PTSLError::timeout("Pro Tools did not answer"));
    sk::log::ScopedCapture capture;
    world.run(world.model->rereadTracks());

    EXPECT_EQ(refreshTrackNames(world.model->sessionTracks()), (std::vector<std::string>{"A"}));
    const std::vector<std::string> errors = refreshLinesStarting(capture, "export refresh: tracks not re-read \u2014 ");
    ASSERT_EQ(errors.size(), 1U);
    for (const sk::log::Entry& entry : capture.sink().entries()) {
        if (entry.message(false) == errors.front()) {
            EXPECT_EQ(entry.level, sk::log::Level::error);
        }
    }
    EXPECT_FALSE(world.model->isRefreshingTracks());
}

TEST(ExportModelRefresh, AnEmptyTrackListLeavesEverythingAsItWas)
{
    ExportRefreshWorld world;
    world.openSong();
    world.ptsl.trackListResult = {exportTrack("A")};
    world.ptsl.memoryLocationsResult = {refreshMarker(1, "Verse", "0:01")};
    world.load();
    world.ptsl.fail("trackList", ptk::PTSLError::commandFailed("no list"));
    world.ptsl.memoryLocationsResult = {};
    world.run(world.model->rereadTracks());
    EXPECT_EQ(refreshTrackNames(world.model->sessionTracks()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(world.model->markers(), (std::vector<MarkerOption>{{1, "Verse"}}));
    EXPECT_FALSE(world.model->isRefreshingTracks());
}

TEST(ExportModelRefresh, UnreadableMarkersAreKeptWithANoticeUntilARereadWorks)
{
    ExportRefreshWorld world;
    world.openSong();
    world.ptsl.trackListResult = {exportTrack("A")};
    world.ptsl.memoryLocationsResult = {refreshMarker(1, "Verse", "0:01")};
    world.load();
    world.run(world.model->rereadTracks());
    ASSERT_EQ(world.model->markerStartTimes(), (std::map<std::int64_t, std::string>{{1, "0:01"}}));

    world.ptsl.trackListResult = {exportTrack("A"), exportTrack("B")};
    world.ptsl.fail("memoryLocations", ptk::PTSLError::commandFailed("no locations"));
    sk::log::ScopedCapture capture;
    world.run(world.model->rereadTracks());

    EXPECT_EQ(refreshTrackNames(world.model->sessionTracks()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(world.model->markers(), (std::vector<MarkerOption>{{1, "Verse"}}));
    EXPECT_EQ(world.model->markerStartTimes(), (std::map<std::int64_t, std::string>{{1, "0:01"}}));
    EXPECT_EQ(world.model->proToolsReadNotice(),
              std::optional<std::string>("Quenda couldn\u2019t read the markers from Pro Tools, so the markers shown "
                                         "are the ones read before. Refresh to try again."));
    EXPECT_EQ(refreshLinesStarting(capture, "export refresh: markers not re-read").size(), 1U);

    world.ptsl.succeed("memoryLocations");
    world.ptsl.memoryLocationsResult = {};
    world.run(world.model->rereadTracks());
    EXPECT_TRUE(world.model->markers().empty()) << "a session without markers, read, has none";
    EXPECT_FALSE(world.model->proToolsReadNotice().has_value());
}

TEST(ExportModelRefresh, AReReadOverlappedByALoadIsDropped)
{
    ExportRefreshWorld world;
    world.openSong();
    world.ptsl.trackListResult = {exportTrack("Loaded")};
    world.load();

    int reads = 0;
    world.ptsl.onTrackList = [&] {
        ++reads;
        return std::vector<ptk::Track>{exportTrack(reads == 1 ? "Refreshed" : "Reloaded")};
    };
    std::vector<std::vector<std::string>> published;
    QObject::connect(world.model.get(), &Model::sessionTracksChanged,
                     [&] { published.push_back(refreshTrackNames(world.model->sessionTracks())); });
    const auto hold = world.ptsl.hold("memoryLocations");
    QCoro::Task<void> reread = world.model->rereadTracks();
    QCoro::Task<void> reload = world.model->loadSession();
    hold->open();
    world.run(std::move(reread));
    world.run(std::move(reload));

    EXPECT_GE(reads, 2);
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{"Reloaded"}}));
    EXPECT_FALSE(world.model->isRefreshingTracks());
}

// --- The routing re-read -------------------------------------------------------------------------------

TEST(ExportModelRefresh, ClosedFoldersAreOpenedForTheReadAndClosedAgain)
{
    ExportRefreshWorld world;
    world.openSong();
    world.ptsl.trackListResult = {refreshFolder("Drums", false), exportTrack("Kick", ptk::TrackType::audio, "Drums"),
                                  refreshFolder("Vox", true, ptk::TrackType::routingFolder),
                                  refreshFolder("Keys", false, ptk::TrackType::routingFolder)};
    world.routeDiscovery.strips.tracks = {{"Kick", TrackIO{std::nullopt, std::string("Drums")}}};
    world.configure();
    sk::log::ScopedCapture capture;
    world.run(world.model->rereadRouting());

    EXPECT_EQ(world.callsOf("setTrackOpenState"), (std::vector<std::string>{"setTrackOpenState open Drums | Keys",
                                                                            "setTrackOpenState closed Drums | Keys"}));
    const std::vector<std::string> lines = refreshLinesStarting(capture, "Export routing read: ");
    ASSERT_EQ(lines.size(), 1U);
    const std::regex form(
        R"(Export routing read: catalogue \+ folder inputs \d+\.\d{3} s, track outputs \d+\.\d{3} s, )"
        R"(2 closed folder\(s\) opened and closed again)");
    EXPECT_TRUE(std::regex_match(lines.front(), form)) << lines.front();
    EXPECT_FALSE(world.model->routesLoading());
}

TEST(ExportModelRefresh, AFolderTheUserOpenedSinceTheLoadIsNotClosed)
{
    ExportRefreshWorld world;
    world.openSong();
    world.ptsl.trackListResult = {refreshFolder("Drums", false), refreshFolder("Keys", false)};
    world.load();
    ASSERT_FALSE(world.model->sessionTracks().front().isOpen) << "the load saw Drums closed";

    world.ptsl.trackListResult = {refreshFolder("Drums", true), refreshFolder("Keys", false)};
    world.ptsl.calls.clear();
    world.run(world.model->rereadRouting());
    EXPECT_EQ(world.callsOf("setTrackOpenState"),
              (std::vector<std::string>{"setTrackOpenState open Keys", "setTrackOpenState closed Keys"}));
}

TEST(ExportModelRefresh, WithoutClosedFoldersOrReadableFolderStatesNoFolderIsTouched)
{
    struct Case {
        std::string what;
        bool trackListFails;
    };
    for (const Case& c : {Case{"every folder open", false}, Case{"the track list unreadable", true}}) {
        ExportRefreshWorld world;
        world.ptsl.trackListResult = {refreshFolder("Drums", !c.trackListFails), exportTrack("Kick")};
        if (c.trackListFails) {
            world.ptsl.fail("trackList", ptk::PTSLError::commandFailed("no list"));
        }
        world.configure();
        sk::log::ScopedCapture capture;
        world.run(world.model->rereadRouting());
        EXPECT_TRUE(world.callsOf("setTrackOpenState").empty()) << c.what;
        const std::vector<std::string> lines = refreshLinesStarting(capture, "Export routing read: catalogue");
        ASSERT_EQ(lines.size(), 1U) << c.what;
        EXPECT_TRUE(lines.front().ends_with(", 0 closed folder(s) opened and closed again")) << lines.front();
    }
}

TEST(ExportModelRefresh, TheCatalogueIsReadUnderTheGateAndTheFolderInputsAfterIt)
{
    FakeRouteDiscovery discovery;
    discovery.catalogue.routes = {RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")}};
    discovery.inputs.inputs = {{"Vox", "Vox Bus"}};
    const Model::RoutingCatalogue catalogue = quenda::test::runTask(Model::readRoutingCatalogue(discovery));
    EXPECT_EQ(catalogue.routes, discovery.catalogue);
    EXPECT_EQ(catalogue.folderInputs, discovery.inputs);
    EXPECT_EQ(discovery.calls, (std::vector<std::string>{"discoverAllRoutes, gate held", "routingFolderInputs"}));
    EXPECT_FALSE(ProToolsRouteDiscovery::IOSetupGate::shared().isHeld());
}

TEST(ExportModelRefresh, AReadThatFindsNothingKeepsWhatAnEarlierReadFound)
{
    ExportRefreshWorld world;
    world.routeDiscovery.catalogue.routes = {RouteOutput{"Out 1-2", RouteOutputType::output, {}}};
    world.routeDiscovery.inputs.inputs = {{"Vox", "Vox Bus"}};
    world.routeDiscovery.strips.tracks = {{"Kick", TrackIO{std::string("In 1"), std::string("Drums")}},
                                          {"Pad", TrackIO{std::string("In 2"), std::nullopt}}};
    world.configure();
    world.run(world.model->rereadRouting());
    EXPECT_EQ(world.model->folderInputs(), (std::map<std::string, std::string>{{"Vox", "Vox Bus"}}));
    EXPECT_EQ(world.model->trackOutputs(), (std::map<std::string, std::string>{{"Kick", "Drums"}}));
    EXPECT_EQ(world.model->trackIO(), world.routeDiscovery.strips.tracks);

    const auto before = world.routeDiscovery.strips.tracks;
    world.routeDiscovery.catalogue = {};
    world.routeDiscovery.inputs = {};
    world.routeDiscovery.strips = {};
    sk::log::ScopedCapture capture;
    world.run(world.model->rereadRouting());
    EXPECT_EQ(world.model->routes(), (std::vector<RouteOutput>{RouteOutput{"Out 1-2", RouteOutputType::output, {}}}));
    EXPECT_EQ(world.model->folderInputs(), (std::map<std::string, std::string>{{"Vox", "Vox Bus"}}));
    EXPECT_EQ(world.model->trackOutputs(), (std::map<std::string, std::string>{{"Kick", "Drums"}}));
    EXPECT_EQ(world.model->trackIO(), before);
    EXPECT_EQ(refreshLinesStarting(capture, "export I/O refresh: "),
              (std::vector<std::string>{"export I/O refresh: 0 path(s) read, empty \u2014 previous catalogue kept"}));

    world.routeDiscovery.catalogue.routes = {RouteOutput{"Out 3-4", RouteOutputType::output, {}}};
    world.run(world.model->rereadRouting());
    EXPECT_EQ(world.model->routes(), world.routeDiscovery.catalogue.routes);
    EXPECT_EQ(refreshLinesStarting(capture, "export I/O refresh: ").back(),
              "export I/O refresh: 1 path(s) read, adopted");
}

TEST(ExportModelRefresh, TheFirstReadOfAnEmptyCataloguePublishesItWithoutTheRefreshLine)
{
    ExportRefreshWorld world;
    world.configure();
    int changes = 0;
    QObject::connect(world.model.get(), &Model::routesChanged, [&] { ++changes; });
    sk::log::ScopedCapture capture;
    world.run(world.model->rereadRouting());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(world.model->routes().empty());
    EXPECT_TRUE(refreshLinesStarting(capture, "export I/O refresh: ").empty());
}

TEST(ExportModelRefresh, EnsuringRoutesTwiceWhileTheFirstReadRunsReadsOnce)
{
    ExportRefreshWorld world;
    world.routeDiscovery.catalogue.routes = {RouteOutput{"Out 1-2", RouteOutputType::output, {}}};
    world.configure();
    const auto hold = world.ptsl.hold("connect");
    QCoro::Task<void> first = world.model->ensureRoutesRead();
    EXPECT_TRUE(world.model->routesLoading());
    world.run(world.model->ensureRoutesRead());
    hold->open();
    world.run(std::move(first));
    EXPECT_EQ(std::count(world.routeDiscovery.calls.begin(), world.routeDiscovery.calls.end(),
                         "discoverAllRoutes, gate held"),
              1);
    EXPECT_FALSE(world.model->routesLoading());

    // Known routes: nothing is read.
    world.routeDiscovery.calls.clear();
    world.run(world.model->ensureRoutesRead());
    EXPECT_TRUE(world.routeDiscovery.calls.empty());
}

TEST(ExportModelRefresh, FoldersStayAsTheyAreWhenProToolsRefusesTheRegistration)
{
    ExportRefreshWorld world;
    world.configure();
    world.ptsl.fail("connect", ptk::PTSLError::timeout("Pro Tools did not answer"));
    sk::log::ScopedCapture capture;
    world.run(world.model->setFoldersOpen({"Drums", "Keys"}, true));
    EXPECT_TRUE(world.callsOf("setTrackOpenState").empty());
    const std::vector<std::string> lines = refreshLinesStarting(capture, "Export: couldn't open 2 folder(s) \u2014 ");
    EXPECT_EQ(lines.size(), 1U);

    // Nothing to open: not even a registration.
    world.ptsl.calls.clear();
    world.run(world.model->setFoldersOpen({}, false));
    EXPECT_TRUE(world.ptsl.calls.empty());
}

// Discovery that fails outright, which the real one never does: the read must still end.
class ThrowingRefreshDiscovery final : public DAWRouteDiscovery {
public:
    QCoro::Task<std::vector<RouteOutput>> outputPopUpValues() override { co_return {}; }
    QCoro::Task<RoutingFolderInputs> routingFolderInputs() override { co_return {}; }
    QCoro::Task<TrackIOReading> trackIO() override
    {
        throw std::runtime_error("Edit window gone");
        co_return {};
    }
    QCoro::Task<DiscoveredRoutes> discoverAllRoutes(std::stop_token) override
    {
        throw std::runtime_error("I/O Setup gone");
        co_return {};
    }
    QCoro::Task<DiscoveredRoutes> discoverBuses(std::stop_token) override { co_return {}; }
};

TEST(ExportModelRefresh, ADiscoveryThatThrowsEndsTheReadWithTheGateFreeAndTheRoutesKept)
{
    ExportRefreshWorld world;
    ThrowingRefreshDiscovery throwing;
    Model::Dependencies deps = world.dependencies();
    deps.routeDiscovery = &throwing;
    world.model->configure(deps);
    world.model->setRoutes({RouteOutput{"Out 1-2", RouteOutputType::output, {}}});
    world.model->setTrackIO({{"Kick", TrackIO{std::nullopt, std::string("Drums")}}});
    world.run(world.model->rereadRouting());
    EXPECT_FALSE(world.model->routesLoading());
    EXPECT_FALSE(ProToolsRouteDiscovery::IOSetupGate::shared().isHeld());
    EXPECT_EQ(world.model->routes().size(), 1U);
    EXPECT_EQ(world.model->trackIO().size(), 1U);
}

TEST(ExportModelRefresh, TrackOutputsAreTheTracksThatHaveAnOutput)
{
    const std::map<std::string, TrackIO> io{{"Kick", TrackIO{std::string("In 1"), std::string("Drums")}},
                                            {"Pad", TrackIO{std::string("In 2"), std::nullopt}},
                                            {"Vox", TrackIO{std::nullopt, std::string("")}}};
    EXPECT_EQ(Model::trackOutputsOf(io), (std::map<std::string, std::string>{{"Kick", "Drums"}, {"Vox", ""}}));
    EXPECT_TRUE(Model::trackOutputsOf({}).empty());
}

TEST(ExportModelRefresh, TheRoutingReadResolvesTheMixSourceAgainstTheNewCatalogue)
{
    ExportRefreshWorld world;
    world.routeDiscovery.catalogue.routes = {RouteOutput{"Mix Bus", RouteOutputType::bus, std::string("Out 1-2")}};
    world.configure();
    world.run(world.model->rereadRouting());
    ASSERT_TRUE(world.model->settings().mixSource.has_value());
    EXPECT_EQ(world.model->settings().mixSource->name, "Mix Bus");
}

} // namespace
} // namespace quenda::test
