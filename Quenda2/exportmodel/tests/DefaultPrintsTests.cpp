/*
 * Checks how a fixed table of four template mixes is turned into prints, given the categories in
 * Settings, the mixes a user dismissed and a flag that keeps mixes with missing categories. Each
 * mix yields one text line saying what happened to it, but a print only if it is minted, so there
 * can be fewer prints than lines. Prints and lines both follow table order, and the print index
 * counts minted prints only. The builders return fresh values, so a test may change its categories
 * without affecting another.
 */
#include <Quenda2/exportmodel/DefaultPrints.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using quenda::ExportCategory;
using quenda::Mode;
using quenda::Print;

// Leaves the route and folders at their defaults, so a category built here can be matched to a mix
// only by its name.
ExportCategory defaultPrintsCategory(std::string id, std::string name)
{
    return ExportCategory{.id = std::move(id), .categoryName = std::move(name)};
}

// The order is relied on below: one test drops LV FX by removing the last element, and another
// edits the accappella category at position 0.
std::vector<ExportCategory> templateCategories()
{
    return {defaultPrintsCategory("acc", "ACCAPPELLA"), defaultPrintsCategory("ins", "INSTRUMENTAL"),
            defaultPrintsCategory("lvb", "LV BUSS"), defaultPrintsCategory("lvf", "LV FX")};
}

// Keeps the order of the prints, so comparing the result checks both which mixes were minted and
// their sequence.
std::vector<std::string> namesOfDefaultPrints(const std::vector<Print>& prints)
{
    std::vector<std::string> names;
    for (const auto& print : prints) {
        names.push_back(print.name);
    }
    return names;
}

std::vector<std::string> categoryIDsOf(const Print& print)
{
    std::vector<std::string> ids;
    for (const auto& category : print.categories) {
        ids.push_back(category.id);
    }
    return ids;
}

TEST(DefaultPrints, TheTableHoldsTheFourMixesOfTheTemplateInOrder)
{
    // Bound by reference on purpose: a copy would make the address comparison at the end fail.
    const auto& mixes = quenda::defaultTemplateMixes();
    // An assertion and not an expectation, because the fixed positions read next would be out of
    // range in a shorter table.
    ASSERT_EQ(mixes.size(), 4u);
    EXPECT_EQ(mixes[0].name, "Accappella");
    EXPECT_EQ(mixes[0].categories, std::vector<std::string>{"ACCAPPELLA"});
    EXPECT_EQ(mixes[1].name, "Instrumental");
    EXPECT_EQ(mixes[2].name, "TV Mix");
    EXPECT_EQ(mixes[2].categories, (std::vector<std::string>{"LV BUSS", "LV FX"}));
    // This flag is what turns the TV Mix print into mute mode once at least one of its categories
    // is found.
    EXPECT_TRUE(mixes[2].mutes);
    EXPECT_EQ(mixes[3].name, "Full Mix");
    // With no category to look for, Full Mix can never lack one, which is why it is minted even
    // when Settings holds no categories.
    EXPECT_TRUE(mixes[3].categories.empty());
    for (const auto& mix : mixes) {
        EXPECT_FALSE(mix.source.has_value()) << mix.name;
    }
    // The dismissal id is a prefix plus the mix name with its letter case kept. The same strings
    // are expected in the dismissed set, so changing the format or renaming a mix would make
    // stored dismissals stop matching.
    EXPECT_EQ(quenda::dismissalID(mixes[2]), "template-mix:TV Mix");
    // Equal addresses show that both calls hand out one shared table and do not build a new one.
    EXPECT_EQ(&mixes, &quenda::defaultTemplateMixes());
}

