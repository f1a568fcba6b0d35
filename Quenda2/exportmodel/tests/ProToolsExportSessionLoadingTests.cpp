/*
 * Checks what the export model publishes when it loads a Pro Tools session, and the static helpers
 * that derive prints, markers and formats from what was read. A load test scripts the fakes of an
 * ExportLoadWorld (track list, memory locations, route catalogue, settings, library), runs
 * loadSession and then reads the model's state, its signals or the captured log. The fakes must be
 * scripted before the load runs, and signal handlers connected before it, or the first change goes
 * unseen. A second loadSession on the same model shows what survives a reload and what is read
 * anew. The later tests call the model's helpers directly, and the last one swaps in a session
 * manager with its own repository.
 */
#include "exportmodel/tests/ExportModelWorld.h"
#include "recognition/tests/TrackNamingTestSupport.h"

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace quenda::test {
namespace {

using Model = ProToolsExportSessionViewModel;

// A session Pro Tools reports on every refresh, and a route catalogue to read.
struct ExportLoadWorld : ExportModelWorld {
    // The probe's fallback reading is built from repository.session, so openSession has to run
    // first. Calling this again with another name, as the test with "Other" does, stands for Pro
    // Tools switching sessions between two loads.
    void openSong(const std::string& name = "Song")
    {
        openSession(name);
        probe->fallback = SessionReading::open(*repository.session);
    }
    // Replaces the whole route list with one output but leaves catalogue.missing as it was, so a
    // test that has set missing must clear it itself.
    void withCatalogue() { routeDiscovery.catalogue.routes = {RouteOutput{"Out 1-2", RouteOutputType::output, {}}}; }
};

std::vector<std::string> loadTrackNames(const std::vector<ptk::Track>& tracks)
{
    return ptk::names(tracks);
}

std::vector<std::string> loadPrintNames(const std::vector<Print>& prints)
{
    std::vector<std::string> names;
    for (const Print& print : prints) {
        names.push_back(print.name);
    }
    return names;
}

// Passing false for marker makes a memory location that is not a marker, which the model must
// leave out of its marker list and its start times.
ptk::PTSLMemoryLocation loadLocation(std::int64_t number, std::string name, std::string start, bool marker)
{
    ptk::PTSLMemoryLocation location;
    location.number = number;
    location.name = std::move(name);
    location.startTime = std::move(start);
    location.isMarker = marker;
    return location;
}

// Returns whole lines in the order they were captured, matched by prefix only, so a test can count
// them as well as read them. It looks in the "general" category alone and gives text without
// levels; a test that needs the level goes through capture.sink() instead.
std::vector<std::string> loadLinesStarting(const sk::log::ScopedCapture& capture, std::string_view prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : capture.lines("com.velto.Quenda2", "general")) {
        if (line.starts_with(prefix)) {
            found.push_back(line);
        }
    }
    return found;
}

ExportCategory loadCategory(std::string id, std::string name, std::vector<std::string> folders = {})
{
    return ExportCategory{.id = std::move(id), .categoryName = std::move(name), .folders = std::move(folders)};
}

// --- The load ------------------------------------------------------------------------------------

TEST(ExportModelLoad, ALoadWithoutConfigurationFailsAndTakesNoGeneration)
{
    // The model is used without configure(). The load must end in a failed phase with a message
    // for the user, and the generation must stay at 0, so an attempt that could not start does not
    // count as a load.
    Model model;
    quenda::test::runTask(model.loadSession());
    EXPECT_EQ(model.phase(), Model::Phase::failed("Export isn\u2019t configured."));
    EXPECT_EQ(model.loadGeneration(), 0);
}

TEST(ExportModelLoad, PublishesTheExportableTracksAndTheMarkersAndEndsReady)
{
    ExportLoadWorld world;
    world.openSong();
    world.withCatalogue();
    ptk::Track inactiveFolder = exportTrack("Old FX", ptk::TrackType::basicFolder);
    inactiveFolder.isInactive = true;
    ptk::Track inactive = exportTrack("Muted Idea");
    inactive.isInactive = true;
    // Of these five tracks only Kick and Vox may be published. "Muted Idea" is inactive itself and
    // "Old FX" is an inactive folder. "Verb" is not marked inactive, but it sits in "Old FX" and
    // so drops out with its folder.
    world.ptsl.trackListResult = {exportTrack("Kick"), inactive, inactiveFolder,
                                  exportTrack("Verb", ptk::TrackType::aux, "Old FX"), exportTrack("Vox")};
    world.ptsl.memoryLocationsResult = {loadLocation(3, "Chorus", "0:30", true), loadLocation(1, "Loop", "0:00", false),
                                        loadLocation(2, "Verse", "0:10", true)};

    std::vector<Model::Phase> phases;
    // Connected before the load so that both changes are recorded. The handler reads the phase at
    // the moment of the signal, so the list also proves that the model had already stored the new
    // phase when it emitted.
    QObject::connect(world.model.get(), &Model::phaseChanged, [&] { phases.push_back(world.model->phase()); });
    world.load();

    EXPECT_EQ(phases, (std::vector<Model::Phase>{Model::Phase::loadingSession(), Model::Phase::ready()}));
    EXPECT_EQ(world.model->loadGeneration(), 1);
    // The load registers, and so does the routing read for the folders' present state.
    ASSERT_FALSE(world.ptsl.registrations.empty());
    for (const std::string& registration : world.ptsl.registrations) {
        EXPECT_EQ(registration, "Velto! / Quenda");
    }
    EXPECT_EQ(loadTrackNames(world.model->sessionTracks()), (std::vector<std::string>{"Kick", "Vox"}));
    EXPECT_EQ(world.model->draftTrackOutline().size(), 2U);
    // Markers keep the order in which the locations were read, 3 before 2, while the start times
    // sit in a map and so come out sorted by number. Location 1, "Loop", is not a marker and
    // appears in neither.
    EXPECT_EQ(world.model->markers(), (std::vector<MarkerOption>{{3, "Chorus"}, {2, "Verse"}}));
    EXPECT_EQ(world.model->markerStartTimes(), (std::map<std::int64_t, std::string>{{2, "0:10"}, {3, "0:30"}}));
    ASSERT_TRUE(world.model->loadedSession().has_value());
    EXPECT_EQ(world.model->loadedSession()->name, "Song");
    EXPECT_FALSE(world.model->proToolsReadNotice().has_value());
    EXPECT_EQ(world.model->routes(), world.routeDiscovery.catalogue.routes);
    // The text is compared whole, so a discovery that was logged without "gate held" would not be
    // found and the test would fail.
    EXPECT_NE(
        std::find(world.routeDiscovery.calls.begin(), world.routeDiscovery.calls.end(), "discoverAllRoutes, gate held"),
        world.routeDiscovery.calls.end());
}

// The classifier's answer replaces whatever category came with the track. "Kick Out" arrives as
// "drums" and is still "drums", but "Take 7" matches no rule and loses its "stale". Instruments
// filed under OTHERS, INFO or MACHINES give the empty category too, although a rule matches them.
TEST(ExportModelLoad, TracksTakeTheClassifiersNamingCategoryAndKeepTheirIDs)
{
    ExportLoadWorld world;
    world.openSong();
    TrackNamingService classifying(classifierOf(R"({"version":1,"instruments":[
        {"category":"DRUMS","instrument":"Kick","keep":"kick"},
        {"category":"OTHERS","instrument":"Click","keep":"click"},
        {"category":"INFO","instrument":"Notes","keep":"notes"},
        {"category":"MACHINES","instrument":"Robot","keep":"robot"}
      ],"generalInfo":[]})"));
    struct Case {
        std::string name;
        std::string readCategory;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Kick In", "", "drums"}, {"Kick Out", "drums", "drums"}, {"Click", "", ""}, {"Notes", "", ""},
        {"Robot", "", ""},        {"Take 7", "stale", ""},
    };
    for (const Case& c : cases) {
        ptk::Track track = exportTrack(c.name);
        track.category = c.readCategory;
        world.ptsl.trackListResult.push_back(track);
    }
    // Configures by hand so that the model gets this classifier; naming has to be set in deps
    // before configure() receives it.
    Model::Dependencies deps = world.dependencies();
    deps.naming = &classifying;
    world.model->configure(deps);
    world.run(world.model->loadSession());

    ASSERT_EQ(world.model->sessionTracks().size(), cases.size());
    // Tracks, cases and the scripted list are compared by index, so this also relies on the load
    // keeping the order of the track list. The size check above must stay an ASSERT, or a shorter
    // result would be read past its end.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(world.model->sessionTracks()[i].category, cases[i].expected) << cases[i].name;
        EXPECT_EQ(world.model->sessionTracks()[i].id, world.ptsl.trackListResult[i].id) << cases[i].name;
    }
}

