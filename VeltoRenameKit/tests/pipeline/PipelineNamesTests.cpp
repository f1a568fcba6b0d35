// The proposed track name from the final hits, its letter suffix and the number after a keyword.

#include "tests/pipeline/HitBuilder.h"

#include <VeltoRenameKit/pipeline/Pipeline.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using vrk::Hit;
using vrk::HitList;
using vrk::Pipeline;
using vrk::test::bytes;
using vrk::test::share;

// The position is a byte index where a number may begin. In "kick 12" byte 4 is the space, which
// is passed over, and in "kick12" it is already the digit, so both give "12". The number ends at
// the first byte that is not a digit, hence "1" from "kick 1 2". A position at the end of the text
// (4 in "kick"), before it (-1) or past it (9 in seven bytes) gives nullopt, so callers need not
// check the range first.
TEST(PipelineNames, FindsTheNumberAfterAPosition)
{
    struct Case {
        std::string name;
        int position;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"kick 12", 4, "12"}, {"kick12", 4, "12"},           {"kick", 4, std::nullopt},    {"kick x", 4, std::nullopt},
        {"kick 1 2", 4, "1"}, {"kick 12", -1, std::nullopt}, {"kick 12", 9, std::nullopt}, {"12", 0, "12"},
    };
    for (const Case& c : cases) {
        // The rows share one assertion, so the trace tells which name and position failed.
        SCOPED_TRACE(c.name + " @" + std::to_string(c.position));
        EXPECT_EQ(Pipeline::numberAfter(c.position, bytes(c.name)), c.expected);
    }
}

// The suffix is read from the bytes behind hit.end. In "Gtr A" the hit ends at 3, byte 3 is a
// space, byte 4 is the letter, and the name ends there, so the letter stands alone. A hit without
// an instrument, or with a number that is not empty, gets no suffix whatever follows it.
TEST(PipelineNames, TakesALoneLetterAfterAnInstrument)
{
    struct Case {
        std::string what;
        std::string name;
        Hit hit;
        // Start offsets of the hits in the name, the hit's own included. A letter whose offset is
        // in here belongs to another hit: with {0, 4} the "D" at byte 4 of "Gtr D" is no suffix.
        std::set<int> starts;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a letter at the end", "Gtr A", {.instrument = "Guitar", .start = 0, .end = 3}, {0}, "A"},
        {"a letter before a space", "Gtr A B", {.instrument = "Guitar", .start = 0, .end = 3}, {0}, "A"},
        {"upper-cased", "gtr b", {.instrument = "Guitar", .start = 0, .end = 3}, {0}, "B"},
        {"not two letters", "Gtr Ab", {.instrument = "Guitar", .start = 0, .end = 3}, {0}, std::nullopt},
        {"not a digit", "Gtr 2", {.instrument = "Guitar", .start = 0, .end = 3}, {0}, std::nullopt},
        {"not without a space", "GtrA", {.instrument = "Guitar", .start = 0, .end = 3}, {0}, std::nullopt},
        {"not at the end", "Gtr ", {.instrument = "Guitar", .start = 0, .end = 3}, {0}, std::nullopt},
        {"not without an instrument", "Room A", {.start = 0, .end = 4}, {0}, std::nullopt},
        {"not after a number",
         "Gtr A",
         {.instrument = "Guitar", .start = 0, .end = 3, .possibleNumber = "2"},
         {0},
         std::nullopt},
        {"an empty number does not count",
         "Gtr A",
         {.instrument = "Guitar", .start = 0, .end = 3, .possibleNumber = ""},
         {0},
         "A"},
        {"not when another hit starts there",
         "Gtr D",
         {.instrument = "Guitar", .start = 0, .end = 3},
         {0, 4},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Pipeline::letterSuffix(c.hit, bytes(c.name), c.starts), c.expected);
    }
}

