/*
 * Checks how `deriveCategoryPrints` turns print templates into prints that carry live categories
 * and tracks from the current session. Each test describes its input in a `DerivationCall`, and
 * `derive` runs it against a `DerivationSession`, the default one unless the test passes its own.
 * The cases cover resolving tracks by bus, by folder and by hand-picked names, borrowing
 * categories from a matching category print, and the templates that yield no print. Expected track
 * lists follow the order of the session's tracks, so reordering the fixture changes what the tests
 * must expect.
 */
#include <Quenda2/exportmodel/CategoryPrintDerivation.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using ptk::Track;
using quenda::ExportCategory;
using quenda::ExportCategorySourceMode;
using quenda::Print;
using quenda::RouteOutput;
using quenda::RouteOutputType;

// A session: a drums folder with two tracks, a vocal routed to the vocal bus, a hidden vocal
// double routed there too, and a guitar.
struct DerivationSession {
    // The two ways to reach a track by bus are both here: Lead Vox outputs to "Vox Bus" itself,
    // while Kick and Snare are reached through their folder, whose input is "Drum Bus". Guitar is
    // on neither bus, so it appears only when picked by name.
    std::vector<Track> tracks{
        Track{.name = "Drums", .type = ptk::TrackType::routingFolder},
        Track{.name = "Kick", .parent = "Drums"},
        Track{.name = "Snare", .parent = "Drums"},
        Track{.name = "Lead Vox", .output = "Vox Bus"},
        Track{.name = "Vox Double", .output = "Vox Bus", .isHidden = true},
        Track{.name = "Guitar", .output = "Out 1-2"},
    };
    std::map<std::string, std::string> folderInputs{{"Drums", "Drum Bus"}};
    std::map<std::string, std::string> trackOutputs{};
};

// Id and display name are separate arguments so that a test can give two categories the same id
// but different names or buses.
ExportCategory derivationCategory(std::string id, std::string name, std::string bus)
{
    return ExportCategory{.id = std::move(id),
                          .categoryName = std::move(name),
                          .routeOutput = RouteOutput{.name = std::move(bus), .type = RouteOutputType::bus}};
}

Print derivationTemplate(std::string name, std::vector<ExportCategory> categories = {})
{
    Print print;
    print.name = std::move(name);
    print.categories = std::move(categories);
    // These two values are set so that tests can see a template's own fields carried over to the
    // derived print.
    print.favorite = true;
    print.startTime = "00:00:01:00";
    return print;
}

std::vector<std::string> derivationTrackNames(const Print& print)
{
    return ptk::names(print.tracks);
}

std::vector<std::string> derivationCategoryNames(const Print& print)
{
    std::vector<std::string> names;
    for (const auto& category : print.categories) {
        names.push_back(category.categoryName);
    }
    return names;
}

// The defaults let a test name just the inputs it is about. Designated initializers must follow
// the order of declaration, so moving a field here breaks the calls that name it.
struct DerivationCall {
    std::vector<ExportCategory> categories;
    std::map<QUuid, std::set<std::string>> picked{};
    std::vector<Print> categoryPrints{};
    ExportCategorySourceMode mode = ExportCategorySourceMode::routing;
};

std::vector<Print> derive(const std::vector<Print>& templates, const DerivationCall& call,
                          const DerivationSession& session = {})
{
    return quenda::deriveCategoryPrints(templates, session.tracks, call.categories, call.mode, session.folderInputs,
                                        session.trackOutputs, call.picked, call.categoryPrints);
}

TEST(CategoryPrintDerivation, ATemplateTakesTheLiveCategoriesAndTheirTracks)
{
    // Shares the id "drums" with the live category but has another name and bus, so the result
    // shows which of the two was used.
    const auto staleDrums = derivationCategory("drums", "Old drums", "Old Bus");
    const auto liveDrums = derivationCategory("drums", "Drums", "Drum Bus");
    const auto vox = derivationCategory("vox", "Vocals", "Vox Bus");
    const Print stem = derivationTemplate("Drums and vox", {staleDrums, vox});

    // The live list puts vox before drums, the reverse of the template, so the expected
    // {liveDrums, vox} cannot come from the live order. "Shadow" repeats the id "drums" later in
    // the list and must lose.
    const auto derived = derive({stem}, {.categories = {vox, liveDrums, derivationCategory("drums", "Shadow", "X")}});

    // An assertion that stops the test, because `derived[0]` on an empty vector would be undefined
    // behaviour.
    ASSERT_EQ(derived.size(), 1u);
    const Print& print = derived[0];
    EXPECT_EQ(print.id, stem.id);
    EXPECT_EQ(print.name, stem.name);
    EXPECT_EQ(print.startTime, stem.startTime);
    EXPECT_TRUE(print.favorite);
    // The live categories, in the template's order; the first of a shared id wins.
    EXPECT_EQ(print.categories, (std::vector<ExportCategory>{liveDrums, vox}));
    // Session order; the hidden double shares no name with a resolved track, so it stays out.
    EXPECT_EQ(derivationTrackNames(print), (std::vector<std::string>{"Drums", "Kick", "Snare", "Lead Vox"}));
}