TEST(ExportModelLoad, WithoutAClassifierEveryTrackHasTheEmptyCategory)
{
    ExportLoadWorld world;
    world.openSong();
    ptk::Track track = exportTrack("Kick");
    // A category is set on the track as read so that the test can tell "cleared" from "never set":
    // without a classifier it must not pass through.
    track.category = "drums";
    world.ptsl.trackListResult = {track};
    world.load();
    ASSERT_EQ(world.model->sessionTracks().size(), 1U);
    EXPECT_EQ(world.model->sessionTracks().front().category, "");
}

// A failed connection does not fail the load. The phase still ends at ready, and the user learns
// of the problem through proToolsReadNotice. Tracks and markers are scripted here, so their
// absence from the model comes from the failed connection and not from an empty session.
TEST(ExportModelLoad, AFailedRegistrationEndsReadyEmptyWithANoticeAndALoggedError)
{
    ExportLoadWorld world;
    world.openSong();
    world.withCatalogue();
    world.ptsl.trackListResult = {exportTrack("Kick")};
    world.ptsl.memoryLocationsResult = {loadLocation(1, "Verse", "0:00", true)};
    world.ptsl.fail("connect", ptk::PTSLError::timeout("Pro Tools did not answer"));
    sk::log::ScopedCapture capture;

    world.load();

    EXPECT_EQ(world.model->phase(), Model::Phase::ready());
    EXPECT_TRUE(world.model->sessionTracks().empty());
    EXPECT_TRUE(world.model->markers().empty());
    EXPECT_EQ(world.model->proToolsReadNotice(),
              std::optional<std::string>("Quenda couldn\u2019t read this session from Pro Tools, so no tracks or "
                                         "markers are shown. Check that Pro Tools is running, then refresh."));
    const std::vector<std::string> errors = loadLinesStarting(capture, "Export load: Pro Tools could not be read");
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors.front().find("Pro Tools did not answer"), std::string::npos) << errors.front();
    EXPECT_EQ(world.model->routes(), world.routeDiscovery.catalogue.routes) << "the routes step still runs";

    // Pro Tools answers again: the next load reads the session and the notice goes.
    world.ptsl.succeed("connect");
    // The same model loads again without a new configure(), which shows that neither the failure
    // nor its notice sticks to the model.
    world.run(world.model->loadSession());
    EXPECT_EQ(loadTrackNames(world.model->sessionTracks()), (std::vector<std::string>{"Kick"}));
    EXPECT_EQ(world.model->markers().size(), 1U);
    EXPECT_FALSE(world.model->proToolsReadNotice().has_value());
}

