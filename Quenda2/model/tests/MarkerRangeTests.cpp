/*
 * Checks how marker endpoints and ranges are decoded, labelled, offered as choices and compared.
 * An endpoint is the session start, the session end or a marker with a number and a name. Menu
 * choices are built from MarkerOption values, so an option and the endpoint made from it must show
 * the same label.
 */
#include <Quenda2/model/MarkerRange.h>

#include "ExportSideTestSupport.h"

#include <gtest/gtest.h>

namespace {

using quenda::MarkerEndpoint;
using quenda::MarkerOption;
using quenda::MarkerRange;

TEST(MarkerRange, EndsReadAndWriteTheirStoredForm)
{
    quenda::testing::checkDecodingTable<MarkerEndpoint>("MarkerEndpoint-decoding.json");
}

TEST(MarkerRange, RangesReadTheCurrentFormOrTheFlatKeysOfEarlierVersions)
{
    quenda::testing::checkDecodingTable<MarkerRange>("MarkerRange-decoding.json");
}

TEST(MarkerRange, LabelsNameTheSessionEndsAndTheMarkers)
{
    // An empty name gives the word Marker and the number; any other name follows the number and a
    // middle dot. A single blank counts as a name, so number -2 with a blank ends in two spaces:
    // the separator's and the name itself. Zero and negative numbers are shown as they are.
    const struct {
        MarkerEndpoint end;
        const char* label;
    } cases[] = {
        {MarkerEndpoint::sessionStart(), "Session Start"},
        {MarkerEndpoint::sessionEnd(), "Session End"},
        {MarkerEndpoint::marker(3, ""), "Marker 3"},
        {MarkerEndpoint::marker(0, ""), "Marker 0"},
        {MarkerEndpoint::marker(3, "Verse"), "3 \u00B7 Verse"},
        {MarkerEndpoint::marker(-2, " "), "-2 \u00B7  "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.end.label(), c.label);
        // The session ends have no number or name to build an option from, so only markers are
        // checked against MarkerOption.
        if (c.end.kind() == MarkerEndpoint::Kind::marker) {
            EXPECT_EQ((MarkerOption{c.end.number(), c.end.name()}.label()), c.label);
        }
    }
    // With both keys absent, the number reads as 0 and the name as empty, hence the label Marker
    // 0.
    const auto decoded = quenda::testing::fromJsonText<MarkerEndpoint>(R"({"kind":"marker"})");
    EXPECT_EQ(decoded.label(), "Marker 0");
}

TEST(MarkerRange, MenusPutTheSessionStartFirstAndTheSessionEndLast)
{
    const std::vector<MarkerOption> options{{1, "Intro"}, {4, ""}};
    // The options keep their given order. Each list adds just one session end, so a range cannot
    // start at the session end or finish at the session start through these choices.
    EXPECT_EQ(MarkerEndpoint::startChoices(options),
              (std::vector{MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(1, "Intro"),
                           MarkerEndpoint::marker(4, "")}));
    EXPECT_EQ(
        MarkerEndpoint::endChoices(options),
        (std::vector{MarkerEndpoint::marker(1, "Intro"), MarkerEndpoint::marker(4, ""), MarkerEndpoint::sessionEnd()}));
    // Without markers each menu still offers one choice, so neither is ever empty.
    EXPECT_EQ(MarkerEndpoint::startChoices({}), std::vector{MarkerEndpoint::sessionStart()});
    EXPECT_EQ(MarkerEndpoint::endChoices({}), std::vector{MarkerEndpoint::sessionEnd()});
}

TEST(MarkerRange, EndsAreEqualByCaseAndForMarkersByNumberAndName)
{
    // Marker 0 without a name is paired with the session start because a comparison of number and
    // name that skipped the kind could confuse the two. Names are case-sensitive.
    const struct {
        MarkerEndpoint a;
        MarkerEndpoint b;
        bool equal;
    } cases[] = {
        {MarkerEndpoint::marker(2, "Chorus"), MarkerEndpoint::marker(2, "Chorus"), true},
        {MarkerEndpoint::marker(2, "Chorus"), MarkerEndpoint::marker(2, "Verse"), false},
        {MarkerEndpoint::marker(2, "Chorus"), MarkerEndpoint::marker(3, "Chorus"), false},
        {MarkerEndpoint::marker(2, "chorus"), MarkerEndpoint::marker(2, "Chorus"), false},
        {MarkerEndpoint::marker(0, ""), MarkerEndpoint::sessionStart(), false},
        {MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd(), false},
        {MarkerEndpoint::sessionEnd(), MarkerEndpoint::sessionEnd(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.label() << " / " << c.b.label();
        if (c.equal) {
            // Hashes are compared for equal pairs only, since unequal values are allowed to share
            // a hash.
            EXPECT_EQ(std::hash<MarkerEndpoint>()(c.a), std::hash<MarkerEndpoint>()(c.b));
        }
    }
    const MarkerRange range{MarkerEndpoint::sessionStart(), MarkerEndpoint::marker(1, "A")};
    // The same two ends in the opposite order make a different range.
    const MarkerRange swapped{MarkerEndpoint::marker(1, "A"), MarkerEndpoint::sessionStart()};
    EXPECT_NE(range, swapped);
    EXPECT_EQ(std::hash<MarkerRange>()(range), std::hash<MarkerRange>()(MarkerRange(range)));
    EXPECT_NE((MarkerOption{1, "A"}), (MarkerOption{1, "B"}));
    EXPECT_EQ(std::hash<MarkerOption>()({1, "A"}), std::hash<MarkerOption>()({1, "A"}));
}

} // namespace
