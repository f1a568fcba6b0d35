/*
 * Checks that a session meter survives storage as JSON and as a property list, prints as beats
 * over note value, and compares and hashes by both numbers.
 */
#include <Quenda2/model/SessionMeter.h>

#include "tests/support/FixtureSupport.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using quenda::SessionMeter;

TEST(SessionMeter, ReadsAndWritesItsStoredForms)
{
    quenda::testsupport::checkStoredForms<SessionMeter>("SessionMeter-stored.json");
}

// The text is formed without range checks, so -3 over 0 still gives "-3/0".
TEST(SessionMeter, DescribesItselfAsBeatsOverNoteValue)
{
    const struct {
        SessionMeter meter;
        const char* text;
    } cases[] = {{{4, 4}, "4/4"}, {{7, 8}, "7/8"}, {{12, 16}, "12/16"}, {{-3, 0}, "-3/0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.meter.description(), c.text);
    }
}

TEST(SessionMeter, EqualityAndHashingUseBothFields)
{
    // The repeated 4/4 collapses into one entry, while 3/4 and 4/3 stay apart, which leaves three.
    const std::unordered_set<SessionMeter> meters{{4, 4}, {4, 4}, {3, 4}, {4, 3}};
    EXPECT_EQ(meters.size(), 3u);
    EXPECT_NE((SessionMeter{3, 4}), (SessionMeter{4, 3}));
    EXPECT_EQ(std::hash<SessionMeter>()({6, 8}), std::hash<SessionMeter>()({6, 8}));
}

TEST(SessionMeter, RoundTripsThroughPropertyLists)
{
    EXPECT_EQ(quenda::testsupport::roundTripPlist(SessionMeter{5, 4}), (SessionMeter{5, 4}));
}

} // namespace
