/*
 * Pins down how deleting prints turns into a plan: the ids to take out of the session, category
 * and favourite stores, and the category keys to dismiss. The helpers build categories and prints
 * as plain values, and a test hands copies of one print to `removalPlan` both as a listed row and
 * as a member of a store, so the match rests on the id that copies share. Where a key comes from a
 * legacy name match, the log is captured and compared along with the plan. The last test tries the
 * name match by itself.
 */
#include <Quenda2/exportmodel/PrintRemovalPlan.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using quenda::ExportCategory;
using quenda::Print;
using quenda::PrintRemovalPlan;

ExportCategory removalCategory(std::string id, std::string name)
{
    return ExportCategory{.id = std::move(id), .categoryName = std::move(name)};
}

// Each call gives a print with an id of its own, which is how the tests tell prints apart; a copy
// of the result keeps that id.
Print removalPrint(std::string name, std::vector<ExportCategory> categories = {}, bool favorite = false)
{
    Print print;
    print.name = std::move(name);
    print.categories = std::move(categories);
    print.favorite = favorite;
    return print;
}

std::vector<std::string> removalLogLines(const sk::log::ScopedCapture& capture)
{
    return capture.lines("com.velto.Quenda2", "general");
}

TEST(PrintRemovalPlan, IdsThatAreNotListedPlanNothing)
{
    const Print session = removalPrint("Session print");
    const Print category = removalPrint("Drums", {removalCategory("drums", "Drums")});
    const Print listed = removalPrint("Listed");
    // Both ids exist in a store, but `listed` holds another print, so neither is planned: the list
    // decides which ids count, the stores only where they are removed from.
    const auto plan = quenda::removalPlan({session.id, category.id}, {listed}, {session}, {category},
                                          {removalCategory("drums", "Drums")});
    EXPECT_EQ(plan, PrintRemovalPlan{});
}

TEST(PrintRemovalPlan, EachDeletedPrintLeavesTheStoreItCameFrom)
{
    const auto drums = removalCategory("drums", "Drums");
    const Print session = removalPrint("Session print");
    const Print category = removalPrint("Drum stem", {drums});
    const Print favourite = removalPrint("My favourite", {}, true);
    const Print favouriteCategory = removalPrint("Fav stem", {drums}, true);
    const Print kept = removalPrint("Kept");
    const std::vector<Print> listed{session, category, favourite, favouriteCategory, kept};

    // `kept` is listed and in the session store but not asked for, so it must stay out of
    // `sessionIDs`. No favourite store is passed in: the two favourites are known by their own
    // flag.
    const auto plan = quenda::removalPlan({session.id, category.id, favourite.id, favouriteCategory.id}, listed,
                                          {session, kept}, {category, favouriteCategory}, {drums});

    EXPECT_EQ(plan.sessionIDs, std::set<QUuid>{session.id});
    // `favouriteCategory` lands in two sets at once, because it lies in the category store and
    // carries the favourite flag.
    EXPECT_EQ(plan.categoryIDs, (std::set<QUuid>{category.id, favouriteCategory.id}));
    EXPECT_EQ(plan.favoriteIDs, (std::set<QUuid>{favourite.id, favouriteCategory.id}));
    // Both category prints resolve to the same category: its id once.
    EXPECT_EQ(plan.dismissedKeys, std::vector<std::string>{"drums"});
}

// `print` serves as the listed row and as the category store's entry, `categories` are the live
// ones. `keys` and `log` are compared whole and in order, so an empty list demands that nothing is
// dismissed or logged.
struct RemovalKeyCase {
    const char* what;
    Print print;
    std::vector<ExportCategory> categories;
    std::vector<std::string> keys;
    std::vector<std::string> log;
};