// Here the connection works and only the two list commands fail. That counts as an empty session,
// without the notice that a failed connection gives in the test above.
TEST(ExportModelLoad, UnreadableTracksAndMarkersCountAsEmptyWithoutNotice)
{
    ExportLoadWorld world;
    world.openSong();
    world.ptsl.fail("trackList", ptk::PTSLError::commandFailed("no list"));
    world.ptsl.fail("memoryLocations", ptk::PTSLError::commandFailed("no markers"));
    world.load();
    EXPECT_EQ(world.model->phase(), Model::Phase::ready());
    EXPECT_TRUE(world.model->sessionTracks().empty());
    EXPECT_TRUE(world.model->markers().empty());
    EXPECT_FALSE(world.model->proToolsReadNotice().has_value());
}

// When a second load starts before the first has ended, the older one must publish nothing. Both
// take a generation, so the count ends at 2, yet the tracks are published once and ready is
// announced once.
TEST(ExportModelLoad, OfTwoOverlappingLoadsOnlyTheSecondPublishes)
{
    ExportLoadWorld world;
    world.openSong();
    int reads = 0;
    // The first read answers "First" and any later one "Second", so the published name tells which
    // load's data reached the model.
    world.ptsl.onTrackList = [&] {
        ++reads;
        return std::vector<ptk::Track>{exportTrack(reads == 1 ? "First" : "Second")};
    };
    // Keeps the memory locations from answering, so that neither load can get past its markers
    // until both have been started. It must be opened before the tasks are run to their end, since
    // they wait on it.
    const auto hold = world.ptsl.hold("memoryLocations");
    world.configure();

    std::vector<std::vector<std::string>> published;
    QObject::connect(world.model.get(), &Model::sessionTracksChanged,
                     [&] { published.push_back(loadTrackNames(world.model->sessionTracks())); });
    int readies = 0;
    QObject::connect(world.model.get(), &Model::phaseChanged,
                     [&] { readies += world.model->phase() == Model::Phase::ready() ? 1 : 0; });

    QCoro::Task<void> first = world.model->loadSession();
    QCoro::Task<void> second = world.model->loadSession();
    hold->open();
    world.run(std::move(second));
    // The first load is run to its end as well, so that tracks it published late would show up as
    // a further entry in published.
    world.run(std::move(first));

    // A lower bound, because the test only needs both loads to have asked for the tracks; further
    // reads of the list do no harm.
    EXPECT_GE(reads, 2);
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{"Second"}}));
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(world.model->phase(), Model::Phase::ready());
    EXPECT_EQ(world.model->loadGeneration(), 2);
}

TEST(ExportModelLoad, KnownRoutesAreNotReadAgainOnReload)
{
    ExportLoadWorld world;
    world.openSong();
    world.withCatalogue();
    world.load();
    ASSERT_FALSE(world.model->routes().empty());
    // Forgets the calls of the first load, so that what is checked below belongs to the reload
    // alone. The ASSERT before it matters: with no routes known, a reload would have a reason to
    // read them again.
    world.routeDiscovery.calls.clear();
    world.run(world.model->loadSession());
    EXPECT_TRUE(world.routeDiscovery.calls.empty());
}

