/*
 * Checks the matching between names, categories and ticked tracks in each direction: a name to its
 * category, category ids to the track names they cover, and a selection of tracks back to
 * categories. Several tests use the same small session and settings, which are built anew on each
 * call so that a test can extend its own copy. Lists of categories are expected in Settings order
 * whatever order was asked for, while track names are compared as sets. The last test covers a
 * separate rule, on when a print may go without a category.
 */
#include <Quenda2/exportmodel/DraftCategoryMatching.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using ptk::Track;
using ptk::TrackType;
using quenda::ExportCategory;
using quenda::ExportCategorySourceMode;
using quenda::Print;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using CategoryNameSet = std::set<std::string>;
using NameMap = std::map<std::string, std::string>;

// Without a bus the route stays unset, which is not the same as a route with an empty name.
ExportCategory matchingCategory(std::string id, std::string name, std::vector<std::string> folders = {},
                                std::optional<std::string> bus = std::nullopt)
{
    ExportCategory category{.id = std::move(id), .categoryName = std::move(name), .folders = std::move(folders)};
    if (bus) {
        // These values are given by position, so they depend on the order in which RouteOutput
        // declares its members.
        category.routeOutput = RouteOutput{*bus, RouteOutputType::bus, std::nullopt};
    }
    return category;
}

Track matchingFolder(std::string name, std::string parent = {})
{
    return Track{.name = std::move(name), .type = TrackType::routingFolder, .parent = std::move(parent)};
}

Track matchingTrack(std::string name, std::string parent = {}, std::string output = {})
{
    return Track{
        .name = std::move(name), .type = TrackType::audio, .parent = std::move(parent), .output = std::move(output)};
}

// Takes the track by value, so the one passed in is left as it was.
Track matchingHidden(Track track)
{
    track.isHidden = true;
    return track;
}

// Keeps "no match" as an empty optional, so that a single comparison covers both found and not
// found.
std::optional<std::string> matchedID(const std::optional<ExportCategory>& category)
{
    return category ? std::optional<std::string>(category->id) : std::nullopt;
}

// Order and repeats are kept, so a category returned twice or out of order makes a comparison
// fail.
std::vector<std::string> matchingIDs(const std::vector<ExportCategory>& categories)
{
    std::vector<std::string> ids;
    for (const ExportCategory& category : categories) {
        ids.push_back(category.id);
    }
    return ids;
}

// Drums { Kick, Snare, Click (hidden) }, Bass { Bass DI }, Keys, Pad.
std::vector<Track> matchingSession()
{
    return {matchingFolder("Drums"),         matchingTrack("Kick", "Drums"),
            matchingTrack("Snare", "Drums"), matchingHidden(matchingTrack("Click", "Drums")),
            matchingFolder("Bass"),          matchingTrack("Bass DI", "Bass"),
            matchingFolder("Keys"),          matchingTrack("Pad", "Keys")};
}

// Each category lists the folder that shares its name. The sequence drm, bas, key is the Settings
// order that the tests below expect in their results.
std::vector<ExportCategory> matchingSettings()
{
    return {matchingCategory("drm", "Drums", {"Drums"}), matchingCategory("bas", "Bass", {"Bass"}),
            matchingCategory("key", "Keys", {"Keys"})};
}