TEST(CategoryPrintDerivation, ADeletedCategoryHidesTheTemplateUntilItsIDIsLiveAgain)
{
    const auto drums = derivationCategory("drums", "Drums", "Drum Bus");
    const Print stem = derivationTemplate("Drum stem", {drums});

    // Neither another live category nor an empty list contains the id "drums", so no print comes
    // back at all, rather than one without tracks.
    EXPECT_TRUE(derive({stem}, {.categories = {derivationCategory("vox", "Vocals", "Vox Bus")}}).empty());
    EXPECT_TRUE(derive({stem}, {.categories = {}}).empty());

    // Same id under a new name: the print returns, showing that the id links template and category
    // and that the name is taken from the live one.
    const auto back = derive({stem}, {.categories = {derivationCategory("drums", "Drums again", "Drum Bus")}});
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(derivationCategoryNames(back[0]), std::vector<std::string>{"Drums again"});
    EXPECT_EQ(derivationTrackNames(back[0]), (std::vector<std::string>{"Drums", "Kick", "Snare"}));
}

TEST(CategoryPrintDerivation, TracksPickedInThisSessionWinOverTheCategories)
{
    const auto drums = derivationCategory("drums", "Drums", "Drum Bus");
    const Print stem = derivationTemplate("Drum stem", {drums});
    // The picked set sorts as Gone track, Guitar, Kick, Vox Double. The expected Kick, Vox Double,
    // Guitar therefore shows that the order comes from the session. Guitar is not on the
    // category's bus, so it can only come from the pick.
    const auto derived =
        derive({stem}, {.categories = {drums}, .picked = {{stem.id, {"Guitar", "Gone track", "Vox Double", "Kick"}}}});
    ASSERT_EQ(derived.size(), 1u);
    // Session order, hidden tracks included, names no longer in the session dropped.
    EXPECT_EQ(derivationTrackNames(derived[0]), (std::vector<std::string>{"Kick", "Vox Double", "Guitar"}));
    // The pick replaces the tracks only; the live category is still attached.
    EXPECT_EQ(derived[0].categories, std::vector<ExportCategory>{drums});
}

TEST(CategoryPrintDerivation, AHiddenTrackNamedLikeAResolvedTrackIsIncluded)
{
    DerivationSession session;
    // This hidden track has no output, so only its name can bring it in. Vox Double is hidden and
    // on the same bus but named differently, so the expected size is 2, not 3.
    session.tracks.push_back(Track{.name = "Lead Vox", .isHidden = true});
    const auto vox = derivationCategory("vox", "Vocals", "Vox Bus");
    const auto derived = derive({derivationTemplate("Vox", {vox})}, {.categories = {vox}}, session);
    ASSERT_EQ(derived.size(), 1u);
    ASSERT_EQ(derived[0].tracks.size(), 2u);
    // The added track stands last in the session, so it is second here, after the visible Lead
    // Vox.
    EXPECT_EQ(derived[0].tracks[1].name, "Lead Vox");
    EXPECT_TRUE(derived[0].tracks[1].isHidden);
}

TEST(CategoryPrintDerivation, FolderModeResolvesTheCategoriesFolders)
{
    // The folder is given as "drums" while the track is "Drums", so the letter case must not
    // matter. The category has no route, which leaves the folder as its only source of tracks.
    ExportCategory drums{.id = "drums", .categoryName = "Drums", .folders = {"drums"}};
    const auto derived = derive({derivationTemplate("Drums", {drums})},
                                {.categories = {drums}, .mode = ExportCategorySourceMode::folders});
    ASSERT_EQ(derived.size(), 1u);
    EXPECT_EQ(derivationTrackNames(derived[0]), (std::vector<std::string>{"Drums", "Kick", "Snare"}));
}