// The counterpart of the test above: known routes are kept for a reload of the same session but
// must not carry over to another one.
TEST(ExportModelLoad, ALoadOfAnotherSessionReadsItsOwnRouting)
{
    // GIVEN routing read from "Song", whose I/O Setup has a bus "Stems"
    ExportLoadWorld world;
    world.openSong();
    world.routeDiscovery.catalogue.routes = {RouteOutput{"Out 1-2", RouteOutputType::output, {}},
                                             RouteOutput{"Stems", RouteOutputType::bus, {}}};
    world.load();
    ASSERT_EQ(world.model->routes().size(), 2U);

    // WHEN Pro Tools switches to "Other", which has no such bus, and the export screen loads again
    world.openSong("Other");
    // Swaps the two routes for "Out 1-2" alone, so a "Stems" left over from "Song" would show in
    // the comparison below.
    world.withCatalogue();
    world.routeDiscovery.calls.clear();
    world.run(world.model->loadSession());

    // THEN the routing is read again, and "Other" is judged by its own routes
    EXPECT_FALSE(world.routeDiscovery.calls.empty());
    EXPECT_EQ(world.model->routes(), (std::vector<RouteOutput>{RouteOutput{"Out 1-2", RouteOutputType::output, {}}}));
}

// An empty route list must not pass for a checked one. The note from catalogue.missing ends up in
// brackets in the notice, here "(the Bus tab)", and the warning has to be the first line of the
// summary.
TEST(ExportModelLoad, ARoutingReadThatFoundNothingSaysWhatItCouldNotReadAndThatNothingWasChecked)
{
    // GIVEN an I/O Setup that gives no routes, with a note of what it could not read
    ExportLoadWorld world;
    world.openSong();
    world.routeDiscovery.catalogue.missing = {"the Bus tab"};

    // WHEN the export screen loads
    world.load();

    // THEN the note is kept in a notice, and the summary before the commit warns that the mix
    // sources were not checked
    ASSERT_TRUE(world.model->routingReadNotice().has_value());
    EXPECT_EQ(*world.model->routingReadNotice(),
              "Quenda couldn\u2019t read this session\u2019s routing from Pro Tools\u2019 I/O Setup (the Bus tab), so "
              "mix sources and routing sources aren\u2019t checked before printing.");
    const std::vector<std::string> summary = world.model->printIssuesSummary();
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary.front(), "The session\u2019s routing couldn\u2019t be read, so no print\u2019s mix source was "
                               "checked: a print may fail or be skipped.");

    // AND a read that finds the routes takes the notice away
    world.withCatalogue();
    // withCatalogue() sets only the routes, so the note is cleared separately. rereadRouting()
    // then takes the notice away without a full load.
    world.routeDiscovery.catalogue.missing.clear();
    world.run(world.model->rereadRouting());
    EXPECT_FALSE(world.model->routingReadNotice().has_value());
}

TEST(ExportModelLoad, LogsTheTimingsOfItsThreeStages)
{
    ExportLoadWorld world;
    world.openSong();
    sk::log::ScopedCapture capture;
    world.load();
    const std::vector<std::string> lines = loadLinesStarting(capture, "Export load timing:");
    ASSERT_EQ(lines.size(), 1U);
    // regex_match needs the whole line to fit, so any text added before or after the three timings
    // fails the test. The plus sign is escaped because it is literal, and each time must have
    // exactly three decimals.
    const std::regex form(R"(Export load timing: session refresh \d+\.\d{3} s, PTSL tracks \+ markers \d+\.\d{3} s, )"
                          R"(routes \d+\.\d{3} s)");
    EXPECT_TRUE(std::regex_match(lines.front(), form)) << lines.front();
}

// The model keeps a copy of the formats as they were seeded and compares it with the current ones
// at the next load. If they are equal, the formats take the session's rate and depth; if not, the
// user has edited them and they stay. Either way the copy is used up by that load, so
// formatsAsSeeded is empty afterwards.
TEST(ExportModelLoad, TheSeededFormatsFollowTheSessionOnlyWhileUnchanged)
{
    ExportLoadWorld world;
    world.openSong(); // 48000 Hz, 24 bit
    world.configure();
    Model::SettingsDraft seeded = world.model->settings();
    world.model->setFormatsAsSeeded(seeded.formats);
    world.run(world.model->loadSession());
    EXPECT_FALSE(world.model->formatsAsSeeded().has_value());
    EXPECT_EQ(world.model->settings().formats.front().sampleRate, 48000);

    // Formats the user changed since they were seeded stay as they are.
    Model::SettingsDraft edited = world.model->settings();
    // The copy is stored before the edit. At the load it holds 48000 while the settings hold
    // 96000, so the two differ and 96000 is kept although the session runs at 48000.
    world.model->setFormatsAsSeeded(edited.formats);
    edited.formats.front().sampleRate = 96000;
    world.model->setSettings(edited);
    world.run(world.model->loadSession());
    EXPECT_FALSE(world.model->formatsAsSeeded().has_value());
    EXPECT_EQ(world.model->settings().formats.front().sampleRate, 96000);
}

// --- The prints derived at load ---------------------------------------------------------------