TEST(DefaultPrints, AllCategoriesPresentMintsFourFavouritesWithTheirLines)
{
    const auto result = quenda::defaultPrints(templateCategories(), {}, false);

    EXPECT_EQ(namesOfDefaultPrints(result.prints),
              (std::vector<std::string>{"Accappella", "Instrumental", "TV Mix", "Full Mix"}));
    // The mode word and the bracketed category names appear only when there is something to
    // isolate; otherwise the line ends in "isolate nothing".
    EXPECT_EQ(result.lines, (std::vector<std::string>{
                                "Accappella \u2192 capture 'general mix', solo [ACCAPPELLA]",
                                "Instrumental \u2192 capture 'general mix', solo [INSTRUMENTAL]",
                                "TV Mix \u2192 capture 'general mix', mute [LV BUSS, LV FX]",
                                "Full Mix \u2192 capture 'general mix', isolate nothing",
                            }));
    // The loop below indexes the prints up to position 3, so the size has to be certain first.
    ASSERT_EQ(result.prints.size(), 4u);
    const std::vector<std::vector<std::string>> expectedCategories{{"acc"}, {"ins"}, {"lvb", "lvf"}, {}};
    // Full Mix is expected in solo mode although it solos nothing: mute is used only for a mix
    // that mutes and has categories.
    const std::vector<Mode> expectedModes{Mode::solo, Mode::solo, Mode::mute, Mode::solo};
    for (std::size_t i = 0; i < 4; ++i) {
        const Print& print = result.prints[i];
        SCOPED_TRACE(print.name);
        EXPECT_EQ(print.index, static_cast<std::int64_t>(i));
        EXPECT_EQ(categoryIDsOf(print), expectedCategories[i]);
        EXPECT_EQ(print.mode, expectedModes[i]);
        // The flag has to agree with the mode: true for the solo prints, false for TV Mix.
        EXPECT_EQ(print.isSetSoloExport, expectedModes[i] == Mode::solo);
        EXPECT_TRUE(print.favorite);
        EXPECT_FALSE(print.fromShortcut);
        EXPECT_EQ(print.format, (quenda::Format{.channel = quenda::Channel::stereo, .individualTracks = false}));
        // From here on the checks cover what a minted print leaves unset: it has no track
        // selection, route, time range or format override of its own.
        EXPECT_TRUE(print.tracks.empty());
        EXPECT_FALSE(print.routeOutput.has_value());
        EXPECT_FALSE(print.inheritedSource.has_value());
        EXPECT_TRUE(print.startTime.empty());
        EXPECT_TRUE(print.stopTime.empty());
        EXPECT_FALSE(print.markerRange.has_value());
        EXPECT_FALSE(print.formatOverrides.has_value());
    }
}

// One table entry. The lines list has four elements in each case, one per mix, while names lists
// only the mixes that were minted; keep is passed on as the third argument.
struct DefaultPrintsCase {
    const char* what;
    std::vector<ExportCategory> categories;
    std::set<std::string> dismissed;
    bool keep;
    std::vector<std::string> names;
    std::vector<std::string> lines;
};

