// Collision-free track names: the names a list of tracks can take beside the session's own.

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/tracks/TrackNaming.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using quenda::ProToolsAutomation;
using quenda::TrackNaming;
using Names = std::vector<std::string>;

struct NamingCase {
    const char* label;
    Names desired;
    Names existing;
    Names expected;
};

// clang-format off
const NamingCase namingCases[] = {
    {"twice wanted names are numbered from 1", {"Kick", "Kick", "Snare"}, {}, {"Kick 1", "Kick 2", "Snare"}},
    {"names differing in case collide", {"Kick", "kick"}, {}, {"Kick 1", "kick 2"}},
    {"a name ending in a digit keeps its first copy", {"Tom 1", "Tom 1"}, {}, {"Tom 1", "Tom 1 (2)"}},
    {"numbering skips numbered names in use", {"Bass"}, {"BASS", "bass 1"}, {"Bass 2"}},
    {"a numbered copy counts on", {"Vox (3)"}, {"vox (3)"}, {"Vox (4)"}},
    {"copy number 1 is no copy", {"Pad (1)"}, {"pad (1)"}, {"Pad (1) 1"}},
    {"five digits are no copy number", {"Gtr (12345)"}, {"gtr (12345)"}, {"Gtr (12345) 1"}},
    {"a leading zero is no copy number", {"Kick (02)"}, {"kick (02)"}, {"Kick (02) 1"}},
    {"a copy at the very start is no copy", {" (2)"}, {" (2)"}, {" (2) 1"}},
    {"an empty list", {}, {"Kick"}, {}},
    {"names wanted once are kept", {"Kick", "Snare", "Hat"}, {}, {"Kick", "Snare", "Hat"}},
    {"one Kick beside an existing kick", {"Kick"}, {"kick"}, {"Kick 1"}},
    {"a trailing blank makes another name", {"Kick"}, {"Kick "}, {"Kick"}},
    {"a Roman numeral is a numeral", {"Act \u2162", "Act \u2162"}, {}, {"Act \u2162", "Act \u2162 (2)"}},
    {"an Arabic-Indic digit is a numeral", {"Take \u0663", "Take \u0663"}, {}, {"Take \u0663", "Take \u0663 (2)"}},
    {"a kept name is not handed out again", {"Kick 1", "Kick", "Kick"}, {}, {"Kick 1", "Kick 2", "Kick 3"}},
    {"canonically equal names collide", {"Caf\u00e9"}, {"cafe\u0301"}, {"Caf\u00e9 1"}},
    {"a capital sharp s collides with its lower form", {"STRA\u1E9EE"}, {"stra\u00dfe"}, {"STRA\u1E9EE 1"}},
    {"empty names are numbered", {"", ""}, {}, {" 1", " 2"}},
    {"a copy whose next number is taken counts on", {"Snare (2)", "Snare (2)"}, {"snare (3)"}, {"Snare (4)", "Snare (5)"}},
};
// clang-format on

TEST(FinalTrackNames, GivesEachTrackAFreeNameAsTheRuleSays)
{
    for (const NamingCase& c : namingCases) {
        // GIVEN the desired names and the session's names, once as a set and once as a list
        const sk::text::CanonicalSet inUse(c.existing.begin(), c.existing.end());

        // WHEN the final names are made
        const Names finalNames = TrackNaming::finalTrackNames(c.desired, inUse);
        const Names proposed = TrackNaming::proposedTrackNames(c.desired, c.existing);

        // THEN both forms give the expected names
        EXPECT_EQ(finalNames, c.expected) << c.label;
        EXPECT_EQ(proposed, c.expected) << c.label;
    }
}

TEST(FinalTrackNames, NoTwoResultsCollideWithEachOtherOrTheSession)
{
    // GIVEN a crowded list that mixes copies, numerals and case variants
    const Names desired{"Kick", "kick", "Kick 1", "Kick (2)", "Kick (2)", "Tom 1", "tom 1", "Tom 1 (2)", "KICK"};
    const Names existing{"kick 2", "Kick (3)", "tom 1 (3)"};

    // WHEN the final names are made
    const Names result = TrackNaming::proposedTrackNames(desired, existing);

    // THEN every position has a name and no two lower-cased names are equal
    ASSERT_EQ(result.size(), desired.size());
    std::set<std::string> keys;
    for (const std::string& name : existing) {
        keys.insert(sk::text::lowercased(name));
    }
    for (const std::string& name : result) {
        EXPECT_TRUE(keys.insert(sk::text::lowercased(name)).second) << name;
    }
}

} // namespace