TEST(ExportModelLoad, AfterASettingsResetTheShippedMixesComeBack)
{
    ExportLoadWorld world;
    world.openSong();
    Print oldTVMix;
    oldTVMix.name = "tv mix";
    Print mine;
    mine.name = "Mine";
    world.library.assignFavorites({oldTVMix, mine});
    world.library.assignDismissedCategoryIDs({"template-mix:TV Mix", "template-mix:Full Mix"});
    world.library.persist();
    world.settings.restoreShippedFavorites = true;

    world.load();

    EXPECT_FALSE(world.settings.restoreShippedFavorites) << "the request is taken by the load";
    EXPECT_EQ(loadPrintNames(world.library.favorites()), (std::vector<std::string>{"Mine"}));
    EXPECT_TRUE(world.library.dismissedCategoryIDs().empty());
    EXPECT_EQ(loadPrintNames(world.model->categoryPrints()), (std::vector<std::string>{"Full Mix"}));
}

TEST(ExportModelLoad, ADerivedCategoryPrintKeepsTheIDOfThePreviousLoad)
{
    ExportLoadWorld world;
    world.openSong();
    world.settings.categories = {loadCategory("acc", "ACCAPPELLA")};
    world.load();
    ASSERT_EQ(loadPrintNames(world.model->categoryPrints()), (std::vector<std::string>{"Accappella", "Full Mix"}));
    // Copied by value, because the reload replaces the category prints. The selection is held by
    // ID, so a derived print that got a new ID on each load would silently fall out of it.
    const QUuid accappella = world.model->categoryPrints().front().id;
    world.model->setSelectedPrintIDs({accappella});

    world.run(world.model->loadSession());
    ASSERT_EQ(world.model->categoryPrints().size(), 2U);
    EXPECT_EQ(world.model->categoryPrints().front().id, accappella);
    EXPECT_EQ(world.model->selectedPrintIDs(), (std::set<QUuid>{accappella}));
}

// A dismissal survives if its ID belongs to a category in the settings, as "kept" does, or if it
// names a shipped mix with the "template-mix:" prefix. "gone" and "also gone" are neither and are
// removed.
TEST(ExportModelLoad, DismissalsOfDeletedCategoriesAreForgottenButTheShippedMixesStay)
{
    ExportLoadWorld world;
    world.openSong();
    world.settings.categories = {loadCategory("kept", "Drums")};
    world.library.assignDismissedCategoryIDs({"gone", "kept", "template-mix:Accappella", "also gone"});
    world.library.persist();
    world.load();
    EXPECT_EQ(world.library.dismissedCategoryIDs(), (std::set<std::string>{"kept", "template-mix:Accappella"}));
}

TEST(ExportModelLoad, AnotherTemplateMintsNoAutomaticFavouritesAndSaysSoAtDebugLevel)
{
    ExportLoadWorld world;
    world.openSong();
    world.settings.defaults.templateName = "My Template";
    sk::log::ScopedCapture capture;
    world.load();
    EXPECT_TRUE(world.model->categoryPrints().empty());
    std::vector<sk::log::Entry> notes;
    // Reads the entries themselves rather than using loadLinesStarting, because the level is
    // checked below and that helper returns only text.
    for (const sk::log::Entry& entry : capture.sink().entries()) {
        if (entry.message(false).starts_with("Export match \u2014 ")) {
            notes.push_back(entry);
        }
    }
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes.front().message(false),
              "Export match \u2014 no automatic favourites: the loaded template is not Velto_Template");
    EXPECT_EQ(notes.front().level, sk::log::Level::debug);
    // With another template no category is even looked for, so there are no lines about missing
    // ones. The summary line is still written, with zero prints and an empty list.
    EXPECT_TRUE(loadLinesStarting(capture, "Export categories \u2014 ").empty());
    EXPECT_EQ(loadLinesStarting(capture, "Automatic favourites: "),
              (std::vector<std::string>{"Automatic favourites: 0 minted over 0 tracks []"}));
}

// The one category yields "Accappella", and "Full Mix" needs none, which makes 2 minted prints.
// "Instrumental" and "TV Mix" find no category and get one "no print" line each. The minted prints
// are logged in order, so the last line is the one for "Full Mix".
TEST(ExportModelLoad, LogsTheMintedPrintsTheirSourcesAndTheCategoriesThatGaveNone)
{
    ExportLoadWorld world;
    world.openSong();
    world.ptsl.trackListResult = {exportTrack("Kick"), exportTrack("Vox")};
    world.settings.categories = {loadCategory("acc", "ACCAPPELLA")};
    sk::log::ScopedCapture capture;
    world.load();

    const std::vector<std::string> summary = loadLinesStarting(capture, "Automatic favourites: ");
    ASSERT_EQ(summary.size(), 1U);
    EXPECT_TRUE(summary.front().starts_with("Automatic favourites: 2 minted over 2 tracks [Accappella="))
        << summary.front();
    EXPECT_NE(summary.front().find("Full Mix=0\u2192inherit"), std::string::npos) << summary.front();
    const std::vector<std::string> missing = loadLinesStarting(capture, "Export categories \u2014 ");
    EXPECT_EQ(missing.size(), 2U) << "Instrumental and TV Mix found no category";
    for (const std::string& line : missing) {
        EXPECT_NE(line.find("no print"), std::string::npos) << line;
    }
    const std::vector<std::string> perPrint = loadLinesStarting(capture, "Export category print ");
    ASSERT_EQ(perPrint.size(), 2U);
    EXPECT_EQ(perPrint.back(), "Export category print 'Full Mix': required=<none> effective=<Pro Tools default>");
}