// A key is sought in three steps: an exact template mix name, then the print's first category if
// it is still live, then the first live category whose name matches. "drum" lost its first
// category, so the name match gives "drums-id" although its second category, Bass, is live.
TEST(PrintRemovalPlan, ACategoryPrintIsDismissedByTemplateMixLiveCategoryOrLegacyName)
{
    const auto drums = removalCategory("drums-id", "Drums");
    const auto bass = removalCategory("bass-id", "Bass");
    const std::vector<RemovalKeyCase> cases{
        {"a default template mix by its exact name, even with live categories",
         removalPrint("TV Mix", {drums}),
         {drums},
         {"template-mix:TV Mix"},
         {}},
        {"a template mix name in another letter case is not one",
         removalPrint("tv mix", {drums}),
         {drums},
         {"drums-id"},
         {}},
        {"the first category by id", removalPrint("Anything", {drums, bass}), {bass, drums}, {"drums-id"}, {}},
        {"a live second category does not count; the legacy name match logs",
         removalPrint("drum", {removalCategory("gone", "Gone"), bass}),
         {bass, drums},
         {"drums-id"},
         {"removalPlan: 'drum' carries no live category \u2014 dismissed 'Drums' by legacy name match"}},
        {"a print without categories by the first matching category name",
         removalPrint("bass gtr"),
         {drums, bass},
         {"bass-id"},
         {"removalPlan: 'bass gtr' carries no live category \u2014 dismissed 'Bass' by legacy name match"}},
        {"an unnamed print logs its display name",
         removalPrint(""),
         {removalCategory("empty", "")},
         {"empty"},
         {"removalPlan: 'Print 1' carries no live category \u2014 dismissed '' by legacy name match"}},
        {"nothing matches: no key and no line",
         removalPrint("Vox", {removalCategory("gone", "Gone")}),
         {removalCategory("keys", "Keys")},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps the lines of one case out of the next.
        sk::log::ScopedCapture capture;
        const auto plan = quenda::removalPlan({c.print.id}, {c.print}, {}, {c.print}, c.categories);
        EXPECT_EQ(plan.categoryIDs, std::set<QUuid>{c.print.id});
        EXPECT_EQ(plan.dismissedKeys, c.keys);
        EXPECT_EQ(removalLogLines(capture), c.log);
    }
}

TEST(PrintRemovalPlan, ARepeatedLegacyKeyIsTakenOnceAndLoggedEachTime)
{
    const auto drums = removalCategory("drums-id", "Drums");
    const Print first = removalPrint("drum");
    const Print second = removalPrint("Drums ");
    sk::log::ScopedCapture capture;
    // The list has `first` before `second`, the category store the other way round, and the log
    // lines follow the store. Both names match Drums, so two lines stand against one key.
    const auto plan = quenda::removalPlan({first.id, second.id}, {first, second}, {}, {second, first}, {drums});
    EXPECT_EQ(plan.dismissedKeys, std::vector<std::string>{"drums-id"});
    EXPECT_EQ(removalLogLines(capture),
              (std::vector<std::string>{
                  "removalPlan: 'Drums ' carries no live category \u2014 dismissed 'Drums' by legacy name match",
                  "removalPlan: 'drum' carries no live category \u2014 dismissed 'Drums' by legacy name match"}));
}

TEST(PrintRemovalPlan, LegacyNamesMatchAfterNormalising)
{
    struct Case {
        const char* category;
        const char* print;
        bool matches;
    };
    // Longer names lose a final "s" and may then be a prefix: "Vocals" finds "Vocal Double". Short
    // ones must match whole: "FX" refuses "fx bus", and "Gas" keeps its "s" and refuses "ga".
    // Spaces and tabs at the ends are ignored, a newline is not.
    const std::vector<Case> cases{
        {"Drums", "drum", true},  {"Bass", "bass gtr", true},
        {"FX", "fx", true},       {"FX", "fx bus", false},
        {"FX", " Fx\t", true},    {"Keys", "Vox", false},
        {"Gtrs", "gtr", true},    {"Gas", "ga", false},
        {"bus", "bu", false},     {"Vocals", "Vocal Double", true},
        {"Vox", "\nvox", false},  {"Perc", "Percussion", true},
        {"Piano", "Keys", false}, {"Hats", "hat", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::legacyCategoryNameMatches(c.category, c.print), c.matches) << c.category << " / " << c.print;
    }
}

} // namespace