TEST(CategoryPrintDerivation, ATemplateWithoutCategoriesBorrowsThemFromItsCategoryPrint)
{
    const auto drums = derivationCategory("drums", "Drums", "Drum Bus");
    // Has the favourite's name and holds the category that the favourite lacks.
    Print counterpart = derivationTemplate("Drum stem", {drums});
    Print favourite = derivationTemplate("Drum stem");
    // This track is not in the session. It must give way to the tracks found through the borrowed
    // category.
    favourite.tracks = {Track{.name = "Stale"}};

    const auto derived = derive({favourite}, {.categories = {drums}, .categoryPrints = {counterpart}});
    ASSERT_EQ(derived.size(), 1u);
    EXPECT_EQ(derived[0].id, favourite.id);
    EXPECT_EQ(derived[0].categories, std::vector<ExportCategory>{drums});
    EXPECT_EQ(derivationTrackNames(derived[0]), (std::vector<std::string>{"Drums", "Kick", "Snare"}));
}

TEST(CategoryPrintDerivation, TemplatesWithoutCategoriesKeepTheirFieldsButNoTracks)
{
    Print plain = derivationTemplate("Rough mix");
    // Kick does exist in the session, yet the print must come back without it: a template's own
    // tracks are not carried over.
    plain.tracks = {Track{.name = "Kick"}};
    Print fullMix = derivationTemplate("full mix");
    Print counterpartFull = derivationTemplate("full mix");
    Print unnamed = derivationTemplate("");
    Print namedLikeUnnamed = derivationTemplate("");

    struct Case {
        const char* what;
        std::vector<Print> templates;
        std::vector<Print> categoryPrints;
        std::vector<QUuid> ids;
    };
    // No print in this table has categories, so even a matched counterpart has none to lend. What
    // varies is whether the template is listed: "Rough mix" is listed on its own, but "full mix"
    // needs a counterpart.
    const std::vector<Case> cases{
        {"a plain favourite is listed without tracks", {plain}, {}, {plain.id}},
        {"a default mix name in any letter case without a counterpart is left out", {fullMix}, {}, {}},
        {"with a counterpart of its identity it is listed", {fullMix}, {counterpartFull}, {fullMix.id}},
        {"an unnamed favourite meets its category print by id only",
         {unnamed},
         {namedLikeUnnamed, unnamed},
         {unnamed.id}},
    };
    for (const auto& c : cases) {
        // Adds the case's description to a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.what);
        const auto derived = derive(
            c.templates, {.categories = {derivationCategory("x", "X", "X Bus")}, .categoryPrints = c.categoryPrints});
        std::vector<QUuid> ids;
        for (const auto& print : derived) {
            ids.push_back(print.id);
            EXPECT_TRUE(print.tracks.empty());
            EXPECT_TRUE(print.categories.empty());
            EXPECT_EQ(print.startTime, "00:00:01:00");
        }
        // Comparing whole lists checks number and order too. For the case that is left out, the
        // loop above never runs and this is the one check that counts.
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(CategoryPrintDerivation, AnUnnamedFavouriteIsNotMatchedToAnotherUnnamedPrint)
{
    const auto drums = derivationCategory("drums", "Drums", "Drum Bus");
    const Print favourite = derivationTemplate("");
    // Two empty names are equal as text, but must not count as a match. A wrong match would show,
    // because this print has a category to lend.
    const Print otherUnnamed = derivationTemplate("", {drums});
    const auto derived = derive({favourite}, {.categories = {drums}, .categoryPrints = {otherUnnamed}});
    ASSERT_EQ(derived.size(), 1u);
    EXPECT_TRUE(derived[0].categories.empty());

    // The same print with just its id changed to the favourite's. The category now comes across,
    // so the id alone is enough when there is no name.
    Print sameID = otherUnnamed;
    sameID.id = favourite.id;
    const auto matched = derive({favourite}, {.categories = {drums}, .categoryPrints = {sameID}});
    ASSERT_EQ(matched.size(), 1u);
    EXPECT_EQ(matched[0].categories, std::vector<ExportCategory>{drums});
}

TEST(CategoryPrintDerivation, OnePrintPerTemplateInTheTemplatesOrder)
{
    const auto drums = derivationCategory("drums", "Drums", "Drum Bus");
    const auto vox = derivationCategory("vox", "Vocals", "Vox Bus");
    // The middle template's only category is not live, so it drops out and three templates give
    // two prints. The live categories are listed drums first, so Vox coming first shows that the
    // templates set the order.
    const std::vector<Print> templates{derivationTemplate("Vox", {vox}),
                                       derivationTemplate("Gone", {derivationCategory("gone", "Gone", "G")}),
                                       derivationTemplate("Drums", {drums})};
    const auto derived = derive(templates, {.categories = {drums, vox}});
    ASSERT_EQ(derived.size(), 2u);
    EXPECT_EQ(derived[0].name, "Vox");
    EXPECT_EQ(derived[1].name, "Drums");
}

} // namespace
