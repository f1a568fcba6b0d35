// The one collision-free naming rule: a name's first numbered form not yet in use.

#include <Quenda2/automation/tracks/UniqueTrackName.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* label;
    std::string base;
    std::vector<std::string> inUse; // lower-cased, as callers keep them
    std::string expected;
};

// clang-format off
const Case cases[] = {
    {"a plain name counts from 1", "Kick", {}, "Kick 1"},
    {"the base itself is never returned, even when free", "Kick", {"snare"}, "Kick 1"},
    {"taken numbers are skipped, compared lower-cased", "Kick", {"kick 1", "kick 2"}, "Kick 3"},
    {"a name ending in a digit gets a bracketed number from 2", "Tom 1", {}, "Tom 1 (2)"},
    {"a bracketed number taken is skipped", "Tom 1", {"tom 1 (2)"}, "Tom 1 (3)"},
    {"a numbered copy counts on", "Snare (2)", {}, "Snare (3)"},
    {"a numbered copy skips taken numbers", "Snare (2)", {"snare (3)", "snare (4)"}, "Snare (5)"},
    {"four digits are a copy number", "Gtr (9999)", {}, "Gtr (10000)"},
    {"five digits are not", "Gtr (12345)", {}, "Gtr (12345) 1"},
    {"copy number 1 is not", "Pad (1)", {}, "Pad (1) 1"},
    {"a leading zero is not", "Kick (02)", {}, "Kick (02) 1"},
    {"a copy at the very start is not", " (2)", {}, " (2) 1"},
    {"letters in the brackets are not", "Vox (B2)", {}, "Vox (B2) 1"},
    {"a Roman numeral is numeric", "Act \u2162", {}, "Act \u2162 (2)"},
    {"an Arabic-Indic digit is numeric", "Take \u0663", {}, "Take \u0663 (2)"},
    {"a fraction is numeric", "Half \u00BD", {}, "Half \u00BD (2)"},
    {"canonically equal names in use collide", "Caf\u00e9", {"cafe\u0301 1"}, "Caf\u00e9 2"},
    {"an empty base is numbered", "", {" 1"}, " 2"},
};
// clang-format on

TEST(UniqueTrackName, GivesTheFirstFreeNumberedForm)
{
    for (const Case& c : cases) {
        // GIVEN a base and the lower-cased names in use
        const sk::text::CanonicalSet inUse(c.inUse.begin(), c.inUse.end());

        // WHEN a unique name is asked for, THEN it is the first free candidate of its kind
        EXPECT_EQ(quenda::uniqueTrackName(c.base, inUse), c.expected) << c.label;
    }
}

} // namespace