// Both lists are put in the order of their start offsets, and each hit adds its keyword, its
// number or lone letter, and its category. A single OTHERS hit with no others beside it takes
// another path: the whole name is kept, with single spaces and in upper case.
TEST(PipelineNames, BuildsTheProposedName)
{
    struct Case {
        std::string what;
        std::string name; // normalised, and the stripped name too
        HitList instruments;
        // Kept apart from the instruments because the kind of a hit matters: "Gtr A" keeps its
        // letter, while "Room A" becomes "ROOM".
        HitList general;
        std::string expected;
        // True just for the path that keeps the whole name. Two OTHERS hits go back to the
        // keywords and leave it false.
        bool isOthersOnly;
        // One entry for each hit in the order of the name, with repeats kept: two OTHERS hits give
        // {"OTHERS", "OTHERS"}, and "room kick" gives MIC before DRUMS although the instruments
        // are passed first.
        std::vector<std::string> categories;
    };
    // Two rows depend on a neighbouring hit. In "Gtr D" the DI hit starts at 4, so "D" is written
    // as "DI" and not also as a suffix. In "Kick 808" the digits are both the number of the kick
    // and a keyword of their own, yet the name holds them once.
    const Case cases[] = {
        {"the number belongs to the last hit; a two-letter word is no suffix",
         "Kick In 2",
         {share({.category = "DRUMS", .instrument = "Kick", .keyword = "Kick", .start = 0, .end = 4})},
         {share({.category = "MIC", .keyword = "In", .start = 5, .end = 7, .possibleNumber = "2"})},
         "KICK IN 2",
         false,
         {"DRUMS", "MIC"}},
        {"a lone letter follows its instrument",
         "Gtr A",
         {share({.category = "GUITARS", .instrument = "Guitar", .keyword = "Gtr", .start = 0, .end = 3})},
         {},
         "GTR A",
         false,
         {"GUITARS"}},
        {"... also before another letter",
         "Gtr A B",
         {share({.category = "GUITARS", .instrument = "Guitar", .keyword = "Gtr", .start = 0, .end = 3})},
         {},
         "GTR A",
         false,
         {"GUITARS"}},
        {"two letters are a word, not a suffix",
         "Gtr Ab",
         {share({.category = "GUITARS", .instrument = "Guitar", .keyword = "Gtr", .start = 0, .end = 3})},
         {},
         "GTR",
         false,
         {"GUITARS"}},
        {"the keyword as the knowledge base writes it, with its number",
         "guitar 2",
         {share({.category = "GUITARS",
                 .instrument = "Guitar",
                 .keyword = "Gtr",
                 .start = 0,
                 .end = 6,
                 .possibleNumber = "2"})},
         {},
         "GTR 2",
         false,
         {"GUITARS"}},
        {"general information gets no suffix",
         "Room A",
         {},
         {share({.category = "MIC", .keyword = "Room", .start = 0, .end = 4})},
         "ROOM",
         false,
         {"MIC"}},
        {"a letter that starts another hit is that hit",
         "Gtr D",
         {share({.category = "GUITARS", .instrument = "Guitar", .keyword = "Gtr", .start = 0, .end = 3})},
         {share({.category = "SOURCE", .keyword = "DI", .start = 4, .end = 5})},
         "GTR DI",
         false,
         {"GUITARS", "SOURCE"}},
        {"a number is not written twice",
         "Kick 808",
         {share({.category = "DRUMS",
                 .instrument = "Kick",
                 .keyword = "Kick",
                 .start = 0,
                 .end = 4,
                 .possibleNumber = "808"})},
         {share({.category = "INFO", .keyword = "808", .start = 5, .end = 8})},
         "KICK 808",
         false,
         {"DRUMS", "INFO"}},
        {"hits in the order of the name",
         "room kick",
         {share({.category = "DRUMS", .instrument = "Kick", .keyword = "Kick", .start = 5, .end = 9})},
         {share({.category = "MIC", .keyword = "Room", .start = 0, .end = 4})},
         "ROOM KICK",
         false,
         {"MIC", "DRUMS"}},
        {"others alone: the whole name",
         " Click  track ",
         {share({.category = "OTHERS", .instrument = "Click", .keyword = "Click", .start = 1, .end = 6})},
         {},
         "CLICK TRACK",
         true,
         {"OTHERS"}},
        {"others twice: the keywords",
         "click click",
         {share({.category = "OTHERS", .instrument = "Click", .keyword = "Click", .start = 0, .end = 5}),
          share({.category = "OTHERS", .instrument = "Click", .keyword = "Clk", .start = 6, .end = 11})},
         {},
         "CLICK CLK",
         false,
         {"OTHERS", "OTHERS"}},
        {"no hits: nothing", "kick", {}, {}, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An output argument of buildName, made anew for each row so that categories of an earlier
        // row cannot mix in.
        std::vector<std::string> categories;
        const Pipeline::BuiltName built =
            Pipeline::buildName(c.instruments, c.general, c.name, bytes(c.name), categories);
        EXPECT_EQ(built.name, c.expected);
        EXPECT_EQ(built.isOthersOnly, c.isOthersOnly);
        EXPECT_EQ(categories, c.categories);
    }
}

// The bytes are empty here, so the whole name has to come from the stripped name. The Cyrillic
// letters show that the upper-casing goes beyond ASCII: a change of the bytes a to z alone would
// leave "клик" as it is.
TEST(PipelineNames, OthersOnlyWithoutNormalisedTextTakesTheStrippedName)
{
    std::vector<std::string> categories;
    // The hit has no instrument and no real entry, so it is the category OTHERS that selects the
    // whole name.
    const HitList instruments{share({.entryId = -1, .category = "OTHERS", .keyword = "Click"})};
    const Pipeline::BuiltName built = Pipeline::buildName(instruments, {}, "клик", {}, categories);
    EXPECT_EQ(built.name, "КЛИК");
    EXPECT_TRUE(built.isOthersOnly);
}

} // namespace
