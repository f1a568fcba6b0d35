/*
 * Covers the result of an automation run: the one-line summary built from its counts, the merging
 * of a routing retry into an earlier outcome, and field-by-field equality. Merging yields a new
 * outcome in which the routing results are replaced and the rest is carried over. The last test
 * pins the names under which the stereo verdicts and pans are stored.
 */
#include <Quenda2/model/AutomationOutcome.h>

#include <gtest/gtest.h>

namespace {

using quenda::AutomationOutcome;
using quenda::FakeToMono;
using quenda::RouteAssignment;
using quenda::RoutingRetryResult;
using quenda::TrackPan;
using sk::coding::Value;

TEST(AutomationOutcome, SummaryJoinsItsPartsInOrder)
{
    // A single failed assignment, set beside three failure texts in one case below to show which
    // of the two lists is counted.
    const std::vector<RouteAssignment> oneFailed{{"Kick", "Drum Bus"}};
    // Parts with nothing to report are left out, but a routed count of 0 is still shown as "0
    // routed"; only an absent count drops that part. Failed assignments take precedence over
    // failure texts: three texts and one assignment give "1 not routed". Without assignments the
    // texts are counted, as in "2 routing failures".
    const struct {
        AutomationOutcome outcome;
        // The noun after the first part follows the requested number, so 1 gives "track" while 0
        // and 4 give "tracks". Settings, warnings and routing failures have a singular as well.
        const char* summary;
    } cases[] = {
        {{.requested = 4, .applied = 3}, "3 of 4 tracks"},
        {{.requested = 1, .applied = 1}, "1 of 1 track"},
        {{.requested = 0, .applied = 0}, "0 of 0 tracks"},
        {{.requested = 4,
          .applied = 4,
          .routingFailures = {"a", "b", "c"},
          .routedTrackCount = 2,
          .failedRouteAssignments = oneFailed},
         "4 of 4 tracks \u00B7 2 routed \u00B7 1 not routed"},
        {{.requested = 2, .applied = 2, .routingFailures = {"a"}}, "2 of 2 tracks \u00B7 1 routing failure"},
        {{.requested = 2, .applied = 2, .routingFailures = {"a", "b"}, .routedTrackCount = 1},
         "2 of 2 tracks \u00B7 1 routed \u00B7 2 routing failures"},
        {{.requested = 2, .applied = 2, .routedTrackCount = 0, .failedRouteAssignments = oneFailed},
         "2 of 2 tracks \u00B7 0 routed \u00B7 1 not routed"},
        {{.requested = 5,
          .applied = 2,
          .skipped = {"a", "b"},
          .routedTrackCount = 2,
          .warnings = {"w"},
          .notApplied = {"height"},
          .deletionFailures = {"Old"}},
         "2 of 5 tracks \u00B7 2 routed \u00B7 2 skipped \u00B7 1 not deleted \u00B7 1 setting not applied \u00B7 1 "
         "warning"},
        {{.requested = 3, .applied = 3, .warnings = {"w", "x"}, .notApplied = {"a", "b"}},
         "3 of 3 tracks \u00B7 2 settings not applied \u00B7 2 warnings"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.outcome.summary(), c.summary);
    }
}

TEST(AutomationOutcome, MergingARetryReplacesTheRoutingResultsAndCountsTheNewlyRouted)
{
    // Two tracks are routed and three have failed, with a text and an assignment for each failure.
    // The remaining lists are filled so that a merge that lost one of them would show.
    const AutomationOutcome outcome{.requested = 6,
                                    .applied = 5,
                                    .skipped = {"s"},
                                    .routingFailures = {"a", "b", "c"},
                                    .routedTrackCount = 2,
                                    .failedRouteAssignments = {{"A", "Bus 1"}, {"B", "Bus 2"}, {"C", "Bus 3"}},
                                    .warnings = {"w"},
                                    .notApplied = {"n"},
                                    .deletionFailures = {"d"}};
    const RoutingRetryResult& nothing = RoutingRetryResult::none();
    // Nothing fails any more, so all three failures count as newly routed: 2 + 3 = 5.
    const AutomationOutcome cleared = outcome.merging(nothing.routingFailures, nothing.failedRouteAssignments);
    // Starting from a copy and changing just the routing fields makes the comparison also prove
    // that everything else was kept.
    AutomationOutcome expected = outcome;
    expected.routedTrackCount = 5;
    expected.routingFailures.clear();
    expected.failedRouteAssignments.clear();
    EXPECT_EQ(cleared, expected);

    // One of the three failures remains, so two tracks are newly routed: 2 + (3 - 1) = 4. The
    // lists hold what the retry reported, not the old entries with the new ones added.
    const AutomationOutcome partly = outcome.merging({"still"}, {{"C", "Bus 3"}});
    EXPECT_EQ(partly.routedTrackCount, 4);
    EXPECT_EQ(partly.routingFailures, std::vector<std::string>{"still"});
    EXPECT_EQ(partly.failedRouteAssignments, (std::vector<RouteAssignment>{{"C", "Bus 3"}}));
    EXPECT_EQ(partly.skipped, outcome.skipped);
    EXPECT_EQ(partly.deletionFailures, outcome.deletionFailures);
}

TEST(AutomationOutcome, OutcomesCompareEveryFieldWithCanonicalText)
{
    const AutomationOutcome outcome{.requested = 1, .skipped = {"Caf\u00E9"}, .failedRouteAssignments = {{"A", "B"}}};
    // The accent is written as one code point on one side and as a combining mark on the other,
    // and the outcomes are still equal.
    EXPECT_EQ(outcome,
              (AutomationOutcome{.requested = 1, .skipped = {"Cafe\u0301"}, .failedRouteAssignments = {{"A", "B"}}}));
    // The same two texts in swapped places: a route's source and target are not interchangeable.
    EXPECT_NE(outcome,
              (AutomationOutcome{.requested = 1, .skipped = {"Caf\u00E9"}, .failedRouteAssignments = {{"B", "A"}}}));
    EXPECT_NE(outcome, (AutomationOutcome{.requested = 1, .skipped = {"Caf\u00E9"}}));
    EXPECT_NE(outcome,
              (AutomationOutcome{.requested = 2, .skipped = {"Caf\u00E9"}, .failedRouteAssignments = {{"A", "B"}}}));
}

TEST(AutomationOutcome, StereoVerdictsAreStoredByTheirNames)
{
    // These texts are the stored form, so renaming one would make values already saved under it
    // unreadable.
    const std::pair<FakeToMono, const char*> verdicts[] = {{FakeToMono::none, "none"},
                                                           {FakeToMono::fakeStereo, "fakeStereo"},
                                                           {FakeToMono::hardPannedLeft, "hardPannedLeft"},
                                                           {FakeToMono::hardPannedRight, "hardPannedRight"}};
    // Checked in both directions, since writing and reading could disagree on a name.
    for (const auto& [verdict, text] : verdicts) {
        EXPECT_EQ(sk::coding::encode(verdict), Value(text));
        EXPECT_EQ(sk::coding::decode<FakeToMono>(Value(text)), verdict);
    }
    EXPECT_EQ(sk::coding::encode(TrackPan::hardLeft), Value("hardLeft"));
    EXPECT_EQ(sk::coding::decode<TrackPan>(Value("hardRight")), TrackPan::hardRight);
    // Names must match exactly: neither other capitals nor the shortened "left" is accepted, and
    // both throw instead of falling back to a default.
    EXPECT_THROW(sk::coding::decode<FakeToMono>(Value("FakeStereo")), sk::coding::DecodingError);
    EXPECT_THROW(sk::coding::decode<TrackPan>(Value("left")), sk::coding::DecodingError);
}

} // namespace
