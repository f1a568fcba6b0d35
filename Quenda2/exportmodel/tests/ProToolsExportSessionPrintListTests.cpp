/*
 * Tests how the model merges session prints, the library's favourites and category prints into one
 * list with one print per identity, and how the row actions and the selection work on it. The
 * sources are set first and `rebuildPrintList` then makes the list; the model's actions, such as
 * starring, renaming or removing, change the right source and refresh the list themselves.
 * Selection and anchor hold ids, so they survive a rename or a replacement that keeps the id.
 * Favourites are stored without tracks and get them from the open session when listed. The library
 * is shared state that the tests fill directly and inspect afterwards.
 */
#include "exportmodel/tests/ExportModelWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenda::test {
namespace {

using Model = ProToolsExportSessionViewModel;

// The folders are names of folder tracks in the session, through which a print of this category
// finds its tracks. The id is what the library records when a category is dismissed.
ExportCategory printListCategory(std::string id, std::string name, std::vector<std::string> folders)
{
    ExportCategory category;
    category.id = std::move(id);
    category.categoryName = std::move(name);
    category.folders = std::move(folders);
    return category;
}

// The flag only marks the print. To be listed as a favourite it also has to be put into the
// library with `assignFavorites`.
Print printListPrint(std::string name, std::vector<ExportCategory> categories = {}, bool favorite = false)
{
    Print print;
    print.name = std::move(name);
    print.categories = std::move(categories);
    print.favorite = favorite;
    return print;
}

// Uses the stored names, so unnamed prints appear as empty strings in the expected lists.
std::vector<std::string> printListNames(const std::vector<Print>& prints)
{
    std::vector<std::string> names;
    for (const Print& print : prints) {
        names.push_back(print.name);
    }
    return names;
}

std::vector<std::string> printListTrackNames(const Print& print)
{
    std::vector<std::string> names;
    for (const ptk::Track& track : print.tracks) {
        names.push_back(track.name);
    }
    return names;
}

// A configured model over a session with a drums folder (holding "Kick") and a lone "Vox", and
// one export category for the folder.
struct PrintListWorld : ExportModelWorld {
    // The settings are filled before `configure`. A print with the `drums` category resolves to
    // the tracks DRUMS and Kick, since Kick lies in that folder, and Vox stays out.
    PrintListWorld()
    {
        settings.sourceMode = ExportCategorySourceMode::folders;
        settings.categories = {drums};
        configure();
        model->setSessionTracks({exportTrack("DRUMS", ptk::TrackType::basicFolder),
                                 exportTrack("Kick", ptk::TrackType::audio, "DRUMS"), exportTrack("Vox")});
    }

    // The listed print of that name; fails the test when there is none.
    const Print& listed(const std::string& name) const
    {
        // The result refers into the model's list, so a test that needs the print after a rebuild
        // takes a copy or its id first. When several prints share the name, the first one is
        // returned.
        const std::vector<Print>& prints = model->prints();
        auto place = std::find_if(prints.begin(), prints.end(), [&](const Print& p) { return p.name == name; });
        if (place == prints.end()) {
            ADD_FAILURE() << "no listed print named " << name;
            // `ADD_FAILURE` does not end the test, so a reference still has to be returned. The
            // static print outlives the call, which a local one would not.
            static const Print none;
            return none;
        }
        return *place;
    }
    QUuid idOf(const std::string& name) const { return listed(name).id; }