// Re-anchoring against an empty category list would find no match for any folder and lose the
// favourites, so a load without categories leaves them alone. Once "Drums" lists the folder
// "DRUMS", the same favourite gives up both its tracks, takes the category and keeps its ID.
TEST(ExportModelLoad, FavouritesAreReanchoredOnlyWhenTheSettingsHoldCategories)
{
    ExportLoadWorld world;
    world.openSong();
    Print folderFavourite;
    folderFavourite.name = "Drums Stem";
    folderFavourite.favorite = true;
    folderFavourite.tracks = {exportTrack("DRUMS", ptk::TrackType::routingFolder), exportTrack("Kick")};
    world.library.assignFavorites({folderFavourite});
    world.library.persist();

    world.load();
    ASSERT_EQ(world.library.favorites().size(), 1U);
    EXPECT_EQ(world.library.favorites().front().tracks.size(), 2U) << "no categories: favourites keep their tracks";

    world.settings.categories = {loadCategory("drums", "Drums", {"DRUMS"})};
    world.run(world.model->loadSession());
    ASSERT_EQ(world.library.favorites().size(), 1U);
    const Print& anchored = world.library.favorites().front();
    EXPECT_TRUE(anchored.tracks.empty());
    ASSERT_EQ(anchored.categories.size(), 1U);
    EXPECT_EQ(anchored.categories.front().id, "drums");
    EXPECT_EQ(anchored.id, folderFavourite.id);
}

// --- Re-anchoring -------------------------------------------------------------------------------

TEST(ExportModelLoad, ReanchoringTurnsFolderFavouritesIntoCategoriesAndDropsTheRest)
{
    const std::vector<ExportCategory> categories = {loadCategory("drums", "Drums", {"DRUMS"}),
                                                    loadCategory("bass", "Bass", {"BASS"})};
    const RouteOutput bus{"FX Bus", RouteOutputType::bus, {}};
    auto favourite = [](std::string name, std::vector<ptk::Track> tracks, std::vector<ExportCategory> cats = {}) {
        Print print;
        print.name = std::move(name);
        print.tracks = std::move(tracks);
        print.categories = std::move(cats);
        return print;
    };
    struct Case {
        std::string what;
        Print print;
        bool kept;
        std::vector<std::string> categoryIDs;
    };
    // Folder names match in any case and only folders count, so "Rhythm" gets bass from "BASS",
    // nothing from "Kick", drums from "drums" and bass again from "Bass". The result is drums,
    // bass: each once, in the order of the settings. A shipped mix name drops the print even
    // though its "DRUMS" folder would match. A print with neither tracks nor categories stands for
    // the whole mix and is kept.
    std::vector<Case> cases{
        {"a shipped mix of tracks, in any case",
         favourite("tV mIX", {exportTrack("DRUMS", ptk::TrackType::basicFolder)}),
         false,
         {}},
        {"plain audio tracks only", favourite("Stems", {exportTrack("Kick"), exportTrack("Snare")}), false, {}},
        {"a folder that names no category",
         favourite("Odd", {exportTrack("Other", ptk::TrackType::basicFolder)}),
         false,
         {}},
        {"folders in track order, categories in settings order, each once",
         favourite("Rhythm", {exportTrack("BASS", ptk::TrackType::routingFolder), exportTrack("Kick"),
                              exportTrack("drums", ptk::TrackType::basicFolder),
                              exportTrack("Bass", ptk::TrackType::basicFolder)}),
         true,
         {"drums", "bass"}},
        {"categories with a stale track list",
         favourite("Cat", {exportTrack("Kick")}, {categories[1]}),
         true,
         {"bass"}},
        {"the whole mix", favourite("Everything", {}), true, {}},
    };
    // Indexes 4 and 5 are "Cat" and "Everything", both of which are kept, so the loop below can
    // see that their inherited source is removed. A case inserted before them shifts these
    // indexes.
    cases[4].print.inheritedSource = bus;
    cases[5].print.inheritedSource = bus;

    std::vector<Print> favourites;
    for (const Case& c : cases) {
        favourites.push_back(c.print);
    }
    const std::vector<Print> anchored = Model::reanchorFavorites(favourites, categories);
    std::vector<std::string> expectedNames;
    for (const Case& c : cases) {
        if (c.kept) {
            expectedNames.push_back(c.print.name);
        }
    }
    EXPECT_EQ(loadPrintNames(anchored), expectedNames);
    for (const Case& c : cases) {
        // Looks the print up by name, so the names of the cases have to differ. Dropped cases are
        // skipped here; the comparison of names above has already checked that they are gone.
        const auto found = std::find_if(anchored.begin(), anchored.end(),
                                        [&](const Print& print) { return print.name == c.print.name; });
        if (found == anchored.end()) {
            continue;
        }
        std::vector<std::string> ids;
        for (const ExportCategory& category : found->categories) {
            ids.push_back(category.id);
        }
        EXPECT_EQ(ids, c.categoryIDs) << c.what;
        EXPECT_TRUE(found->tracks.empty()) << c.what;
        EXPECT_FALSE(found->inheritedSource.has_value()) << c.what;
        EXPECT_EQ(found->id, c.print.id) << c.what;
    }

    // An anchored favourite without leftovers comes back as it was.
    Print clean = favourite("Clean", {}, {categories[0]});
    EXPECT_EQ(Model::reanchorFavorite(clean, {}, categories), std::optional<Print>(clean));
}

