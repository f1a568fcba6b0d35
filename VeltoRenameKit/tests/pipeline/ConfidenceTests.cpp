// The confidence: each instrument hit's score, the share of each category and the one confidence
// of a name.

#include "tests/pipeline/HitBuilder.h"

#include <VeltoRenameKit/pipeline/Confidence.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

using vrk::Hit;
using vrk::HitList;
using vrk::kb::Option;
using vrk::test::bytes;
using vrk::test::share;

// Decimal factors such as 0.55 have no exact binary form, so products are compared within a
// tolerance far below any difference between the cases.
constexpr double epsilon = 1e-12;

// A score is a product of factors, so most cases change one property of the same 4-letter "Kick"
// and show that property's factor.
TEST(Confidence, ScoresAHit)
{
    struct Case {
        std::string what;
        Hit hit;
        double expected;
    };
    // With strong as 1, 4 letters give 0.76. Dividing by that yields the other factors: main and
    // weak 0.418 / 0.76 = 0.55, info 0.342 / 0.76 = 0.45, no option 0.684 / 0.76 = 0.9, not
    // canonical 0.6992 / 0.76 = 0.92. Length stops counting at 7 letters, so 7 and 10 both give
    // 0.9 without an option. A form shared by n categories is divided by n. A merged hit, marked
    // by entryId -1, scores a flat 0.9 even though its option is weak.
    const Case cases[] = {
        {"strong, 4 letters",
         {.keyword = "Kick", .start = 0, .end = 4, .option = Option::strong, .isCanonical = true},
         0.76},
        {"main", {.keyword = "Kick", .start = 0, .end = 4, .option = Option::main, .isCanonical = true}, 0.418},
        {"weak", {.keyword = "Kick", .start = 0, .end = 4, .option = Option::weak, .isCanonical = true}, 0.418},
        {"info", {.keyword = "Kick", .start = 0, .end = 4, .option = Option::info, .isCanonical = true}, 0.342},
        {"no option", {.keyword = "Kick", .start = 0, .end = 4, .isCanonical = true}, 0.684},
        {"7 letters reach the full length", {.keyword = "Trumpet", .start = 0, .end = 7, .isCanonical = true}, 0.9},
        {"longer ones stay there", {.keyword = "Saxophones", .start = 0, .end = 10, .isCanonical = true}, 0.9},
        {"no span: the keyword's length", {.keyword = "Kick", .start = 3, .end = 3, .isCanonical = true}, 0.684},
        {"a form of 2 categories halves it",
         {.keyword = "Kick",
          .start = 0,
          .end = 4,
          .option = Option::strong,
          .isCanonical = true,
          .formCategoryCount = 2},
         0.38},
        {"a form of 3 categories thirds it",
         {.keyword = "Kick",
          .start = 0,
          .end = 4,
          .option = Option::strong,
          .isCanonical = true,
          .formCategoryCount = 3},
         0.76 / 3},
        {"a form that is not canonical", {.keyword = "Kick", .start = 0, .end = 4, .option = Option::strong}, 0.6992},
        {"a merged hit", {.entryId = -1, .keyword = "Kick Snare", .option = Option::weak}, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(vrk::Confidence::hitScore(c.hit), c.expected, epsilon);
    }
}

// Coverage is the part of the name's bytes, spaces left out, that lies in at least one hit's
// range, with instrument and general hits taken together.
TEST(Confidence, MeasuresCoverage)
{
    struct Case {
        std::string what;
        std::string name;
        HitList instruments;
        HitList general;
        double expected;
    };
    // "kick room" has 8 bytes that are not spaces. The range 0 to 4 covers 4 of them, 4 / 8 = 0.5;
    // 0 to 5 adds just the space and stays at 0.5. The end is exclusive, so 0 to 0 is empty. In
    // "kick", 2 to 9 is cut at the end and covers 2 of 4. With no countable byte the result is 0,
    // not a division by zero.
    const Case cases[] = {
        {"half of the letters", "kick room", {share({.start = 0, .end = 4})}, {}, 0.5},
        {"spaces are not counted", "kick room", {share({.start = 0, .end = 5})}, {}, 0.5},
        {"general information counts too",
         "kick room",
         {share({.start = 0, .end = 4})},
         {share({.start = 5, .end = 9})},
         1.0},
        {"a byte covered twice counts once",
         "kick room",
         {share({.start = 0, .end = 4})},
         {share({.start = 2, .end = 4})},
         0.5},
        {"an empty range covers nothing", "kick room", {share({.start = 0, .end = 0})}, {}, 0.0},
        {"a range past the end stops there", "kick", {share({.start = 2, .end = 9})}, {}, 0.5},
        {"a name of spaces only", "   ", {share({.start = 0, .end = 3})}, {}, 0.0},
        {"an empty name", "", {}, {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(vrk::Confidence::coverage(c.instruments, c.general, bytes(c.name)), c.expected, epsilon);
    }
}

// The confidence is the leading category's share times (0.55 + 0.3 * its best hit score + 0.15 *
// coverage). Without an instrument hit it is 0.
TEST(Confidence, ComputesTheConfidenceOfAName)
{
    struct Case {
        std::string what;
        std::string name;
        HitList instruments;
        HitList general;
        // The expected share of each category in the summed scores, not the sums themselves.
        std::map<std::string, double> scores;
        double confidence;
    };
    // In the tie, DRUMS has two halved hits, 0.38 + 0.38 = 0.76, and BASS one of 0.76, so both
    // shares are 0.5. The category met first leads, and its best single hit counts, not its sum:
    // 0.5 * (0.55 + 0.114 + 0.15) = 0.407 with DRUMS first, 0.5 * 0.928 = 0.464 with BASS first.
    // The merged hit adds no coverage of its own; "room" covers 4 of 8, giving 0.55 + 0.27 + 0.075
    // = 0.895.
    const Case cases[] = {
        {"one strong hit on the whole name: 0.55 + 0.228 + 0.15",
         "kick",
         {share({.category = "DRUMS",
                 .keyword = "Kick",
                 .start = 0,
                 .end = 4,
                 .option = Option::strong,
                 .isCanonical = true})},
         {},
         {{"DRUMS", 1.0}},
         0.928},
        {"the same hit as a main word: 0.55 + 0.1254 + 0.15",
         "kick",
         {share({.category = "DRUMS",
                 .keyword = "Kick",
                 .start = 0,
                 .end = 4,
                 .option = Option::main,
                 .isCanonical = true})},
         {},
         {{"DRUMS", 1.0}},
         0.8254},
        {"no instrument hit: nothing, whatever the general information",
         "room",
         {},
         {share({.category = "MIC", .keyword = "Room", .start = 0, .end = 4})},
         {},
         0.0},
        {"a merged hit takes its coverage from general information only",
         "kick room",
         {share({.entryId = -1, .category = "DRUMS", .keyword = "Kick Snare"})},
         {share({.category = "MIC", .keyword = "Room", .start = 5, .end = 9})},
         {{"DRUMS", 1.0}},
         0.55 + 0.3 * 0.9 + 0.15 * 0.5},
        {"equal totals: the first category leads with share 0.5 and its own best hit",
         "kick tomm bass",
         {share({.category = "DRUMS",
                 .keyword = "Kick",
                 .start = 0,
                 .end = 4,
                 .option = Option::strong,
                 .isCanonical = true,
                 .formCategoryCount = 2}),
          share({.category = "DRUMS",
                 .keyword = "Tomm",
                 .start = 5,
                 .end = 9,
                 .option = Option::strong,
                 .isCanonical = true,
                 .formCategoryCount = 2}),
          share({.category = "BASS",
                 .keyword = "Bass",
                 .start = 10,
                 .end = 14,
                 .option = Option::strong,
                 .isCanonical = true})},
         {},
         {{"DRUMS", 0.5}, {"BASS", 0.5}},
         0.5 * (0.55 + 0.3 * 0.38 + 0.15)},
        {"... and the other way round",
         "bass kick tomm",
         {share({.category = "BASS",
                 .keyword = "Bass",
                 .start = 0,
                 .end = 4,
                 .option = Option::strong,
                 .isCanonical = true}),
          share({.category = "DRUMS",
                 .keyword = "Kick",
                 .start = 5,
                 .end = 9,
                 .option = Option::strong,
                 .isCanonical = true,
                 .formCategoryCount = 2}),
          share({.category = "DRUMS",
                 .keyword = "Tomm",
                 .start = 10,
                 .end = 14,
                 .option = Option::strong,
                 .isCanonical = true,
                 .formCategoryCount = 2})},
         {},
         {{"DRUMS", 0.5}, {"BASS", 0.5}},
         0.5 * 0.928},
        {"a hit without category counts as UNKNOWN",
         "kick",
         {share({.keyword = "Kick", .start = 0, .end = 4, .option = Option::strong, .isCanonical = true})},
         {},
         {{"UNKNOWN", 1.0}},
         0.928},
        {"a name of spaces only covers nothing",
         "    ",
         {share({.category = "DRUMS",
                 .keyword = "Kick",
                 .start = 0,
                 .end = 4,
                 .option = Option::strong,
                 .isCanonical = true})},
         {},
         {{"DRUMS", 1.0}},
         0.55 + 0.228},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vrk::Confidence::Result result = vrk::Confidence::compute(c.instruments, c.general, bytes(c.name));
        // Equal sizes plus the lookups below rule out extra categories as well as missing ones.
        ASSERT_EQ(result.categoryScores.size(), c.scores.size());
        for (const auto& [category, share] : c.scores) {
            // Fatal, so that at() below is not called for a missing key, where it would throw.
            ASSERT_TRUE(result.categoryScores.contains(category)) << category;
            EXPECT_NEAR(result.categoryScores.at(category), share, epsilon) << category;
        }
        EXPECT_NEAR(result.confidence, c.confidence, epsilon);
        for (const auto& hit : c.instruments) {
            // compute writes the score into the hits it is given. The list is const but its
            // elements point to the hits, so the change is visible here.
            EXPECT_NEAR(hit->score, vrk::Confidence::hitScore(*hit), epsilon);
        }
    }
}

// Shows the side effect on its own: instrument hits get their score, general hits keep theirs.
TEST(Confidence, WritesEachInstrumentHitsScore)
{
    const HitList instruments{share({.category = "DRUMS",
                                     .keyword = "Kick",
                                     .start = 0,
                                     .end = 4,
                                     .option = Option::main,
                                     .isCanonical = true}),
                              share({.entryId = -1, .category = "BASS", .keyword = "Bass Sub"})};
    // Starts with a score that compute would have no reason to produce, so an overwrite would
    // show.
    const HitList general{share({.category = "MIC", .keyword = "In", .start = 5, .end = 7, .score = 0.25})};
    // The returned result is not needed; the hits are examined afterwards.
    vrk::Confidence::compute(instruments, general, bytes("kick in"));
    EXPECT_NEAR(instruments[0]->score, 0.418, epsilon);
    EXPECT_NEAR(instruments[1]->score, 0.9, epsilon);
    // Exact comparison fits here, because 0.25 is exact in binary and must come back untouched.
    EXPECT_EQ(general[0]->score, 0.25);
}

} // namespace