    ExportCategory drums = printListCategory("cat-drums", "Drums", {"DRUMS"});
};

TEST(ExportModelPrintList, RebuildListsSessionThenFavouriteThenCategoryPrintsOncePerIdentity)
{
    PrintListWorld world;
    Print unnamedA = printListPrint("");
    Print unnamedB = printListPrint("");
    Print starredInSession = printListPrint("Starred", {world.drums}, true);
    // Ten prints go in from the three sources and six are listed. The second "Vox", "Starred", the
    // favourite "Vox" and the category print "Drum Stem" fall away.
    world.model->setSessionPrints(
        {printListPrint("Vox"), printListPrint("vox"), printListPrint("Vox"), unnamedA, starredInSession, unnamedB});
    world.library.assignFavorites(
        {printListPrint("Vox", {world.drums}, true), printListPrint("Drum Stem", {world.drums}, true)});
    world.model->setCategoryPrints(
        {printListPrint("Drum Stem", {world.drums}), printListPrint("Drums", {world.drums})});

    world.model->rebuildPrintList();

    // Names compare exactly: "vox" stays beside "Vox"; the second "Vox" and the favourite
    // "Vox" are hidden, as is the category print behind the favourite "Drum Stem"; unnamed
    // prints differ by id; a session print flagged favourite is listed from the library only.
    EXPECT_EQ(printListNames(world.model->prints()),
              (std::vector<std::string>{"Vox", "vox", "", "", "Drum Stem", "Drums"}));
    EXPECT_EQ(world.model->prints()[2].id, unnamedA.id);
    EXPECT_EQ(world.model->prints()[3].id, unnamedB.id);
    EXPECT_TRUE(world.listed("Drum Stem").favorite);
    EXPECT_EQ(printListTrackNames(world.listed("Drum Stem")), (std::vector<std::string>{"DRUMS", "Kick"}))
        << "a favourite is resolved against the session";
    // The favourite "Vox" is missing here as well: the session's "Vox" came first and took the
    // identity, so only "Drum Stem" is left as a favourite.
    EXPECT_EQ(printListNames(world.model->favoritePrints()), (std::vector<std::string>{"Drum Stem"}));
    EXPECT_EQ(printListNames(world.model->customPrints()), (std::vector<std::string>{"Vox", "vox", "", "", "Drums"}));
    // The display order differs from `prints()`. Favourites come first, then the custom prints, so
    // "Drum Stem" moves from fifth place to first. Range clicks run along this order.
    EXPECT_EQ(world.model->printIDsInListOrder(),
              (std::vector<QUuid>{world.idOf("Drum Stem"), world.idOf("Vox"), world.idOf("vox"), unnamedA.id,
                                  unnamedB.id, world.idOf("Drums")}));
}

TEST(ExportModelPrintList, RebuildKeepsOnlyListedIDsSelectedAndPublishesOnce)
{
    PrintListWorld world;
    Print kept = printListPrint("Kept");
    Print gone = printListPrint("Gone");
    world.model->setSessionPrints({kept, gone});
    world.model->rebuildPrintList();
    world.model->setSelectedPrintIDs({kept.id, gone.id});

    int printChanges = 0;
    // Connected after the first rebuild, so only the second round is counted. Setting the source
    // and rebuilding must together publish once.
    QObject::connect(world.model.get(), &Model::printsChanged, [&] { ++printChanges; });
    world.model->setSessionPrints({kept});
    world.model->rebuildPrintList();

    EXPECT_EQ(printChanges, 1);
    // The id of "Gone" leaves the selection during the rebuild, because no source lists it any
    // more.
    EXPECT_EQ(world.model->selectedPrintIDs(), (std::set<QUuid>{kept.id}));
}

TEST(ExportModelPrintList, WithoutDependenciesTheListHasNoFavouritesNorCategoriesAndTheStarDoesNothing)
{
    Model model;
    const ExportCategory drums = printListCategory("cat-drums", "Drums", {"DRUMS"});
    Print own = printListPrint("Own");
    model.setSessionPrints({own});
    // Without the settings no category is live, so a category print that names one is left out.
    model.setCategoryPrints({printListPrint("Drums", {drums}), printListPrint("Plain")});
    // "Plain" names no category and so has none that could be missing, which is why it stays.
    model.rebuildPrintList();
    EXPECT_EQ(printListNames(model.prints()), (std::vector<std::string>{"Own", "Plain"}));

    model.toggleFavorite(own.id);
    EXPECT_EQ(printListNames(model.prints()), (std::vector<std::string>{"Own", "Plain"}));
    EXPECT_FALSE(model.prints().front().favorite);
}

TEST(ExportModelPrintList, UnstarringAFavouriteKeepsItListedAsCustomWithItsIDAndSelection)
{
    PrintListWorld world;
    const Print favorite = printListPrint("Drum Stem", {world.drums}, true);
    world.library.assignFavorites({favorite});
    world.model->rebuildPrintList();
    world.model->setSelectedPrintIDs({favorite.id});

    world.model->toggleFavorite(favorite.id);

    // Unstarring moves the print out of the library and into the session prints. Without that move
    // no source would hold it, and the rebuild would drop both the row and its selection.
    EXPECT_TRUE(world.library.favorites().empty());
    EXPECT_EQ(world.library.pendingWrites(), 1);
    ASSERT_EQ(world.model->prints().size(), 1U);
    const Print& custom = world.model->prints().front();
    EXPECT_EQ(custom.id, favorite.id);
    EXPECT_FALSE(custom.favorite);
    // The favourite was assigned without tracks. The custom print keeps the ones resolved from the
    // session while it was listed.
    EXPECT_EQ(printListTrackNames(custom), (std::vector<std::string>{"DRUMS", "Kick"}));
    EXPECT_TRUE(world.model->favoritePrints().empty());
    EXPECT_EQ(world.model->selectedPrintIDs(), (std::set<QUuid>{favorite.id}));
    EXPECT_EQ(world.model->sessionPrints().size(), 1U);
}

TEST(ExportModelPrintList, StarringAPrintWithCategoriesStoresItWithoutTracksAndListsItAmongFavourites)
{
    PrintListWorld world;
    world.model->setCategoryPrints({printListPrint("Drums", {world.drums})});
    Print own = printListPrint("Drums");
    // The print's own track list holds only Kick. Once starred, the stored copy has no tracks and
    // the listed one is resolved through the category, which gives DRUMS and Kick.
    own.tracks = {exportTrack("Kick")};
    own.categories = {world.drums};
    world.model->setSessionPrints({own});
    world.model->rebuildPrintList();

    world.model->toggleFavorite(own.id);

    ASSERT_EQ(world.library.favorites().size(), 1U);
    EXPECT_EQ(world.library.favorites().front().id, own.id);
    EXPECT_TRUE(world.library.favorites().front().favorite);
    EXPECT_TRUE(world.library.favorites().front().tracks.empty());
    EXPECT_TRUE(world.model->sessionPrints().empty()) << "the session's copy of that identity is gone";
    // Session and category each had a "Drums", and starring adds one to the library. One row
    // remains: the session copy is removed and the category print is hidden behind the favourite.
    ASSERT_EQ(world.model->prints().size(), 1U) << "the favourite hides the category print";
    EXPECT_TRUE(world.model->prints().front().favorite);
    EXPECT_EQ(printListTrackNames(world.model->prints().front()), (std::vector<std::string>{"DRUMS", "Kick"}));
}

TEST(ExportModelPrintList, StarringAPrintNamedLikeAFavouriteTheListDoesNotShowKeepsItUnderAFreeName)
{
    // GIVEN a session print "Drums" and, in the library but not in this list, a favourite "Drums"
    PrintListWorld world;
    Print own = printListPrint("Drums");
    own.tracks = {exportTrack("Kick")};
    own.categories = {world.drums};
    world.model->setSessionPrints({own});
    world.model->rebuildPrintList();
    Print hidden = printListPrint("Drums");
    hidden.favorite = true;
    // Assigned after the rebuild, so the list knows nothing of it. The search for a free name has
    // to look into the library as well: "Drums" is taken there, "Drums_1" is not.
    world.library.assignFavorites({hidden});

    // WHEN the session print is starred
    world.model->toggleFavorite(own.id);

    // THEN it is a favourite of its own, beside the one already stored
    ASSERT_EQ(world.library.favorites().size(), 2U);
    EXPECT_EQ(world.library.favorites().back().id, own.id);
    EXPECT_EQ(world.library.favorites().back().name, "Drums_1");
}

TEST(ExportModelPrintList, StarringAPrintWithoutCategoriesOrAnUnknownIDChangesNothing)
{
    PrintListWorld world;
    // A favourite is stored without tracks and finds them again through its categories. This print
    // has tracks only, so as a favourite it would have nothing left to resolve.
    Print tracksOnly = printListPrint("Vox");
    tracksOnly.tracks = {exportTrack("Vox")};
    world.model->setSessionPrints({tracksOnly});
    world.model->rebuildPrintList();
    const std::vector<Print> before = world.model->prints();

    // The first id is listed but has no category, the second belongs to no print. Both must leave
    // library, list and session prints as they were.
    for (const QUuid& id : {tracksOnly.id, QUuid::createUuid()}) {
        world.model->toggleFavorite(id);
        EXPECT_TRUE(world.library.favorites().empty());
        EXPECT_EQ(world.model->prints(), before);
        EXPECT_EQ(world.model->sessionPrints().size(), 1U);
    }
}

TEST(ExportModelPrintList, RenamingTrimsAndLeavesAnUnchangedNameAlone)
{
    struct Case {
        std::string typed;
        std::string listedAs; // after the rename
        bool changes;
    };
    // The typed text is trimmed before it is compared. "  Vox \n" becomes "Vox" and publishes
    // nothing, while three blanks become an empty name, which is a real change and leaves the
    // print unnamed.
    const Case cases[] = {
        {"Vox", "Vox", false}, {"  Vox \n", "Vox", false}, {" Lead Vox\t", "Lead Vox", true},
        {"   ", "", true},     {"VOX", "VOX", true}, // its own name in another case is free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PrintListWorld world;
        Print vox = printListPrint("Vox");
        world.model->setSessionPrints({vox, printListPrint("Bass")});
        world.model->rebuildPrintList();
        int printChanges = 0;
        QObject::connect(world.model.get(), &Model::printsChanged, [&] { ++printChanges; });

        world.model->renamePrint(vox.id, c.typed);

        EXPECT_EQ(printChanges, c.changes ? 1 : 0);
        ASSERT_EQ(world.model->prints().size(), 2U);
        // Looked up by id, since the name may have changed and a renamed session print moves to
        // the end of the list.
        const auto renamed = std::find_if(world.model->prints().begin(), world.model->prints().end(),
                                          [&](const Print& p) { return p.id == vox.id; });
        ASSERT_NE(renamed, world.model->prints().end());
        EXPECT_EQ(renamed->name, c.listedAs);
    }
}

// Renaming to a name another listed print has would leave two prints of one identity, and the
// rebuild would hide one: the new name takes the first free suffix instead.
TEST(ExportModelPrintList, RenamingToAnotherListedPrintsNameTakesTheFirstFreeSuffix)
{
    // `others` are the names listed beside "Vox", the print being renamed; `stored` is the name it
    // ends up with.
    struct Case {
        std::string typed;
        std::vector<std::string> others;
        std::string stored;
    };
    // A name counts as taken regardless of case, although identities compare exactly. Typing
    // "Bass" beside "Bass" and "bass_1" finds "Bass" taken and "Bass_1" taken, and settles on
    // "Bass_2". The typed case is kept, so "bass" becomes "bass_1". An empty name never needs a
    // suffix.
    const Case cases[] = {
        {"Bass", {"Bass"}, "Bass_1"},
        {"bass", {"Bass"}, "bass_1"},
        {"Bass", {"Bass", "bass_1"}, "Bass_2"},
        {"Bass_1", {"Bass"}, "Bass_1"},
        {"", {""}, ""}, // unnamed prints differ by id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PrintListWorld world;
        Print vox = printListPrint("Vox");
        std::vector<Print> sources{vox};
        for (const std::string& name : c.others) {
            sources.push_back(printListPrint(name));
        }
        world.model->setSessionPrints(sources);
        world.model->rebuildPrintList();

        world.model->renamePrint(vox.id, c.typed);

        ASSERT_EQ(world.model->prints().size(), sources.size()) << "no print is lost";
        // The renamed print is last because replacing a session print removes the old one and
        // appends the new one.
        EXPECT_EQ(world.model->prints().back().id, vox.id);
        EXPECT_EQ(world.model->prints().back().name, c.stored);
    }
}

TEST(ExportModelPrintList, RenamingAFavouriteToASessionPrintsNameKeepsBothAndStoresTheFavouriteWithoutTracks)
{
    PrintListWorld world;
    const Print favorite = printListPrint("Drum Stem", {world.drums}, true);
    world.library.assignFavorites({favorite});
    world.model->setSessionPrints({printListPrint("Drums")});
    world.model->rebuildPrintList();

    world.model->renamePrint(favorite.id, "Drums");

    ASSERT_EQ(world.library.favorites().size(), 1U);
    // The name is checked against the whole list, not just against the other favourites: the
    // session's "Drums" forces the suffix.
    EXPECT_EQ(world.library.favorites().front().name, "Drums_1");
    EXPECT_TRUE(world.library.favorites().front().tracks.empty());
    // The session print keeps its name and its place ahead of the favourite. Had both been called
    // "Drums", the rebuild would have hidden the favourite.
    EXPECT_EQ(printListNames(world.model->prints()), (std::vector<std::string>{"Drums", "Drums_1"}));
    EXPECT_TRUE(world.listed("Drums_1").favorite);
}

TEST(ExportModelPrintList, RowActionsGoThroughReplaceAndIgnoreUnknownIDs)
{
    PrintListWorld world;
    Print solo = printListPrint("Solo");
    // Set beforehand so that the switch to mute below has something to clear.
    solo.format.individualTracks = true;
    Print mute = printListPrint("Mute");
    mute.mode = Mode::mute;
    mute.isSetSoloExport = false;
    world.model->setSessionPrints({solo, mute});
    world.model->rebuildPrintList();
    const RouteOutput bus{"Stem Bus", RouteOutputType::bus, std::nullopt};

    world.model->setPrintMixSource(bus, solo.id);
    EXPECT_EQ(world.listed("Solo").routeOutput, bus);
    EXPECT_EQ(printListNames(world.model->prints()), (std::vector<std::string>{"Mute", "Solo"}))
        << "a replaced session print moves to the end";
    // An empty mix source is a valid value and removes the print's own route.
    world.model->setPrintMixSource(std::nullopt, solo.id);
    EXPECT_FALSE(world.listed("Solo").routeOutput.has_value());

    // Switching to mute changes three fields together: the mode, the individual tracks and the
    // solo export flag. Switching back restores the mode and the flag, but not the individual
    // tracks.
    world.model->togglePrintMode(solo.id);
    EXPECT_EQ(world.listed("Solo").mode, Mode::mute);
    EXPECT_FALSE(world.listed("Solo").format.individualTracks);
    EXPECT_FALSE(world.listed("Solo").isSetSoloExport);
    world.model->togglePrintMode(solo.id);
    EXPECT_EQ(world.listed("Solo").mode, Mode::solo);
    EXPECT_FALSE(world.listed("Solo").format.individualTracks) << "switching back does not restore it";
    EXPECT_TRUE(world.listed("Solo").isSetSoloExport);

    world.model->togglePrintIndividualTracks(solo.id);
    EXPECT_TRUE(world.listed("Solo").format.individualTracks);

    const std::vector<Print> before = world.model->prints();
    // Individual tracks are refused for a muted print. Comparing whole lists also catches a
    // needless replacement, since "Mute" stands before "Solo" and would move behind it.
    world.model->togglePrintIndividualTracks(mute.id);
    const QUuid unknown = QUuid::createUuid();
    world.model->renamePrint(unknown, "X");
    world.model->setPrintMixSource(bus, unknown);
    world.model->togglePrintMode(unknown);
    world.model->togglePrintIndividualTracks(unknown);
    EXPECT_EQ(world.model->prints(), before);
}

TEST(ExportModelPrintList, DerivedVariantsChangeOnlyTheirFields)
{
    Print solo = printListPrint("P");
    solo.format.individualTracks = true;
    // Stands for the fields a variant must leave alone; it has to come through the mode switch
    // unchanged.
    solo.startTime = "0:01";
    const Print muted = Model::modeToggled(solo);
    EXPECT_EQ(muted.id, solo.id);
    EXPECT_EQ(muted.mode, Mode::mute);
    EXPECT_FALSE(muted.isSetSoloExport);
    EXPECT_FALSE(muted.format.individualTracks);
    EXPECT_EQ(muted.startTime, "0:01");
    const Print back = Model::modeToggled(muted);
    EXPECT_EQ(back.mode, Mode::solo);
    EXPECT_TRUE(back.isSetSoloExport);
    EXPECT_FALSE(back.format.individualTracks);

    // An empty result means there is nothing to replace. `togglePrintIndividualTracks` leaves the
    // list alone for a muted print accordingly.
    EXPECT_FALSE(Model::individualToggled(muted).has_value());
    const std::optional<Print> single = Model::individualToggled(solo);
    ASSERT_TRUE(single.has_value());
    EXPECT_FALSE(single->format.individualTracks);
    // Comparing with a full copy shows that the one flag is the only difference, whichever other
    // fields a print has.
    Print expected = solo;
    expected.format.individualTracks = false;
    EXPECT_EQ(*single, expected);

    Model model;
    // " P " trims to the present name and gives no variant. Blank text gives one with an empty
    // name and the same id. The model lists no prints, so no suffix comes into play.
    EXPECT_FALSE(model.withNewName(solo, " P ").has_value());
    const std::optional<Print> blank = model.withNewName(solo, " \n ");
    ASSERT_TRUE(blank.has_value());
    EXPECT_EQ(blank->name, "");
    EXPECT_EQ(blank->id, solo.id);
}

TEST(ExportModelPrintList, ReplacingASessionPrintDropsEverySessionPrintOfItsIdentityAndAppends)
{
    PrintListWorld world;
    Print first = printListPrint("Vox");
    // Same name but another id: the list hides it behind `first`, yet it is still among the
    // session prints.
    Print twin = printListPrint("Vox");
    Print other = printListPrint("Bass");
    world.model->setSessionPrints({first, other, twin});
    world.model->rebuildPrintList();

    Print replacement = first;
    replacement.startTime = "0:10";
    // The old print's identity is matched, not its id, so both "Vox" prints go and one comes back.
    // Dropping only `first` would leave the twin ahead of the replacement, and the rebuild would
    // hide the edited print.
    world.model->replacePrint(first, replacement);

    ASSERT_EQ(world.model->sessionPrints().size(), 2U);
    EXPECT_EQ(world.model->sessionPrints()[0].id, other.id);
    EXPECT_EQ(world.model->sessionPrints()[1], replacement);
    EXPECT_EQ(printListNames(world.model->prints()), (std::vector<std::string>{"Bass", "Vox"}));
}

TEST(ExportModelPrintList, ReplacingAFavouriteStoresItWithoutTracksInTheOldPlace)
{
    PrintListWorld world;
    const Print first = printListPrint("First", {world.drums}, true);
    const Print second = printListPrint("Second", {world.drums}, true);
    world.library.assignFavorites({first, second});
    world.model->rebuildPrintList();

    // This copy from the list carries the tracks resolved from the session. The check that follows
    // makes sure there is something to strip when the favourite is stored.
    Print replacement = world.listed("First");
    ASSERT_FALSE(replacement.tracks.empty());
    replacement.startTime = "0:20";
    world.model->replacePrint(world.listed("First"), replacement);

    ASSERT_EQ(world.library.favorites().size(), 2U);
    // A favourite is replaced where it stands, at place 0, unlike a session print, which goes to
    // the end.
    EXPECT_EQ(world.library.favorites()[0].id, first.id);
    EXPECT_EQ(world.library.favorites()[0].startTime, "0:20");
    EXPECT_TRUE(world.library.favorites()[0].tracks.empty());
    EXPECT_TRUE(world.model->sessionPrints().empty());
    EXPECT_EQ(world.listed("First").startTime, "0:20");
}

TEST(ExportModelPrintList, RemovingTakesEachPrintFromItsOwnSourceAndDismissesTheCategory)
{
    PrintListWorld world;
    Print own = printListPrint("Own");
    Print kept = printListPrint("Kept");
    Print derived = printListPrint("Drums", {world.drums});
    Print favorite = printListPrint("Fav", {world.drums}, true);
    world.model->setSessionPrints({own, kept});
    world.model->setCategoryPrints({derived});
    world.library.assignFavorites({favorite});
    world.model->rebuildPrintList();
    world.model->setSelectedPrintIDs({own.id, derived.id, favorite.id, kept.id});
    world.model->setPrintsAnchor(kept.id);

    // One call takes prints from all three sources. Each id is removed from the source that holds
    // it, and only the category print leaves its category's id among the dismissed ones.
    world.model->removePrints({own.id, derived.id, favorite.id});

    EXPECT_EQ(printListNames(world.model->sessionPrints()), (std::vector<std::string>{"Kept"}));
    EXPECT_TRUE(world.model->categoryPrints().empty());
    EXPECT_TRUE(world.library.favorites().empty());
    EXPECT_EQ(world.library.dismissedCategoryIDs(), (std::set<std::string>{"cat-drums"}));
    EXPECT_EQ(world.model->selectedPrintIDs(), (std::set<QUuid>{kept.id}));
    EXPECT_EQ(world.model->printsAnchor(), std::optional<QUuid>(kept.id)) << "another print's deletion keeps it";
    EXPECT_EQ(printListNames(world.model->prints()), (std::vector<std::string>{"Kept"}));

    // The anchor goes only when its own print is removed; the earlier removal of three other
    // prints left it alone.
    world.model->removePrints({kept.id});
    EXPECT_FALSE(world.model->printsAnchor().has_value());
    EXPECT_TRUE(world.model->prints().empty());
}

TEST(ExportModelPrintList, RemovingWritesTheLibraryOnlyForANewDismissalOrAFavourite)
{
    PrintListWorld world;
    // The category is already dismissed, so removing its print adds nothing to the library. The
    // random id matches no print. The model's list changes, but no write is pending.
    world.library.assignDismissedCategoryIDs({"cat-drums"});
    Print derived = printListPrint("Drums", {world.drums});
    world.model->setCategoryPrints({derived});
    world.model->rebuildPrintList();

    world.model->removePrints({derived.id, QUuid::createUuid()});

    EXPECT_EQ(world.library.pendingWrites(), 0);
    EXPECT_TRUE(world.model->prints().empty());
}

TEST(ExportModelPrintList, RemovingWithoutDependenciesStillChangesTheModelsOwnLists)
{
    // Session prints, list and selection belong to the model itself, so removing works without a
    // library to reach.
    Model model;
    Print own = printListPrint("Own");
    model.setSessionPrints({own});
    model.rebuildPrintList();
    model.setSelectedPrintIDs({own.id});
    model.removePrints({own.id});
    EXPECT_TRUE(model.sessionPrints().empty());
    EXPECT_TRUE(model.prints().empty());
    EXPECT_TRUE(model.selectedPrintIDs().empty());
}

// The selection's clicks over the display order Fav, A, B, C (favourites first).
struct PrintSelectionWorld : PrintListWorld {
    // `prints()` would give A, B, C, Fav here, while the display order starts with Fav. A range
    // that followed the wrong one would select other prints.
    PrintSelectionWorld()
    {
        library.assignFavorites({printListPrint("Fav", {drums}, true)});
        model->setSessionPrints({printListPrint("A"), printListPrint("B"), printListPrint("C")});
        model->rebuildPrintList();
    }
    // Finds the id at the moment of the click, so a name that is no longer listed fails the test.
    void click(const std::string& name, bool extend = false) { model->togglePrintSelection(idOf(name), extend); }
    // Goes through the listed prints, so a selected id without a row would not appear here. Tests
    // that care about such an id compare `selectedPrintIDs` directly.
    std::set<std::string> selectedNames() const
    {
        std::set<std::string> names;
        for (const Print& print : model->prints()) {
            if (model->selectedPrintIDs().contains(print.id)) {
                names.insert(print.name);
            }
        }
        return names;
    }
};

TEST(ExportModelPrintList, ClicksToggleOnePrintAndRangeClicksExtendFromTheAnchorInDisplayOrder)
{
    // One click with the selection and the anchor expected after it.
    struct Step {
        std::string name;
        bool extend;
        std::set<std::string> selected;
        std::optional<std::string> anchor;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The state of the clicked print decides what happens to the whole run. In the last case A to
    // C are selected from anchor A; the range click on B, which is selected, then deselects A and
    // B and leaves C. The anchor stays where the plain click put it, but a range click without an
    // anchor sets it.
    const Case cases[] = {
        {"a plain click toggles and anchors", {{"B", false, {"B"}, "B"}, {"B", false, {}, "B"}}},
        {"a range click without an anchor toggles only", {{"C", true, {"C"}, "C"}}},
        {"a range runs across the groups in display order",
         {{"C", false, {"C"}, "C"}, {"Fav", true, {"Fav", "A", "B", "C"}, "C"}}},
        {"a range on a selected print deselects the run, anchor included",
         {{"A", false, {"A"}, "A"}, {"C", true, {"A", "B", "C"}, "A"}, {"B", true, {"C"}, "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintSelectionWorld world;
        int changes = 0;
        QObject::connect(world.model.get(), &Model::selectedPrintIDsChanged, [&] { ++changes; });
        int expectedChanges = 0;
        for (const Step& step : c.steps) {
            world.click(step.name, step.extend);
            // The expected count goes up by one per click, even when a range changes four prints
            // at once.
            EXPECT_EQ(changes, ++expectedChanges) << "one publication per click";
            EXPECT_EQ(world.selectedNames(), step.selected) << step.name;
            ASSERT_TRUE(world.model->printsAnchor().has_value());
            EXPECT_EQ(*world.model->printsAnchor(), world.idOf(*step.anchor));
        }
    }
}

TEST(ExportModelPrintList, ARangeClickFromADeletedAnchorTogglesTheClickedPrintOnly)
{
    PrintSelectionWorld world;
    // The id is read now because B cannot be looked up by name once it is gone.
    const QUuid b = world.idOf("B");
    world.click("B");
    world.model->setSessionPrints({world.listed("A"), world.listed("C")});
    world.model->rebuildPrintList(); // B is gone from every source, so the anchor names no row
    world.click("C", true);
    // The rebuild has already dropped B from the selection, and the range click finds no row for
    // the anchor. It acts as a plain click, which selects C and anchors there.
    EXPECT_EQ(world.selectedNames(), (std::set<std::string>{"C"}));
    EXPECT_NE(world.model->printsAnchor(), std::optional<QUuid>(b));
    EXPECT_EQ(world.model->printsAnchor(), std::optional<QUuid>(world.idOf("C")));
}

// The selection only ever holds listed prints, so a click on a print that is gone (a row of a
// list already rebuilt) must not add its id: all-selected would count it.
TEST(ExportModelPrintList, AClickOnAPrintThatIsNotListedChangesNothing)
{
    PrintSelectionWorld world;
    world.click("A");
    world.model->setAllPrintsSelected(true);
    // Selecting all has just cleared the anchor set by the click, so it is put back to check that
    // an unknown id does not move it.
    world.model->setPrintsAnchor(world.idOf("A"));
    const std::set<QUuid> before = world.model->selectedPrintIDs();

    // Both kinds of click are tried: a plain one could add the unknown id, and a range could start
    // from the valid anchor at A.
    for (bool extend : {false, true}) {
        world.model->togglePrintSelection(QUuid::createUuid(), extend);
        EXPECT_EQ(world.model->selectedPrintIDs(), before);
        EXPECT_EQ(world.model->printsAnchor(), std::optional<QUuid>(world.idOf("A")));
        EXPECT_TRUE(world.model->areAllPrintsSelected());
    }
}

TEST(ExportModelPrintList, SelectingAllOrNoneClearsTheAnchorAndAllSelectedCountsThePrints)
{
    PrintSelectionWorld world;
    EXPECT_FALSE(world.model->areAllPrintsSelected());
    world.click("A");
    world.model->setAllPrintsSelected(true);
    EXPECT_EQ(world.selectedNames(), (std::set<std::string>{"Fav", "A", "B", "C"}));
    // Four of four prints are selected. The bulk change also drops the anchor from the click on A,
    // so a later range click starts afresh.
    EXPECT_TRUE(world.model->areAllPrintsSelected());
    EXPECT_FALSE(world.model->printsAnchor().has_value());

    world.model->setAllPrintsSelected(false);
    EXPECT_TRUE(world.model->selectedPrintIDs().empty());
    EXPECT_FALSE(world.model->areAllPrintsSelected());
    world.click("A");
    world.click("A"); // nothing selected, anchored at A
    world.model->setAllPrintsSelected(false);
    EXPECT_FALSE(world.model->printsAnchor().has_value()) << "deselecting nothing still clears the anchor";

    Model empty;
    EXPECT_FALSE(empty.areAllPrintsSelected()) << "an empty list is not all selected";
}

TEST(ExportModelPrintList, SyncingSessionPrintsKeepsOnlyShortcutPrintsAndForgetsFavouriteTracks)
{
    PrintListWorld world;
    Print shortcut = printListPrint("Kick");
    shortcut.fromShortcut = true;
    Print edited = printListPrint("Edited");
    const Print favorite = printListPrint("Fav", {world.drums}, true);
    world.library.assignFavorites({favorite});
    world.model->setSessionPrints({edited, shortcut});
    // Overrides the category for this favourite: it resolves to Kick alone instead of DRUMS and
    // Kick.
    world.model->setFavoriteSessionTracks({{favorite.id, {"Kick"}}});
    world.model->rebuildPrintList();
    EXPECT_EQ(printListTrackNames(world.listed("Fav")), (std::vector<std::string>{"Kick"}));

    // Also rebuilds the list, so no separate `rebuildPrintList` follows. "Edited" is dropped, the
    // shortcut print stays, and with the override gone the favourite resolves through its category
    // again.
    world.model->syncSessionPrints();

    EXPECT_EQ(printListNames(world.model->sessionPrints()), (std::vector<std::string>{"Kick"}));
    EXPECT_TRUE(world.model->favoriteSessionTracks().empty());
    EXPECT_EQ(printListNames(world.model->prints()), (std::vector<std::string>{"Kick", "Fav"}));
    EXPECT_EQ(printListTrackNames(world.listed("Fav")), (std::vector<std::string>{"DRUMS", "Kick"}));
}

} // namespace
} // namespace quenda::test
