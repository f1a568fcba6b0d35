/*
 * Pins StripSilenceParams as a plain value: stored JSON forms, default values, field-by-field
 * comparison and a property-list round trip.
 */
#include <Quenda2/model/StripSilenceParams.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

namespace {

using quenda::StripSilenceParams;

TEST(StripSilenceParams, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<StripSilenceParams>("StripSilenceParams-stored.json");
}

TEST(StripSilenceParams, DefaultsAreMinus50AndATenthOfASecondWithoutPads)
{
    const StripSilenceParams params;
    EXPECT_EQ(params.thresholdDBFS, -50.0f);
    EXPECT_EQ(params.minDurationSeconds, 0.1);
    EXPECT_EQ(params.startPadMs, 0.0);
    EXPECT_EQ(params.endPadMs, 0.0);
    // An empty object is valid input: keys that are absent take the defaults checked above.
    EXPECT_EQ(sk::coding::fromJson<StripSilenceParams>("{}"), params);
}

TEST(StripSilenceParams, ComparesAllFourFieldsNumerically)
{
    const StripSilenceParams base{-40.5f, 0.2, 3, 4};
    EXPECT_EQ(base, (StripSilenceParams{-40.5f, 0.2, 3, 4}));
    // 0.0 and -0.0 differ in their bits but are equal as numbers, so a bytewise comparison would
    // fail here.
    EXPECT_EQ((StripSilenceParams{-40.5f, 0.2, 0.0, 4}), (StripSilenceParams{-40.5f, 0.2, -0.0, 4}));
    EXPECT_NE(base, (StripSilenceParams{-40.0f, 0.2, 3, 4}));
    EXPECT_NE(base, (StripSilenceParams{-40.5f, 0.3, 3, 4}));
    EXPECT_NE(base, (StripSilenceParams{-40.5f, 0.2, 2, 4}));
    EXPECT_NE(base, (StripSilenceParams{-40.5f, 0.2, 3, 5}));
}

TEST(StripSilenceParams, RoundTripsThroughPropertyLists)
{
    // The second value differs from the defaults in all four fields, so a field lost on the way
    // would come back as its default and show up.
    for (const StripSilenceParams& params : {StripSilenceParams{}, StripSilenceParams{-37.25f, 0.015, 2.5, 120}}) {
        EXPECT_EQ(quenda::testsupport::roundTripPlist(params), params);
    }
}

} // namespace