TEST(ExportModelLoad, ADerivedPrintTakesTheIDOfTheFirstCategoryPrintOfItsIdentity)
{
    Model model;
    Print named;
    named.name = "Accappella";
    Print sameName = named;
    // A copied Print carries the ID of its source, so this one needs its own; otherwise the test
    // could not tell which of the two prints named "Accappella" was chosen.
    sameName.id = QUuid::createUuid();
    Print unnamed;
    model.setCategoryPrints({named, sameName, unnamed});

    Print derived;
    derived.name = "Accappella";
    EXPECT_EQ(model.keepingCategoryPrintID(derived).id, named.id);
    Print otherCase;
    otherCase.name = "accappella";
    EXPECT_EQ(model.keepingCategoryPrintID(otherCase).id, otherCase.id) << "names compare exactly";
    Print freshUnnamed;
    // An empty name is no identity: a new unnamed print keeps its own ID and does not take that of
    // the unnamed print already in the model.
    EXPECT_EQ(model.keepingCategoryPrintID(freshUnnamed).id, freshUnnamed.id);
    EXPECT_EQ(model.keepingCategoryPrintID(unnamed).id, unnamed.id);
}

// --- What was read, as the model keeps it ----------------------------------------------------------

TEST(ExportModelLoad, MarkersAndStartTimesComeFromTheMarkersAmongTheLocations)
{
    const std::vector<ptk::PTSLMemoryLocation> locations = {
        loadLocation(1, "Verse", "0:01", true), loadLocation(2, "Take", "0:02", false),
        loadLocation(3, "Chorus", "0:03", true), loadLocation(5, "First", "0:05", true),
        loadLocation(5, "Second", "0:06", true)};
    EXPECT_EQ(Model::markerOptions(locations),
              (std::vector<MarkerOption>{{1, "Verse"}, {3, "Chorus"}, {5, "First"}, {5, "Second"}}));
    EXPECT_EQ(Model::startTimesByMarker(locations),
              (std::map<std::int64_t, std::string>{{1, "0:01"}, {3, "0:03"}, {5, "0:05"}}));
    EXPECT_TRUE(Model::markerOptions({}).empty());
}

