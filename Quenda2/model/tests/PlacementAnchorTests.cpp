#include <Quenda2/model/PlacementAnchor.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using ptk::TrackType;
using quenda::PlacementAnchor;

ptk::Track track(std::string name, TrackType type = TrackType::audio)
{
    return ptk::Track{.name = std::move(name), .type = type};
}

TEST(PlacementAnchor, AnchorsSkipUnnamedTracksButCountTheirPositions)
{
    // GIVEN an unnamed track before Kick, and another between Kick and a folder
    const auto anchors =
        PlacementAnchor::anchors({track(""), track("Kick"), track(""), track("Drums", TrackType::routingFolder)});
    // THEN positions are those of the full list
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0], (PlacementAnchor{"Kick", TrackType::audio, 1}));
    EXPECT_EQ(anchors[1], (PlacementAnchor{"Drums", TrackType::routingFolder, 3}));
    EXPECT_TRUE(PlacementAnchor::anchors({}).empty());
}

TEST(PlacementAnchor, ResolvesByExactNameFirstThenByTheOnlyCanonicalMatch)
{
    const std::vector<PlacementAnchor> anchors{
        {"Kick", TrackType::audio, 0},       {"kick (Stereo)", TrackType::audio, 1}, {"Snare", TrackType::audio, 2},
        {"Bass (5.1)", TrackType::aux, 3},   {"Vox (Mono)", TrackType::audio, 4},    {"VOX", TrackType::audio, 5},
        {"Pad (Wide)", TrackType::audio, 6},
    };
    const struct {
        const char* requested;
        std::optional<std::int64_t> position;
    } cases[] = {
        {"Kick", 0},            // exact, although "kick (Stereo)" also matches canonically
        {"kick (Stereo)", 1},   // exact
        {"KICK", std::nullopt}, // two canonical matches
        {"snare", 2},           // letter case
        {"  Snare\t", 2},       // surrounding blanks and tabs
        {"Snare (stereo)", 2},  // a channel-format group
        {"SNARE ( LCRS )", 2},  // blanks inside the group and any case
        {"bass", 3},            // the anchor's own group is dropped
        {"Bass (7.1.4)", 3},
        {"vox", std::nullopt}, // "Vox (Mono)" and "VOX"
        {"Pad", std::nullopt}, // "(Wide)" is no channel format, so the anchor keeps it
        {"pad (wide)", 6},
        {"Kick (Stereo", std::nullopt}, // no closing parenthesis: nothing is dropped
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"(Stereo)", std::nullopt}, // canonical form is empty
        {"Tom", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = PlacementAnchor::resolve(c.requested, anchors);
        EXPECT_EQ(found ? std::optional(found->position) : std::nullopt, c.position) << '"' << c.requested << '"';
    }
}

TEST(PlacementAnchor, AnEmptyNameResolvesOnlyToAnAnchorNamedEmpty)
{
    // Anchors built from tracks are never empty, but a hand-made list may hold one.
    const std::vector<PlacementAnchor> anchors{{"", TrackType::audio, 0}, {"(Stereo)", TrackType::audio, 1}};
    EXPECT_EQ(PlacementAnchor::resolve("", anchors)->position, 0);
    EXPECT_FALSE(PlacementAnchor::resolve(" ", anchors));
}

TEST(PlacementAnchor, EqualityAndHashingUseAllThreeFields)
{
    const PlacementAnchor anchor{"Caf\u00e9", TrackType::audio, 2};
    EXPECT_EQ(anchor, (PlacementAnchor{"Cafe\u0301", TrackType::audio, 2}));
    EXPECT_NE(anchor, (PlacementAnchor{"Caf\u00e9", TrackType::aux, 2}));
    EXPECT_NE(anchor, (PlacementAnchor{"Caf\u00e9", TrackType::audio, 3}));
    const std::unordered_set<PlacementAnchor> set{anchor, {"Cafe\u0301", TrackType::audio, 2}};
    EXPECT_EQ(set.size(), 1u);
}

} // namespace