TEST(DraftCategoryMatching, CategoryForNameTriesFoldersThenNamesThenRoutes)
{
    // For "Drums", the category drm fits by name and comes first, yet prc wins because it lists
    // the folder "drums": folders of all categories are tried before any name. The mark in front
    // of "Vox" is dropped from the name looked up but not from the category name, so the match
    // works in one direction only. "fx bus" finds "FX BUS Active." once case and the state word
    // are ignored.
    const struct {
        const char* what;
        const char* name;
        std::vector<ExportCategory> categories;
        std::optional<std::string> id;
    } cases[] = {
        {"an empty name", "", matchingSettings(), std::nullopt},
        {"no categories", "Drums", {}, std::nullopt},
        {"a folder match wins over an earlier name match",
         "Drums",
         {matchingCategory("drm", "Drums"), matchingCategory("prc", "Percussion", {"drums"})},
         "prc"},
        {"folders within a category are tried in order",
         "OH",
         {matchingCategory("a", "A", {"Room"}), matchingCategory("b", "B", {"Kit", "oh"})},
         "b"},
        {"a name match ignores letter case",
         "Bass",
         {matchingCategory("x", "Keys"), matchingCategory("b", "BASS")},
         "b"},
        {"the name passes through its template key", "\u0192 Vox", {matchingCategory("v", "vox")}, "v"},
        {"the category name is only lower-cased", "Vox", {matchingCategory("v", "\u0192 Vox")}, std::nullopt},
        {"a route match ignores the state word and case",
         "fx bus",
         {matchingCategory("n", "Other"), matchingCategory("f", "Effects", {}, "FX BUS Active.")},
         "f"},
        {"nothing matches", "Strings", matchingSettings(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchedID(quenda::categoryForName(c.name, c.categories)), c.id) << c.what;
    }
}

TEST(DraftCategoryMatching, CategoriesWithIDsKeepSettingsOrder)
{
    // Asked for as key, drm, nope: the result follows Settings, and the id that no category has is
    // dropped without an error.
    EXPECT_EQ(matchingIDs(quenda::categoriesWithIDs({"key", "drm", "nope"}, matchingSettings())),
              (std::vector<std::string>{"drm", "key"}));
    EXPECT_TRUE(quenda::categoriesWithIDs({}, matchingSettings()).empty());
}

TEST(DraftCategoryMatching, TrackNamesForCategoriesCollectTheirTracks)
{
    // The hidden track is removed before the call here, whereas tracksCoveredByCategories is given
    // the full session further down.
    std::vector<Track> visible;
    // The temporary session lives until the loop ends, and push_back copies each track, so nothing
    // in visible refers back to it.
    for (const Track& track : matchingSession()) {
        if (!track.isHidden) {
            visible.push_back(track);
        }
    }
    // A folder counts among its own tracks, so "drm" gives Drums as well as Kick and Snare.
    // Unknown ids and no ids both give an empty set.
    const struct {
        const char* what;
        CategoryNameSet ids;
        CategoryNameSet names;
    } cases[] = {
        {"one category", {"drm"}, {"Drums", "Kick", "Snare"}},
        {"two categories", {"drm", "key"}, {"Drums", "Kick", "Snare", "Keys", "Pad"}},
        {"unknown ids", {"zzz"}, {}},
        {"no ids", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::trackNamesForCategories(c.ids, matchingSettings(), ExportCategorySourceMode::folders, visible,
                                                  {}, {}),
                  c.names)
            << c.what;
    }
}

TEST(DraftCategoryMatching, TrackNamesForCategoriesFollowTheSourceMode)
{
    // The category has a route but no folders, so the two modes have to give different answers for
    // the same session.
    const std::vector<ExportCategory> categories{matchingCategory("fx", "Effects", {}, "FX BUS")};
    const std::vector<Track> tracks{matchingTrack("Verb", {}, "FX BUS"), matchingTrack("Delay"),
                                    matchingTrack("Dry", {}, "Out 1-2")};
    // Delay reports no output itself and is routed only through this map. The "(2)" does not stop
    // it from matching the bus "FX BUS".
    const NameMap outputs{{"Delay", "FX BUS (2)"}};
    EXPECT_EQ(
        quenda::trackNamesForCategories({"fx"}, categories, ExportCategorySourceMode::routing, tracks, {}, outputs),
        (CategoryNameSet{"Verb", "Delay"}));
    // The inputs are the same as above, but folder mode ignores the route and finds no folder to
    // collect from.
    EXPECT_EQ(
        quenda::trackNamesForCategories({"fx"}, categories, ExportCategorySourceMode::folders, tracks, {}, outputs),
        CategoryNameSet{});
}

TEST(DraftCategoryMatching, HiddenTracksAreNeverCovered)
{
    // The session passed in still contains Click, a hidden member of Drums, so its absence from
    // the result is the work of the function.
    EXPECT_EQ(quenda::tracksCoveredByCategories(quenda::categoriesWithIDs({"drm"}, matchingSettings()),
                                                ExportCategorySourceMode::folders, matchingSession(), {}, {}),
              (CategoryNameSet{"Drums", "Kick", "Snare"}));
    EXPECT_EQ(quenda::tracksCoveredByCategories({}, ExportCategorySourceMode::folders, matchingSession(), {}, {}),
              CategoryNameSet{});
}

// The ticked folders choose the categories, and the result stands only if those categories cover
// each ticked track. Otherwise there is no result at all, not a partial list.
TEST(DraftCategoryMatching, TickedFoldersStandForCategoriesOnlyWhenTheyCoverEveryTickedTrack)
{
    std::vector<ExportCategory> settings = matchingSettings();
    // Both Bass and the Low End folder name the bass category.
    settings[1].folders.push_back("Low End");
    // Low End and Sub are covered through the folder just added to the bass category, while
    // Strings is a folder that no category claims.
    std::vector<Track> session = matchingSession();
    session.push_back(matchingFolder("Low End"));
    session.push_back(matchingTrack("Sub", "Low End"));
    session.push_back(matchingFolder("Strings"));
    // With Keys, Pad and Kick ticked, the folder Keys leads to the category key, which covers Keys
    // and Pad but not Kick, so the answer is empty. Ticking Keys alone is enough, because its
    // contents need not be ticked too. Click fails although it lies in Drums, since hidden tracks
    // are not covered.
    const struct {
        const char* what;
        CategoryNameSet ticked;
        // An empty optional means that the selection cannot be expressed as categories.
        std::optional<std::vector<std::string>> ids;
    } cases[] = {
        {"folders covering every ticked track, in Settings order",
         {"Keys", "Pad", "Drums", "Kick", "Snare"},
         std::vector<std::string>{"drm", "key"}},
        {"two folders of one category give it once",
         {"Bass", "Bass DI", "Low End", "Sub"},
         std::vector<std::string>{"bas"}},
        {"a folder alone, its contents not ticked", {"Keys"}, std::vector<std::string>{"key"}},
        {"one extra ticked track outside them", {"Keys", "Pad", "Kick"}, std::nullopt},
        {"a ticked hidden track", {"Drums", "Kick", "Snare", "Click"}, std::nullopt},
        {"a ticked folder without a category", {"Keys", "Pad", "Strings"}, std::nullopt},
        {"no ticked folder", {"Kick", "Pad"}, std::nullopt},
        {"nothing ticked", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto matched = quenda::categoriesForFolderSelection(c.ticked, session, settings,
                                                                  ExportCategorySourceMode::folders, {}, {});
        // Cases without expected ids end here, because the comparison below dereferences the
        // expected value.
        if (!c.ids) {
            EXPECT_FALSE(matched.has_value()) << c.what;
            continue;
        }
        // Stops the whole test on failure, later cases included, since reading an empty optional
        // is undefined.
        ASSERT_TRUE(matched.has_value()) << c.what;
        EXPECT_EQ(matchingIDs(*matched), *c.ids) << c.what;
    }
}

// The rule is met when a category is ticked, or when the print being edited is a favourite that
// has no categories itself.
TEST(DraftCategoryMatching, AFavouriteNeedsACategoryUnlessItWasStoredWithout)
{
    Print favouriteWithout;
    favouriteWithout.favorite = true;
    // Copied after the flag is set, so the two favourites differ only in their categories.
    Print favouriteWith = favouriteWithout;
    favouriteWith.categories = {matchingCategory("drm", "Drums")};
    // Relies on a new Print not being a favourite; otherwise it would equal the first print and
    // its case with none ticked would be met.
    Print plain;
    const struct {
        const char* what;
        CategoryNameSet ids;
        // Empty stands for creating a new print, which has no stored state to excuse it from the
        // rule.
        std::optional<Print> editing;
        bool met;
    } cases[] = {
        {"editing a favourite without categories, none ticked", {}, favouriteWithout, true},
        {"creating a print, none ticked", {}, std::nullopt, false},
        {"creating a print with a category", {"drm"}, std::nullopt, true},
        {"editing a favourite with categories, none ticked", {}, favouriteWith, false},
        {"editing a plain print, none ticked", {}, plain, false},
        {"editing a plain print with a category", {"drm"}, plain, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::favoriteCategoryRuleMet(c.ids, c.editing), c.met) << c.what;
    }
}

} // namespace
