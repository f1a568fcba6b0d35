// The lane order by import category: configured categories in list order, then their
// instrument words, then input order; lanes of no configured category last.

#include "settings/tests/CategoryBuilders.h"

#include <Quenda2/settings/ImportCategoryDefault.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quenda::ImportCategoryDefault;
using quenda::test::builtIn;

// Carries only what the ordering reads: orderedByCategory gets at category and words through two
// callables, so an item needs no particular type. The name tells the lanes apart in the result.
struct LaneOrderItem {
    std::string name;
    std::string category;
    std::vector<std::string> words;
};

std::vector<std::string> laneOrderNames(const std::vector<LaneOrderItem>& items,
                                        const std::vector<ImportCategoryDefault>& categories)
{
    const auto ordered = ImportCategoryDefault::orderedByCategory(
        items, [](const LaneOrderItem& item) { return item.category; },
        [](const LaneOrderItem& item) { return item.words; }, categories);
    std::vector<std::string> names;
    for (const LaneOrderItem& item : ordered) {
        // Comparing names alone keeps a failed expectation readable and needs no equality on
        // LaneOrderItem.
        names.push_back(item.name);
    }
    return names;
}

// The tests count on the positions in this list: Drums is 0, Bass 1 and Keys 2, and within Keys
// piano is word 0 and organ word 1. Moving an entry changes the expected keys and lanes.
std::vector<ImportCategoryDefault> laneOrderCategories()
{
    return {quenda::test::category("D", "Drums", {builtIn("kick"), builtIn("snare")}),
            quenda::test::category("B", "Bass", {builtIn("bass")}),
            quenda::test::category("K", "Keys", {builtIn("piano"), builtIn("organ")})};
}

TEST(LaneOrder, OrdersByCategoryThenInstrumentWordThenInput)
{
    struct Row {
        std::string name;
        std::vector<LaneOrderItem> items;
        std::vector<ImportCategoryDefault> categories;
        std::vector<std::string> expected;
    };
    // In the third row kick is word 0 of Drums, snare and Snares both match word 1, and cowbell
    // matches none. Hence the lane given last comes out first, the two snares stay as they came
    // in, and the lane given first ends up last.
    const std::vector<Row> rows{
        {"no configured categories keep the input order",
         {{"a", "Keys", {}}, {"b", "Drums", {}}, {"c", "Unclassified", {}}},
         {},
         {"a", "b", "c"}},
        {"configured categories in list order, unclaimed names last in input order",
         {{"u1", "Unclassified", {}},
          {"k", "Keys", {}},
          {"x", "Ukulele Choir", {}},
          {"d", "Drums", {}},
          {"b", "Bass", {}}},
         laneOrderCategories(),
         {"d", "b", "k", "u1", "x"}},
        {"the second instrument word before one matching none; equal words keep input order",
         {{"none", "Drums", {"cowbell"}},
          {"snare1", "Drums", {"snare"}},
          {"snare2", "Drums", {"Snares"}},
          {"kick", "Drums", {"kick"}}},
         laneOrderCategories(),
         {"kick", "snare1", "snare2", "none"}},
        {"a name differing in case, spaces or a plural s finds its category",
         {{"u", "Unclassified", {}}, {"keys", "  keys ", {}}, {"drums", "DRUM", {}}, {"bass", " BASS", {}}},
         laneOrderCategories(),
         {"drums", "bass", "keys", "u"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(laneOrderNames(row.items, row.categories), row.expected);
    }
}

TEST(LaneOrder, KeysMarkWhatWasNotFoundAsAfterEveryPosition)
{
    const auto categories = laneOrderCategories();
    const auto none = ImportCategoryDefault::notFound;
    using Key = ImportCategoryDefault::OrderKey;
    // Keys is category 2, organ is its word 1 and the index passed is 4, which gives {2, 1, 4}.
    EXPECT_EQ(ImportCategoryDefault::categoryOrderKey("Keys", {"organ"}, 4, categories), (Key{2, 1, 4}));
    // An empty word list and a list with no matching word give the same key, so such lanes are
    // told apart by input position alone.
    EXPECT_EQ(ImportCategoryDefault::categoryOrderKey("Keys", {}, 1, categories), (Key{2, none, 1}));
    EXPECT_EQ(ImportCategoryDefault::categoryOrderKey("Keys", {"flute"}, 1, categories), (Key{2, none, 1}));
    // kick belongs to Drums, yet the word stays not found: words count only inside the category
    // that was matched.
    EXPECT_EQ(ImportCategoryDefault::categoryOrderKey("Unclassified", {"kick"}, 0, categories), (Key{none, none, 0}));
    EXPECT_EQ(ImportCategoryDefault::categoryOrderKey("Drums", {"kick"}, 7, {}), (Key{none, none, 7}));
}

} // namespace