// A dismissed mix is dropped. Otherwise a mix with a missing category is dropped unless keep is
// set, in which case it is minted with the categories that were found.
TEST(DefaultPrints, DismissalsMissingCategoriesAndLetterCaseDecideWhatIsMinted)
{
    // The lambda is called on the spot so that the shortened list can be const. It lacks LV FX,
    // which leaves TV Mix with one of its two categories.
    const auto withoutLVFX = [] {
        auto categories = templateCategories();
        categories.pop_back();
        return categories;
    }();
    // Without LV FX, the TV Mix line names only that category as missing; with keep set, the same
    // input gives mute [LV BUSS]. A dismissal must equal the full id, so both "template-mix:tv
    // mix" and the bare "TV Mix" have no effect. In the last case i1 "Instrumental" and i2
    // "INSTRUMENTAL" both fit, and the line shows [Instrumental], the spelling of the first.
    const std::vector<DefaultPrintsCase> cases{
        {"a dismissed mix is not minted and takes no index",
         templateCategories(),
         {"template-mix:TV Mix"},
         false,
         {"Accappella", "Instrumental", "Full Mix"},
         {"Accappella \u2192 capture 'general mix', solo [ACCAPPELLA]",
          "Instrumental \u2192 capture 'general mix', solo [INSTRUMENTAL]", "TV Mix: dismissed by the user, not minted",
          "Full Mix \u2192 capture 'general mix', isolate nothing"}},
        {"a dismissal differing in letter case dismisses nothing",
         templateCategories(),
         {"template-mix:tv mix", "TV Mix"},
         false,
         {"Accappella", "Instrumental", "TV Mix", "Full Mix"},
         {"Accappella \u2192 capture 'general mix', solo [ACCAPPELLA]",
          "Instrumental \u2192 capture 'general mix', solo [INSTRUMENTAL]",
          "TV Mix \u2192 capture 'general mix', mute [LV BUSS, LV FX]",
          "Full Mix \u2192 capture 'general mix', isolate nothing"}},
        {"a missing category skips the mix",
         withoutLVFX,
         {},
         false,
         {"Accappella", "Instrumental", "Full Mix"},
         {"Accappella \u2192 capture 'general mix', solo [ACCAPPELLA]",
          "Instrumental \u2192 capture 'general mix', solo [INSTRUMENTAL]",
          "TV Mix: no LV FX category in Settings \u2014 no print",
          "Full Mix \u2192 capture 'general mix', isolate nothing"}},
        {"kept with a missing category, the mix isolates what was found",
         withoutLVFX,
         {},
         true,
         {"Accappella", "Instrumental", "TV Mix", "Full Mix"},
         {"Accappella \u2192 capture 'general mix', solo [ACCAPPELLA]",
          "Instrumental \u2192 capture 'general mix', solo [INSTRUMENTAL]",
          "TV Mix \u2192 capture 'general mix', mute [LV BUSS]",
          "Full Mix \u2192 capture 'general mix', isolate nothing"}},
        {"no categories at all mint only the full mix",
         {},
         {},
         false,
         {"Full Mix"},
         {"Accappella: no ACCAPPELLA category in Settings \u2014 no print",
          "Instrumental: no INSTRUMENTAL category in Settings \u2014 no print",
          "TV Mix: no LV BUSS, LV FX category in Settings \u2014 no print",
          "Full Mix \u2192 capture 'general mix', isolate nothing"}},
        {"no categories kept mint four whole mixes",
         {},
         {},
         true,
         {"Accappella", "Instrumental", "TV Mix", "Full Mix"},
         {"Accappella \u2192 capture 'general mix', isolate nothing",
          "Instrumental \u2192 capture 'general mix', isolate nothing",
          "TV Mix \u2192 capture 'general mix', isolate nothing",
          "Full Mix \u2192 capture 'general mix', isolate nothing"}},
        {"names match ignoring case and keep the stored spelling; the first of equal names wins",
         {defaultPrintsCategory("a", "Accappella"), defaultPrintsCategory("i1", "Instrumental"),
          defaultPrintsCategory("i2", "INSTRUMENTAL"), defaultPrintsCategory("b", "lv buss"),
          defaultPrintsCategory("f", "Lv Fx")},
         {},
         false,
         {"Accappella", "Instrumental", "TV Mix", "Full Mix"},
         {"Accappella \u2192 capture 'general mix', solo [Accappella]",
          "Instrumental \u2192 capture 'general mix', solo [Instrumental]",
          "TV Mix \u2192 capture 'general mix', mute [lv buss, Lv Fx]",
          "Full Mix \u2192 capture 'general mix', isolate nothing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = quenda::defaultPrints(c.categories, c.dismissed, c.keep);
        EXPECT_EQ(namesOfDefaultPrints(result.prints), c.names);
        EXPECT_EQ(result.lines, c.lines);
        // Indexes stay without gaps when a mix is skipped: with TV Mix dismissed, Full Mix gets
        // index 2 and not 3.
        for (std::size_t i = 0; i < result.prints.size(); ++i) {
            EXPECT_EQ(result.prints[i].index, static_cast<std::int64_t>(i));
        }
    }
}

TEST(DefaultPrints, AMixWhoseCategoriesAreAllMissingRendersTheWholeMix)
{
    const auto result = quenda::defaultPrints({}, {}, true);
    ASSERT_EQ(result.prints.size(), 4u);
    for (const auto& print : result.prints) {
        SCOPED_TRACE(print.name);
        EXPECT_TRUE(print.categories.empty());
        // This includes TV Mix, whose table entry mutes: with nothing found to mute, it is minted
        // in solo mode like the others.
        EXPECT_EQ(print.mode, Mode::solo);
        EXPECT_TRUE(print.isSetSoloExport);
    }
}

TEST(DefaultPrints, TheMatchedCategoriesAreTheSettingsOwnValues)
{
    auto categories = templateCategories();
    // The new spelling still matches "ACCAPPELLA", because names are compared ignoring case.
    categories[0].categoryName = "Accappella";
    // Neither the route nor the folders are needed to find the category by name, so they reach the
    // print only if the stored value is carried over whole.
    categories[0].routeOutput = quenda::RouteOutput{.name = "ACC Bus", .type = quenda::RouteOutputType::bus};
    categories[0].folders = {"Vox"};
    const auto result = quenda::defaultPrints(categories, {}, false);
    // Both assertions guard the element access that follows them, so they have to come first and
    // in this order.
    ASSERT_FALSE(result.prints.empty());
    ASSERT_EQ(result.prints[0].categories.size(), 1u);
    EXPECT_EQ(result.prints[0].categories[0], categories[0]);
}

TEST(DefaultPrints, EveryCallMintsNewIDs)
{
    const auto first = quenda::defaultPrints(templateCategories(), {}, false);
    const auto second = quenda::defaultPrints(templateCategories(), {}, false);
    std::set<QUuid> ids;
    // Iterating over pointers avoids copying the two results.
    for (const auto* result : {&first, &second}) {
        for (const auto& print : result->prints) {
            // Needed besides the count below, since a single null id would still count as one
            // distinct value.
            EXPECT_FALSE(print.id.isNull());
            ids.insert(print.id);
        }
    }
    // The set drops duplicates, so two calls with four prints each give 8 only if no id repeats
    // within a call or between calls.
    EXPECT_EQ(ids.size(), 8u);
}

} // namespace
