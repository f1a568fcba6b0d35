/*
 * Covers how the solo, mute and solo-safe flags of a track are taken from a PTSL track entry, and
 * how the results compare and hash. An entry without a usable name gives no state at all, while
 * missing or odd attributes merely leave flags false. The same entry can still be read as a Track,
 * so the two readers may disagree about whether an entry counts.
 */
#include <VeltoProToolsKit/model/Track.h>
#include <VeltoProToolsKit/model/TrackIsolationState.h>

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using ptk::TrackIsolationState;
using ptk::testing::record;

TEST(TrackIsolationState, ReadsTheThreeFlagsOfANamedEntry)
{
    // The name decides whether there is a result: empty, missing or not a text gives nullopt, even
    // with flags set. After that each flag stands alone and defaults to false, also when
    // "track_attributes" is absent or is a text.
    const struct {
        const char* json;
        std::optional<TrackIsolationState> expected;
    } cases[] = {
        {R"({"name": "Kick", "track_attributes": {"is_soloed": true, "is_muted": true, "is_soloed_safe": true}})",
         TrackIsolationState{"Kick", true, true, true}},
        {R"({"name": "Kick", "track_attributes": {"is_muted": true}})",
         TrackIsolationState{"Kick", false, true, false}},
        // "soloed" in full: the short key is not read
        {R"({"name": "Kick", "track_attributes": {"is_solo_safe": true}})",
         TrackIsolationState{"Kick", false, false, false}},
        // only JSON true counts
        {R"({"name": "Kick", "track_attributes": {"is_soloed": "true", "is_muted": 1, "is_soloed_safe": null}})",
         TrackIsolationState{"Kick", false, false, false}},
        {R"({"name": "Kick"})", TrackIsolationState{"Kick", false, false, false}},
        {R"({"name": "Kick", "track_attributes": "TAState_None"})", TrackIsolationState{"Kick", false, false, false}},
        {R"({"name": "", "track_attributes": {"is_soloed": true}})", std::nullopt},
        {R"({"track_attributes": {"is_soloed": true}})", std::nullopt},
        {R"({"name": 3, "track_attributes": {"is_soloed": true}})", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrackIsolationState::fromPTSL(record(c.json)), c.expected) << c.json;
    }
}

TEST(TrackIsolationState, AnEntryWithAnEmptyNameStillGivesATrack)
{
    // Callers that pair tracks with isolation states by position must allow for this: one entry
    // yields a track with an empty name but no state.
    const auto entry = record(R"({"name": "", "type": "TT_Audio"})");
    EXPECT_FALSE(TrackIsolationState::fromPTSL(entry).has_value());
    EXPECT_EQ(ptk::Track::fromPTSL(entry).name, "");
}

TEST(TrackIsolationState, ComparesAndHashesAllFourFields)
{
    const TrackIsolationState base{"Caf\u00e9", true, false, true};
    EXPECT_EQ(base, (TrackIsolationState{"Cafe\u0301", true, false, true}));
    EXPECT_NE(base, (TrackIsolationState{"Cafe", true, false, true}));
    EXPECT_NE(base, (TrackIsolationState{"Caf\u00e9", false, false, true}));
    EXPECT_NE(base, (TrackIsolationState{"Caf\u00e9", true, true, true}));
    EXPECT_NE(base, (TrackIsolationState{"Caf\u00e9", true, false, false}));
    // The first two entries differ only in how é is spelled and count as one. The third has the
    // same name but other flags, so 2 remain.
    const std::unordered_set<TrackIsolationState> set{base, TrackIsolationState{"Cafe\u0301", true, false, true},
                                                      TrackIsolationState{"Caf\u00e9", false, false, false}};
    EXPECT_EQ(set.size(), 2u);
}

} // namespace
