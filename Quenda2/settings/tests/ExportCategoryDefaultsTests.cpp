/*
 * Checks the functions that derive export categories from import categories and a template, tidy
 * stored ones, and list the route and folder choices. Nearly every function has a table of cases,
 * and a loop runs each row and names it through SCOPED_TRACE when a check fails. Categories find
 * their folder, and routes their equals, by a normalised key, while the results keep a spelling
 * found in the input. Tests that expect a single field to change put the stored value back into a
 * copy and compare the whole, which covers the remaining fields.
 */
#include <Quenda2/settings/ExportCategoryDefaults.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace ops = quenda::ExportCategoryOps;
using quenda::ExportCategory;
using quenda::ImportCategoryDefault;
using quenda::RouteOutput;
using quenda::RouteOutputType;
using Folder = quenda::ProToolsTemplateContent::Folder;
using TemplateTrack = quenda::ProToolsTemplateContent::TemplateTrack;
using Names = std::vector<std::string>;

// Route equality ignores the mapped output; these tests need to see it.
struct RouteFields {
    std::string name;
    std::optional<RouteOutputType> type;
    std::optional<std::string> mappedOutput;
    bool operator==(const RouteFields&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RouteFields. An absent type prints as -1, which keeps it apart from the enum's first value of 0.
void PrintTo(const RouteFields& r, std::ostream* os)
{
    *os << '"' << r.name << "\" type " << (r.type ? static_cast<int>(*r.type) : -1) << " mapped "
        << r.mappedOutput.value_or("(none)");
}
RouteFields fields(const RouteOutput& route)
{
    return {route.name, route.type, route.mappedOutput};
}
// Dereferences the route, which selects the overload for a single RouteOutput. An absent route
// stays absent, so it can't be taken for a route with an empty name.
std::optional<RouteFields> fields(const std::optional<RouteOutput>& route)
{
    return route ? std::optional(fields(*route)) : std::nullopt;
}
std::vector<RouteFields> fields(const std::vector<RouteOutput>& routes)
{
    std::vector<RouteFields> out;
    for (const auto& route : routes) {
        out.push_back(fields(route));
    }
    return out;
}

// Categories share the id "id" unless the caller gives one, so a test that tells categories apart
// by id has to pass its own.
ImportCategoryDefault importCategory(std::string name, std::string route = "", std::string id = "id")
{
    ImportCategoryDefault category;
    category.id = std::move(id);
    category.name = std::move(name);
    category.route = std::move(route);
    return category;
}
Folder routing(std::string name)
{
    Folder folder;
    folder.name = std::move(name);
    folder.kind = Folder::Kind::routing;
    return folder;
}
// Differs from routing in the kind alone, so where a case refuses a basic folder of a matching
// name, the kind is the reason.
Folder basic(std::string name)
{
    Folder folder = routing(std::move(name));
    folder.kind = Folder::Kind::basic;
    return folder;
}
// Passing std::nullopt gives a track outside any folder, while an empty string gives a folder
// without a name. The track's own name is the same throughout, as the folder choices don't depend
// on it.
TemplateTrack trackIn(std::optional<std::string> folder)
{
    TemplateTrack track;
    track.name = "Track";
    track.folder = std::move(folder);
    return track;
}
// Leaving out the type gives a bus. A route without a type needs an explicit std::nullopt.
RouteOutput route(std::string name, std::optional<RouteOutputType> type = RouteOutputType::bus,
                  std::optional<std::string> mapped = std::nullopt)
{
    return RouteOutput{std::move(name), type, std::move(mapped)};
}
ExportCategory exportCategory(std::string name, Names folders = {}, std::optional<RouteOutput> routeOutput = {})
{
    ExportCategory category;
    category.id = "x";
    category.categoryName = std::move(name);
    category.folders = std::move(folders);
    category.routeOutput = std::move(routeOutput);
    return category;
}

// --- settingsDefaults --------------------------------------------------------------------

struct FolderCase {
    const char* what;
    std::string categoryName;
    std::vector<Folder> folders;
    // Holds one name at most, since the first routing folder that matches is taken and the search
    // ends there.
    Names expected;
};

const std::vector<FolderCase> folderCases{
    {"a routing folder matches past its ƒ and letter case, never a basic folder of the same name",
     " Drums ",
     {basic("Drums"), routing("ƒ DRUMS")},
     {"ƒ DRUMS"}},
    {"a basic folder alone gives none", "Drums", {basic("Drums")}, {}},
    {"the first matching routing folder wins", "Vox", {routing("Σ Vox"), routing("VOX")}, {"Σ Vox"}},
    {"tabs are trimmed from the name", "\tKeys\t", {routing("-- Keys")}, {"-- Keys"}},
    {"a line break is not trimmed from the name", "Keys\n", {routing("Keys")}, {}},
    {"a name of blanks only gets none, even beside a folder whose key is empty",
     "   ",
     {routing("ƒ "), routing("")},
     {}},
    {"letter case is folded beyond ASCII", "ÉCLAT", {routing("ƒ éclat")}, {"ƒ éclat"}},
    {"canonically equal spellings match", "Cafe\u0301", {routing("caf\u00e9")}, {"caf\u00e9"}},
    {"a folder named otherwise gives none", "Drums", {routing("Drum")}, {}},
    {"no template folders give none", "Drums", {}, {}},
};

TEST(ExportCategoryDefaults, EachCategoryTakesTheFirstRoutingFolderOfItsKey)
{
    for (const auto& c : folderCases) {
        SCOPED_TRACE(c.what);
        // GIVEN one import category and the template's folders
        // WHEN the export categories are derived
        const auto derived = ops::settingsDefaults({importCategory(c.categoryName)}, c.folders);
        // THEN its folders are that folder's name as the template spells it, or none
        ASSERT_EQ(derived.size(), 1u);
        // Takes the folder's name with its sign and letter case as in the template, not the key
        // that found it.
        EXPECT_EQ(derived[0].folders, c.expected);
        EXPECT_EQ(derived[0].categoryName, c.categoryName) << "the name is kept as stored";
    }
}

struct RouteCase {
    const char* what;
    std::string importRoute;
    // Absent when cleaning leaves nothing. The derived route never has a mapped output, because an
    // import category stores only a route name.
    std::optional<RouteFields> expected;
};

// Cleaning takes off the path state, trims the ends and joins runs of blanks. " Inactive. " loses
// the state, then its blanks, and nothing is left, so no route is made. " Drum  Bus " becomes
// "Drum Bus".
const std::vector<RouteCase> routeCases{
    {"an empty route gives none", "", std::nullopt},
    {"a route of blanks gives none", "   ", std::nullopt},
    {"a route that is only a path state cleans to empty", " Inactive. ", std::nullopt},
    {"the path state is removed", "Bus 1 Inactive.", RouteFields{"Bus 1", RouteOutputType::bus, std::nullopt}},
    {"runs of blanks become one", " Drum  Bus ", RouteFields{"Drum Bus", RouteOutputType::bus, std::nullopt}},
    {"a clean route becomes a bus", "Vox", RouteFields{"Vox", RouteOutputType::bus, std::nullopt}},
};

TEST(ExportCategoryDefaults, TheImportRouteBecomesACleanedBusOrNone)
{
    for (const auto& c : routeCases) {
        SCOPED_TRACE(c.what);
        // GIVEN an import category with a route WHEN derived
        const auto derived = ops::settingsDefaults({importCategory("Drums", c.importRoute)}, {});
        // THEN its route is a bus named by the cleaned route, or absent when that is empty
        ASSERT_EQ(derived.size(), 1u);
        EXPECT_EQ(fields(derived[0].routeOutput), c.expected);
    }
}

TEST(ExportCategoryDefaults, DerivedCategoriesKeepOrderIdsAndColoursAndAreUnselectedSoloedAndUnmatched)
{
    // GIVEN import categories with their own ids and colours, two of them of the same key
    auto drums = importCategory("Drums", "Drum Bus", "drums");
    // Each category gets a colour of its own, so a colour handed to the wrong category would show.
    drums.colorArgb = 0xFF112233;
    auto drumsAgain = importCategory("drums ", "", "drums-2");
    drumsAgain.colorArgb = 0xFF445566;
    auto bass = importCategory("Bass", "", "bass");
    bass.colorArgb = 0xFF778899;

    // WHEN the export categories are derived
    const auto derived = ops::settingsDefaults({drums, drumsAgain, bass}, {routing("ƒ Drums")});

    // THEN one per import category, in order, with their ids, names and colours; the same folder
    // is given twice; none is matched or selected, and all are soloed
    ASSERT_EQ(derived.size(), 3u);
    const std::vector<std::string> ids{derived[0].id, derived[1].id, derived[2].id};
    EXPECT_EQ(ids, (Names{"drums", "drums-2", "bass"}));
    // The trailing blank is ignored when looking for a folder but survives in the stored name.
    EXPECT_EQ(derived[1].categoryName, "drums ");
    EXPECT_EQ(derived[0].colorArgb, 0xFF112233u);
    EXPECT_EQ(derived[1].colorArgb, 0xFF445566u);
    EXPECT_EQ(derived[2].colorArgb, 0xFF778899u);
    EXPECT_EQ(derived[0].folders, Names{"ƒ Drums"});
    EXPECT_EQ(derived[1].folders, Names{"ƒ Drums"});
    EXPECT_TRUE(derived[2].folders.empty());
    for (const auto& category : derived) {
        EXPECT_FALSE(category.match);
        EXPECT_FALSE(category.selected);
        EXPECT_EQ(category.mode, quenda::Mode::solo);
    }
}

TEST(ExportCategoryDefaults, NoImportCategoriesGiveNoExportCategories)
{
    EXPECT_TRUE(ops::settingsDefaults({}, {routing("Drums")}).empty());
}

// --- withCleanedRoutes -------------------------------------------------------------------

struct CleaningCase {
    const char* what;
    std::optional<RouteOutput> stored;
    std::optional<RouteFields> expected;
};

// The mapped output is kept or dropped by comparing the cleaned name with the stored one. "Drum
// Bus" becomes "Drum Bus", a different name, so "Out 1-2" goes; "Drum Bus" cleans to itself and
// keeps it. The type is left alone in both cases, even when it is absent.
const std::vector<CleaningCase> cleaningCases{
    {"two blanks in a row become one and the mapped output is dropped",
     route("Drum  Bus", RouteOutputType::bus, "Out 1-2"), RouteFields{"Drum Bus", RouteOutputType::bus, std::nullopt}},
    {"a clean route keeps its mapped output", route("Drum Bus", RouteOutputType::bus, "Out 1-2"),
     RouteFields{"Drum Bus", RouteOutputType::bus, "Out 1-2"}},
    {"the path state is removed and the type kept", route("Vox Active.", RouteOutputType::output, "A 1-2"),
     RouteFields{"Vox", RouteOutputType::output, std::nullopt}},
    {"a route without a type stays without one", route(" Keys", std::nullopt, "A 3-4"),
     RouteFields{"Keys", std::nullopt, std::nullopt}},
    {"no route stays none", std::nullopt, std::nullopt},
};

TEST(ExportCategoryDefaults, StoredRoutesAreCleanedAndLoseTheirMappingOnlyWhenTheNameChanges)
{
    for (const auto& c : cleaningCases) {
        SCOPED_TRACE(c.what);
        // GIVEN a stored category with a route
        auto stored = exportCategory("Drums", {"Kit"}, c.stored);
        // These values differ from what settingsDefaults gives, which is unselected, unmatched and
        // solo. A category built anew instead of copied would therefore fail the last comparison.
        stored.colorArgb = 0xFF010203;
        stored.selected = true;
        stored.match = true;
        stored.mode = quenda::Mode::mute;
        // WHEN its routes are cleaned
        const auto cleaned = ops::withCleanedRoutes({stored});
        // THEN only the route changes
        ASSERT_EQ(cleaned.size(), 1u);
        EXPECT_EQ(fields(cleaned[0].routeOutput), c.expected);
        auto otherFields = cleaned[0];
        // Puts the stored route back, so the comparison covers the other fields of the category.
        otherFields.routeOutput = stored.routeOutput;
        EXPECT_EQ(otherFields, stored);
    }
}

TEST(ExportCategoryDefaults, CleaningKeepsTheOrderOfTheCategories)
{
    // The middle category has no route at all and must still hold its place between the other two.
    const auto cleaned = ops::withCleanedRoutes(
        {exportCategory("A", {}, route("A  1")), exportCategory("B"), exportCategory("C", {}, route("C"))});
    ASSERT_EQ(cleaned.size(), 3u);
    EXPECT_EQ(cleaned[0].categoryName, "A");
    EXPECT_EQ(cleaned[0].routeOutput->name, "A 1");
    EXPECT_EQ(cleaned[1].categoryName, "B");
    EXPECT_EQ(cleaned[2].categoryName, "C");
}

// --- seededFromFolders -------------------------------------------------------------------

struct SeedCase {
    const char* what;
    ExportCategory category;
    Names expectedFolders;
};

// The first row names a folder the template doesn't have. It stays, because a category that
// already has a folder isn't looked up at all.
const std::vector<SeedCase> seedCases{
    {"a category with a folder is untouched, whatever the template holds",
     exportCategory("Drums", {"My Kit"}),
     {"My Kit"}},
    {"a category without folders takes the routing folder of its key", exportCategory(" drums"), {"ƒ DRUMS"}},
    {"a basic folder is never taken", exportCategory("Perc"), {}},
    {"no folder of its key leaves it without", exportCategory("Strings"), {}},
    {"a blank name takes nothing", exportCategory("  "), {}},
};

TEST(ExportCategoryDefaults, SeedingFillsOnlyCategoriesWithoutFolders)
{
    // Built to tempt a wrong match: a basic "Drums" stands before the routing one, "Perc" exists
    // only as a basic folder, and "ƒ" has an empty key that a blank category name would otherwise
    // meet.
    const std::vector<Folder> template_{basic("Drums"), routing("ƒ DRUMS"), basic("Perc"), routing("ƒ")};
    for (const auto& c : seedCases) {
        SCOPED_TRACE(c.what);
        // GIVEN a stored category WHEN seeded from the template's folders
        const auto seeded = ops::seededFromFolders({c.category}, template_);
        // THEN only its folders may change
        ASSERT_EQ(seeded.size(), 1u);
        EXPECT_EQ(seeded[0].folders, c.expectedFolders);
        // Restores the folders in a copy, so a change to another field of the category would be
        // noticed.
        auto otherFields = seeded[0];
        otherFields.folders = c.category.folders;
        EXPECT_EQ(otherFields, c.category);
    }
}

// --- refreshRoutes -----------------------------------------------------------------------

struct RefreshCase {
    const char* what;
    // Only categories whose route key is missing from the session add a route, and the first of
    // several equal ones is listed.
    std::vector<ExportCategory> categories;
    // Listed in full and unchanged, repeats included, so the result is never shorter than this
    // list.
    std::vector<RouteOutput> session;
    // Adds a route only if neither the categories, the session nor an earlier template route has
    // its key.
    std::vector<RouteOutput> template_;
    std::vector<RouteFields> expected;
};

// In the third row "Bus A" is missing from the session and comes first, and "bus a" repeats it.
// "Main" follows from the session. Of the template's routes, "Main " and "BUS  A" have keys
// already listed, "Bus B" is new and "bus b" repeats it, which leaves three. Cleaning serves the
// comparison only: "Vox  Bus" in the second row is listed with both blanks and its mapped output.
// A path state doesn't count either, so "Drums Bus Inactive." equals "drums bus" in the first row.
const std::vector<RefreshCase> refreshCases{
    {"routes that the session has are listed once, as the session has them",
     {exportCategory("Drums", {}, route("Drums Bus"))},
     {route("drums bus", RouteOutputType::output)},
     {route("Drums Bus Inactive.")},
     {{"drums bus", RouteOutputType::output, std::nullopt}}},
    {"a category route the session lacks comes first, as stored",
     {exportCategory("Vox", {}, route("Vox  Bus", RouteOutputType::bus, "Out 3-4"))},
     {route("Out 1-2", RouteOutputType::output), route("Drums", RouteOutputType::bus)},
     {},
     {{"Vox  Bus", RouteOutputType::bus, "Out 3-4"},
      {"Out 1-2", RouteOutputType::output, std::nullopt},
      {"Drums", RouteOutputType::bus, std::nullopt}}},
    {"template routes nobody has come last; repeats among categories are dropped",
     {exportCategory("A", {}, route("Bus A")), exportCategory("B"), exportCategory("C", {}, route("bus a"))},
     {route("Main")},
     {route("Main "), route("Bus B"), route("BUS  A"), route("bus b")},
     {{"Bus A", RouteOutputType::bus, std::nullopt},
      {"Main", RouteOutputType::bus, std::nullopt},
      {"Bus B", RouteOutputType::bus, std::nullopt}}},
    {"repeats among the session routes are kept",
     {},
     {route("Main"), route("main"), route("Main", RouteOutputType::bus, "Out 1-2")},
     {route("MAIN")},
     {{"Main", RouteOutputType::bus, std::nullopt},
      {"main", RouteOutputType::bus, std::nullopt},
      {"Main", RouteOutputType::bus, "Out 1-2"}}},
    {"without categories or template routes the result is the session routes",
     {},
     {route("Out 1-2", RouteOutputType::output)},
     {},
     {{"Out 1-2", RouteOutputType::output, std::nullopt}}},
    {"nothing gives nothing", {}, {}, {}, {}},
};

// The order matters as much as the contents, since the lists are compared element by element.
TEST(ExportCategoryDefaults, RouteChoicesAreMissingCategoryRoutesThenSessionRoutesThenNewTemplateRoutes)
{
    for (const auto& c : refreshCases) {
        SCOPED_TRACE(c.what);
        // GIVEN categories, the session's routes and the template's routes
        // WHEN the route choices are refreshed
        const auto choices = ops::refreshRoutes(c.categories, c.session, c.template_);
        // THEN they are listed in that order with the first form of each route key
        EXPECT_EQ(fields(choices), c.expected);
    }
}

// --- folder choices ----------------------------------------------------------------------

TEST(ExportCategoryDefaults, TrackFolderNamesKeepTheFirstSpellingAndSkipEmptyNames)
{
    // GIVEN tracks at top level, in unnamed folders and in folders spelt in two letter cases
    const std::vector<TemplateTrack> tracks{trackIn("Drums"), trackIn(std::nullopt), trackIn(""),
                                            trackIn("DRUMS"), trackIn("Keys"),       trackIn("drums"),
                                            trackIn("ÉCLAT"), trackIn("éclat")};
    // WHEN their folder names are listed
    // THEN each name appears once, as first met, in track order
    EXPECT_EQ(ops::templateTrackFolderNames(tracks), (Names{"Drums", "Keys", "ÉCLAT"}));
    // A template without tracks gives an empty list.
    EXPECT_TRUE(ops::templateTrackFolderNames({}).empty());
}

struct FolderChoiceCase {
    const char* what;
    std::vector<Folder> folders;
    std::vector<TemplateTrack> tracks;
    Names expected;
};

// Unlike the derivation of categories, this takes folders of either kind. In the first row the
// unnamed folder is skipped and "drums" from a track repeats "Drums", so only "Keys" is added. In
// the second "perc" repeats "Perc", and the track outside any folder adds nothing.
const std::vector<FolderChoiceCase> folderChoiceCases{
    {"folders first, then the tracks' folders, each name once ignoring case",
     {routing("Drums"), routing("")},
     {trackIn("drums"), trackIn("Keys")},
     {"Drums", "Keys"}},
    {"basic folders are choices too, in template order",
     {basic("Perc"), routing("ƒ Drums"), basic("perc")},
     {trackIn(std::nullopt), trackIn("Strings")},
     {"Perc", "ƒ Drums", "Strings"}},
    {"the tracks' folders alone", {}, {trackIn("Keys"), trackIn("KEYS")}, {"Keys"}},
    {"nothing gives nothing", {}, {}, {}},
};

TEST(ExportCategoryDefaults, FolderChoicesAreTheTemplateFoldersThenTheTracksFoldersWithoutRepeats)
{
    for (const auto& c : folderChoiceCases) {
        SCOPED_TRACE(c.what);
        // The spelling met first wins, so a template folder's spelling goes before that of a
        // track's folder.
        EXPECT_EQ(ops::dedupedByName(c.folders, c.tracks), c.expected);
    }
}

} // namespace