TEST(ExportModelLoad, PruningKeepsTheTracksStillThereUnlessNoneIs)
{
    Print print;
    print.name = "Mix";
    print.index = 4;
    print.tracks = {exportTrack("A"), exportTrack("B"), exportTrack("C")};
    struct Case {
        std::set<std::string> names;
        std::vector<std::string> expected;
    };
    // Names compare exactly, and names the print does not have are ignored. With A, C and Z
    // present, B is dropped. With only Z, or with "a" and "b" in lower case, nothing matches, and
    // the print keeps all three tracks: an empty track list would mean something else, namely the
    // whole mix.
    const std::vector<Case> cases{
        {{"A", "C", "Z"}, {"A", "C"}},
        {{"Z"}, {"A", "B", "C"}},
        {{"A", "B", "C"}, {"A", "B", "C"}},
        {{"a", "b"}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        const std::vector<Print> pruned = Model::pruneMissingTracks({print}, c.names);
        ASSERT_EQ(pruned.size(), 1U);
        EXPECT_EQ(loadTrackNames(pruned.front().tracks), c.expected);
        // Builds the expected print by erasing tracks from the original, so the comparison covers
        // its other fields too; that is why the name and the index are set above.
        Print expected = print;
        expected.tracks.erase(std::remove_if(expected.tracks.begin(), expected.tracks.end(),
                                             [&](const ptk::Track& t) {
                                                 return std::find(c.expected.begin(), c.expected.end(), t.name)
                                                        == c.expected.end();
                                             }),
                              expected.tracks.end());
        EXPECT_EQ(pruned.front(), expected) << "only the tracks differ";
    }
}

TEST(ExportModelLoad, FormatsForTheSessionTakeItsRateAndDepthOnly)
{
    MultipleAudioFormat format = newExportAudioFormat();
    // These fields are set so that one overwritten by formatsForSession would show; only the
    // sample rate and the bit depth may change, and in both copies.
    format.audioFormat = AudioFormat::aiff;
    format.normalize = Normalize::on;
    format.routeOutput = RouteOutput{"Mix", RouteOutputType::bus, {}};
    const std::vector<MultipleAudioFormat> matched = Model::formatsForSession({format, format}, 48000, 32);
    ASSERT_EQ(matched.size(), 2U);
    MultipleAudioFormat expected = format;
    expected.sampleRate = 48000;
    expected.bitDepth = 32;
    EXPECT_EQ(matched, (std::vector<MultipleAudioFormat>{expected, expected}));
}

// Before the track I/O is set, both previews return no value rather than an empty list, so a
// caller can tell "not known yet" from "matches nothing".
TEST(ExportModelLoad, ThePreviewReadsNothingUntilTheTrackIOIsKnown)
{
    Model model;
    model.setSessionTracks({exportTrack("Kick"), exportTrack("Vox")});
    Print print;
    print.tracks = {exportTrack("Kick")};
    EXPECT_FALSE(model.printTracks(print).has_value());
    EXPECT_FALSE(model.previewTrackNames(print).has_value());

    model.setTrackIO({{"Kick", TrackIO{std::nullopt, std::string("Out 1-2")}}});
    // The expected values come from ProToolsNameMatching with the model's own tracks and I/O, so
    // the test holds the model to the same matching rather than to a fixed list of names.
    const std::vector<ptk::Track> matched =
        ProToolsNameMatching::matchPrintTracks(print, model.sessionTracks(), model.trackIO());
    EXPECT_EQ(model.printTracks(print), std::optional<std::vector<std::string>>(ptk::names(matched)));
    EXPECT_EQ(model.previewTrackNames(print),
              ProToolsNameMatching::matchPrintsToSession(print, model.sessionTracks(), model.trackIO()));
}

// A repository whose arrangement the test scripts.
class ArrangedSessionRepository final : public ptk::SessionInfoRepository {
public:
    std::vector<ptk::SessionTrackImport> arrangement;
    std::exception_ptr failure;

    QCoro::Task<std::optional<ptk::SessionInfo>> currentSessionInfo(std::stop_token) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> hasOpenSession(std::stop_token) override { co_return false; }
    QCoro::Task<ptk::SessionRead<std::optional<ptk::SessionInfo>>> readCurrentSession(std::stop_token) override
    {
        co_return ptk::SessionRead<std::optional<ptk::SessionInfo>>{std::nullopt, nullptr};
    }
    QCoro::Task<ptk::SessionRead<bool>> checkOpenSession(std::stop_token) override
    {
        co_return ptk::SessionRead<bool>{false, nullptr};
    }
    QCoro::Task<void> openSession(std::filesystem::path, std::stop_token) override { co_return; }
    QCoro::Task<void> createSession(std::string, std::filesystem::path, std::int64_t, std::int64_t,
                                    std::optional<ptk::PTSLSessionTemplate>, std::stop_token) override
    {
        co_return;
    }
    QCoro::Task<std::vector<std::filesystem::path>> sessionClipImports(std::stop_token) override { co_return {}; }
    QCoro::Task<std::vector<ptk::SessionTrackImport>> sessionArrangement(std::stop_token) override
    {
        if (failure) {
            std::rethrow_exception(failure);
        }
        std::vector<ptk::SessionTrackImport> answer = arrangement;
        co_return answer;
    }
};

// Without configuration the arrangement is simply empty. With a session manager it comes from that
// manager's repository, and a read error is passed on to the caller instead of being turned into
// an empty answer, as the load does with a failed track list.
TEST(ExportModelLoad, TheArrangementComesFromTheSessionManagersRepository)
{
    Model unconfigured;
    EXPECT_TRUE(quenda::test::runTask(unconfigured.sessionArrangement()).empty());

    ExportLoadWorld world;
    ArrangedSessionRepository arranged;
    arranged.arrangement = {ptk::SessionTrackImport{"Kick", {}}, ptk::SessionTrackImport{"Vox", {}}};
    SessionManager manager(SessionManager::Services{world.automation, arranged, world.watcher, world.staging,
                                                    world.probe, world.time, world.time});
    Model::Dependencies deps = world.dependencies();
    deps.sessionManager = &manager;
    world.model->configure(deps);
    EXPECT_EQ(world.run(world.model->sessionArrangement()), arranged.arrangement);

    arranged.failure = std::make_exception_ptr(ptk::PTSLError::commandFailed("no arrangement"));
    EXPECT_THROW(world.run(world.model->sessionArrangement()), ptk::PTSLError);
    // The model holds a pointer to manager, which is declared after world and therefore destroyed
    // before it. Releasing the model here ends its use of manager and arranged while both still
    // exist.
    world.model.reset();
}

} // namespace
} // namespace quenda::test
