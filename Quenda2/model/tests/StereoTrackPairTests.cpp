/*
 * Pins the value semantics of StereoTrackPair: its stored JSON forms, its equality and hash, and a
 * property-list round trip. The names compare by canonical equivalence instead of by bytes, and
 * the hash has to follow the same rule.
 */
#include <Quenda2/model/StereoTrackPair.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using quenda::StereoTrackPair;

TEST(StereoTrackPair, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<StereoTrackPair>("StereoTrackPair-stored.json");
}

TEST(StereoTrackPair, EqualityAndHashingUseAllFourFields)
{
    const StereoTrackPair pair{"Caf\u00e9", "Caf\u00e9 L", "Caf\u00e9 R", true};
    // canonically equivalent spellings are the same names
    EXPECT_EQ(pair, (StereoTrackPair{"Cafe\u0301", "Cafe\u0301 L", "Cafe\u0301 R", true}));
    EXPECT_EQ(std::hash<StereoTrackPair>()(pair),
              std::hash<StereoTrackPair>()({"Cafe\u0301", "Cafe\u0301 L", "Cafe\u0301 R", true}));
    // Here and on the next three checks one field differs from the original, so a comparison that
    // skipped a field fails on its own line.
    EXPECT_NE(pair, (StereoTrackPair{"Cafe", "Caf\u00e9 L", "Caf\u00e9 R", true}));
    EXPECT_NE(pair, (StereoTrackPair{"Caf\u00e9", "Caf\u00e9 R", "Caf\u00e9 R", true}));
    EXPECT_NE(pair, (StereoTrackPair{"Caf\u00e9", "Caf\u00e9 L", "Caf\u00e9 L", true}));
    EXPECT_NE(pair, (StereoTrackPair{"Caf\u00e9", "Caf\u00e9 L", "Caf\u00e9 R", false}));
    // The two spellings are equal, so the set must keep one element; a hash over the raw bytes
    // could let both in.
    const std::unordered_set<StereoTrackPair> set{pair, {"Cafe\u0301", "Cafe\u0301 L", "Cafe\u0301 R", true}};
    EXPECT_EQ(set.size(), 1u);
}

TEST(StereoTrackPair, RoundTripsThroughPropertyLists)
{
    const StereoTrackPair pair{"Gtr", "Gtr.L", "Gtr.R", false};
    EXPECT_EQ(quenda::testsupport::roundTripPlist(pair), pair);
}

} // namespace
