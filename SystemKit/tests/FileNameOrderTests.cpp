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
        std::vector<std::string> shuffled(c.names.rbegin(), c.names.rend());
        std::sort(shuffled.begin(), shuffled.end(), sk::text::localizedStandardLess);
        EXPECT_EQ(shuffled, c.names);
    }
}

TEST(FileNameOrder, EqualNamesAreNotLessThanEachOther)
{
    EXPECT_FALSE(sk::text::localizedStandardLess("Take 2.wav", "Take 2.wav"));
}
