/*
 * Checks the name comparison by letting std::sort put short lists in order, and checks the index
 * order built for a whole list against a stable sort that uses the same comparison. The second
 * check only says the two agree, so literal indices are compared as well.
 */
#include <SystemKit/text/FileNameOrder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(FileNameOrder, SortsAsTheFileBrowserDoes)
{
    struct Case {
        const char* what;
        std::vector<std::string> names; // in the expected order
    };
    const std::vector<Case> cases{
        {"accented letters among their base letters", {"Eagle.wav", "Ébauche.wav", "éclair.wav", "Zebra.wav"}},
        {"digit runs as numbers", {"Take 2.wav", "Take 3.wav", "Take 10.wav", "Take 100.wav"}},
        {"letter case ignored", {"apple.wav", "Banana.wav", "cherry.wav", "DATE.wav"}},
        {"all at once", {"Bass 2.wav", "bass 10.wav", "Écho 1.wav", "echo 2.wav", "Vox.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reversed so that the names start out of place and only the comparison can bring them
        // back.
        std::vector<std::string> shuffled(c.names.rbegin(), c.names.rend());
        std::sort(shuffled.begin(), shuffled.end(), sk::text::localizedStandardLess);
        EXPECT_EQ(shuffled, c.names);
    }
}

TEST(FileNameOrder, EqualNamesAreNotLessThanEachOther)
{
    // std::sort needs a strict ordering, and one that puts a name before itself makes its
    // behaviour undefined.
    EXPECT_FALSE(sk::text::localizedStandardLess("Take 2.wav", "Take 2.wav"));
}

TEST(FileNameOrder, TheOrderOfManyNamesIsTheStableSortOfTheComparison)
{
    const std::vector<std::string> names{"Take 10", "bus", "Écho", "Bus", "take 2", "BUS", "Apple"};
    // Holds positions in names, not ranks: the first entry becomes 6, where "Apple" stands.
    std::vector<std::size_t> expected(names.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = i;
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [&names](std::size_t a, std::size_t b) { return sk::text::localizedStandardLess(names[a], names[b]); });
    EXPECT_EQ(sk::text::localizedStandardOrder(names), expected);
    // The three spellings of "bus" compare the same and keep their given order.
    EXPECT_EQ(sk::text::localizedStandardOrder(names), (std::vector<std::size_t>{6, 1, 3, 5, 2, 4, 0}));
    EXPECT_TRUE(sk::text::localizedStandardOrder({}).empty());
}
