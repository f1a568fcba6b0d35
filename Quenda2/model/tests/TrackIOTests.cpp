/*
 * Pins the equality of TrackIO, whose optional names compare by canonical equivalence with case
 * significant.
 */
#include <Quenda2/model/TrackIO.h>

#include <gtest/gtest.h>

namespace {

using quenda::TrackIO;

TEST(TrackIO, EqualWhenBothNamesAreEqualAndAbsentOnlyEqualsAbsent)
{
    EXPECT_EQ((TrackIO{"In 1", "Out 1-2"}), (TrackIO{"In 1", "Out 1-2"}));
    EXPECT_EQ((TrackIO{std::nullopt, std::nullopt}), TrackIO{});
    EXPECT_EQ((TrackIO{"Caf\u00e9", std::nullopt}), (TrackIO{"Cafe\u0301", std::nullopt}));
    // An empty name is still a name, so it differs from an absent one.
    EXPECT_NE((TrackIO{"", "Out"}), (TrackIO{std::nullopt, "Out"}));
    EXPECT_NE((TrackIO{"In", "Out"}), (TrackIO{"In", "Bus"}));
    EXPECT_NE((TrackIO{"In", "Out"}), (TrackIO{"in", "Out"}));
}

} // namespace
