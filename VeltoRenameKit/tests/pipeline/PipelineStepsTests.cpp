// The pipeline's steps on hits made by hand: word boundaries, spaces, the number after a keyword,
// containment, the category resolution, overlaps and the merge of one category.

#include "tests/pipeline/HitBuilder.h"

#include <VeltoRenameKit/pipeline/Pipeline.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using vrk::Hit;
using vrk::HitList;
using vrk::HitRef;
using vrk::Pipeline;
using vrk::kb::Option;
using vrk::test::bytes;
using vrk::test::share;

// Turns bytes back into a string so that a failed comparison prints readable text.
std::string text(const std::vector<std::uint8_t>& b)
{
    return {b.begin(), b.end()};
}

// Keeps the order of the list, so a comparison with the result checks the order of the hits as
// well as their offsets.
std::vector<std::pair<int, int>> ranges(const HitList& hits)
{
    std::vector<std::pair<int, int>> out;
    for (const HitRef& hit : hits) {
        out.emplace_back(hit->start, hit->end);
    }
    return out;
}

// The range is half-open and both of its ends must lie on a boundary. "Voxel" [0, 3) passes at the
// start and fails at the end, where "x" meets "e"; "avox" [1, 4) fails at the start and passes at
// the end. The start and the end of the text count as boundaries. The test needs the original
// letter case, since in lower case "LeadVox" would lose the change that separates "Vox".
TEST(PipelineSteps, WordBoundaries)
{
    struct Case {
        std::string text;
        int start;
        int end;
        bool expected;
    };
    const Case cases[] = {
        {"LeadVox", 4, 7, true},  // a lower-to-upper change starts a word
        {"kickIn", 0, 4, true},   // ... and ends one
        {"KICKIN", 0, 4, false},  // upper to upper does not
        {"Xkick", 1, 5, false},   // nor upper to lower
        {"vox2", 0, 3, true},     // digits are boundaries
        {"lead vox", 5, 8, true}, // spaces are
        {"Voxel", 0, 3, false},   {"avox", 1, 4, false},
        {"vox", 0, 3, true},      {"a-b", 0, 1, true}, // any byte that is not a letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " [" + std::to_string(c.start) + ", " + std::to_string(c.end) + ")");
        EXPECT_EQ(vrk::isAtWordBoundary(bytes(c.text), c.start, c.end), c.expected);
    }
}

// Runs of spaces shrink to one, and those at either end go entirely, so a text of spaces alone
// becomes empty. Offsets into the text before this step therefore do not hold for the text after
// it.
TEST(PipelineSteps, CompactsSpaces)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  kick   in  ", "kick in"}, {"", ""}, {"   ", ""}, {"kick", "kick"}, {" a b ", "a b"}};
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE("'" + input + "'");
        EXPECT_EQ(text(vrk::compactSpaces(bytes(input))), expected);
    }
}

// The start and end are offsets into the normalised bytes, while the number is read from the
// compacted ones. The matched text is therefore looked up again: for " kick 12" and [1, 5) it is
// "kick", found at 0 in "kick 12", and the number is read from 4 on. The lookup stops at the first
// place found, which is why [6, 9) in "gtr 2 gtr 3" gives "2". In "kick x2" a letter stands before
// the digit, so there is no number.
TEST(PipelineSteps, FindsTheNumberAfterAKeyword)
{
    struct Case {
        std::string normalized;
        int start;
        int end;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        // The first occurrence of the text counts, not the match's own.
        {"gtr 2 gtr 3", 6, 9, "2"},
        {"gtr 2 gtr 3", 0, 3, "2"},
        {"kick808", 0, 4, "808"},
        {" kick 12", 1, 5, "12"},
        {"a 1", 0, 1, "1"},
        {"kick", 0, 4, std::nullopt},
        {"kick ", 0, 4, std::nullopt},
        {"kick x2", 0, 4, std::nullopt},
        {"kick 1", 2, 2, std::nullopt}, // nothing matched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.normalized + " [" + std::to_string(c.start) + ", " + std::to_string(c.end) + ")");
        const auto normalized = bytes(c.normalized);
        // Both forms must come from the same name: the compacted one is searched, the normalised
        // one supplies the text to search for.
        EXPECT_EQ(Pipeline::possibleNumber(vrk::compactSpaces(normalized), normalized, c.start, c.end), c.expected);
    }
}

// The check has two results: it says whether the candidate is already covered, and it removes from
// the list a hit that the candidate replaces. The caller should add the candidate only after
// false. Equal text counts wherever it stands, so "kick" at [5, 9) pushes out "kick" at [0, 4)
// although the ranges do not touch; for different text one range has to contain the other.
TEST(PipelineSteps, ChecksContainment)
{
    // "kick kick snare top": kick [0, 4) and [5, 9), snare [10, 15), top [16, 19).
    const std::string name = "kick kick snare top";
    struct Case {
        std::string what;
        std::vector<std::pair<int, int>> existing;
        std::pair<int, int> candidate;
        // True means that the candidate is to be dropped; the list then stays as it was.
        bool covered;
        std::vector<std::pair<int, int>> remaining;
    };
    // The last row shows that the order of the list matters. The candidate [5, 9) has the same
    // text as the hit at [0, 4), which comes first, so that one is removed and the check ends
    // before it reaches the hit with the candidate's own range. In the row [12, 19) against [10,
    // 15) neither contains the other, so this step leaves both, and a partial overlap is left to
    // resolveOverlaps.
    const Case cases[] = {
        {"the same text later replaces the earlier hit", {{0, 4}}, {5, 9}, false, {}},
        {"the same text earlier replaces the later hit", {{5, 9}}, {0, 4}, false, {}},
        {"a longer text over a shorter one replaces it", {{10, 15}}, {10, 19}, false, {}},
        {"a shorter text inside a longer hit is covered", {{10, 19}}, {10, 15}, true, {{10, 19}}},
        {"an earlier hit of another length is passed", {{0, 4}}, {10, 15}, false, {{0, 4}}},
        {"a later hit that does not overlap is passed", {{16, 19}}, {10, 15}, false, {{16, 19}}},
        {"an overlap without containment is passed", {{12, 19}}, {10, 15}, false, {{12, 19}}},
        {"a hit that covers nothing is passed", {{0, 0}}, {0, 4}, false, {{0, 0}}},
        {"the first hit that decides ends the check", {{0, 4}, {5, 9}}, {5, 9}, false, {{5, 9}}},
    };
    // The name holds no capitals, so its bytes serve directly as the lower-case text.
    std::vector<std::uint8_t> lower = bytes(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitList list;
        for (const auto& [s, e] : c.existing) {
            // The keyword is the same throughout, so the outcome can depend only on the ranges and
            // the text below them.
            list.push_back(share({.keyword = "k", .start = s, .end = e}));
        }
        // This call has to come before the comparison of the ranges, because it edits the list.
        EXPECT_EQ(Pipeline::checkContainment(list, c.candidate.first, c.candidate.second, lower), c.covered);
        EXPECT_EQ(ranges(list), c.remaining);
    }
}

// A hit marked main names a whole family and gives way to a hit of the same category that is not
// main. An absent option and strong both count as specific. The order of the two does not matter,
// but one specific hit removes one main hit: from main, main, specific the indexes 0 and 2 stay.
// PERCUSSION is turned into DRUMS before the comparison, or the main hit in the last row would
// find no partner.
TEST(PipelineSteps, ResolvesMainWordsAgainstSpecificOnes)
{
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::optional<Option>>> instruments;
        // Indexes into the instruments as they were before the call, in the order in which they
        // remain.
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"a main hit yields to a later specific one", {{"DRUMS", Option::main}, {"DRUMS", std::nullopt}}, {1}},
        {"a main hit yields to an earlier specific one", {{"DRUMS", std::nullopt}, {"DRUMS", Option::main}}, {0}},
        {"two main hits, then a specific one: the second main goes",
         {{"DRUMS", Option::main}, {"DRUMS", Option::main}, {"DRUMS", std::nullopt}},
         {0, 2}},
        {"main hits of different categories stay", {{"DRUMS", Option::main}, {"BASS", Option::main}}, {0, 1}},
        {"a strong hit is specific", {{"DRUMS", Option::main}, {"DRUMS", Option::strong}}, {1}},
        {"percussion counts as drums first", {{"PERCUSSION", Option::main}, {"DRUMS", std::nullopt}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitList instruments;
        for (const auto& [category, option] : c.instruments) {
            instruments.push_back(share({.category = category, .keyword = "k", .option = option}));
        }
        // Collected before the call, which removes hits from instruments and would shift the
        // indexes. The lists hold shared pointers, so the comparison asks for the same objects and
        // not merely for equal ones.
        HitList expected;
        for (int index : c.kept) {
            expected.push_back(instruments[index]);
        }
        HitList categorizable;
        HitList general;
        Pipeline::resolveCategories(instruments, categorizable, general);
        EXPECT_EQ(instruments, expected);
        EXPECT_TRUE(general.empty());
    }
}

// The new category is also what the hit reports afterwards, not just a value used while comparing,
// so later steps see DRUMS.
TEST(PipelineSteps, ReportsPercussionAsDrums)
{
    HitList instruments{share({.category = "PERCUSSION", .keyword = "Perc"})};
    HitList categorizable;
    HitList general;
    Pipeline::resolveCategories(instruments, categorizable, general);
    ASSERT_EQ(instruments.size(), 1u);
    EXPECT_EQ(instruments[0]->category, "DRUMS");
}

// A categorizable hit is a hint that counts as an instrument only when no instrument was found. If
// the hints name different categories and one is weak, the first weak one is promoted and the rest
// become general information; otherwise all are promoted. In the first row KEYBOARDS and VOCALS
// disagree, so index 1 is promoted while 0 and 2 move, even though 2 is weak as well.
TEST(PipelineSteps, PromotesCategorizableHitsOnlyWithoutInstruments)
{
    struct Case {
        std::string what;
        bool withInstrument;
        std::vector<std::pair<std::string, std::optional<Option>>> categorizable;
        std::vector<int> promoted;
        std::vector<int> toGeneral;
    };
    const Case cases[] = {
        {"two categories with a weak hit: only the first weak one",
         false,
         {{"KEYBOARDS", Option::info}, {"VOCALS", Option::weak}, {"VOCALS", Option::weak}},
         {1},
         {0, 2}},
        {"one category: all of them", false, {{"VOCALS", Option::weak}, {"VOCALS", Option::info}}, {0, 1}, {}},
        {"two categories without a weak hit: all of them",
         false,
         {{"KEYBOARDS", Option::info}, {"VOCALS", Option::info}},
         {0, 1},
         {}},
        {"an instrument hit: none", true, {{"VOCALS", Option::weak}}, {}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitList instruments;
        if (c.withInstrument) {
            instruments.push_back(share({.category = "DRUMS", .keyword = "Kick"}));
        }
        HitList categorizable;
        for (std::size_t i = 0; i < c.categorizable.size(); ++i) {
            const auto& [category, option] = c.categorizable[i];
            // The fields get values other than their defaults, so that a field lost in the copy
            // shows up below. The ranges [0, 4), [5, 9) and [10, 14) do not touch, and the entry
            // ids tell the hits apart.
            categorizable.push_back(share({.entryId = static_cast<int>(i),
                                           .category = category,
                                           .instrument = "Lead",
                                           .keyword = "Lead",
                                           .start = static_cast<int>(i * 5),
                                           .end = static_cast<int>(i * 5 + 4),
                                           .possibleNumber = "2",
                                           .option = option,
                                           .isCanonical = true,
                                           .formCategoryCount = 2,
                                           .score = 0.5}));
        }
        // Holds on to the hits, since the call empties categorizable.
        const HitList original = categorizable;
        HitList general;
        Pipeline::resolveCategories(instruments, categorizable, general);

        // Each hint ends up in one of the other two lists, so nothing may remain here.
        EXPECT_TRUE(categorizable.empty());
        HitList expectedGeneral;
        for (int index : c.toGeneral) {
            expectedGeneral.push_back(original[index]);
        }
        EXPECT_EQ(general, expectedGeneral);
        // An instrument that was there before keeps its place at the front; promoted hits are
        // added behind it.
        const std::size_t offset = c.withInstrument ? 1 : 0;
        // Has to stop the test on failure, because the loop below indexes instruments by this
        // size.
        ASSERT_EQ(instruments.size(), offset + c.promoted.size());
        for (std::size_t i = 0; i < c.promoted.size(); ++i) {
            // A copy without option and score; everything else as it was.
            const Hit& source = *original[c.promoted[i]];
            const HitRef& copy = instruments[offset + i];
            // The pointers must differ: hits are shared, and clearing the option in place would
            // also change the hit that original still refers to.
            EXPECT_NE(copy, original[c.promoted[i]]);
            Hit expected = source;
            expected.option.reset();
            expected.score = 0;
            EXPECT_EQ(copy->entryId, expected.entryId);
            EXPECT_EQ(copy->category, expected.category);
            EXPECT_EQ(copy->instrument, expected.instrument);
            EXPECT_EQ(copy->keyword, expected.keyword);
            EXPECT_EQ(std::pair(copy->start, copy->end), std::pair(expected.start, expected.end));
            EXPECT_EQ(copy->possibleNumber, expected.possibleNumber);
            EXPECT_EQ(copy->option, std::nullopt);
            EXPECT_EQ(copy->isCanonical, expected.isCanonical);
            EXPECT_EQ(copy->formCategoryCount, expected.formCategoryCount);
            EXPECT_EQ(copy->score, 0);
        }
    }
}

// The hits of both lists are put in start order and neighbours are compared. Kind decides first:
// an instrument beats general information even if it is shorter or starts later. Within one kind
// the longer keyword stays, and on a tie the later hit does, so "Kick" [0, 4) loses to "Bass" [2,
// 6). Ranges are half-open, which is why [0, 4) and [4, 8) both remain.
TEST(PipelineSteps, ResolvesOverlaps)
{
    struct Planned {
        bool instrument;
        std::string keyword;
        int start;
        int end;
    };
    struct Case {
        std::string what;
        std::vector<Planned> hits;
        std::vector<std::string> remaining; // keywords, instruments first
    };
    // In the row with three hits "S" [1, 2) lies inside "Snare Top" [0, 10) and loses. "In" [5, 7)
    // has "S" as its neighbour, does not overlap it, and stays although "Snare Top" covers it too.
    const Case cases[] = {
        {"general information loses to an instrument", {{true, "Snare", 0, 5}, {false, "Room", 3, 8}}, {"Snare"}},
        {"... whichever starts first", {{true, "Snare", 2, 6}, {false, "Room", 0, 4}}, {"Snare"}},
        {"of one kind the shorter keyword loses", {{true, "Kick", 0, 4}, {true, "Snare", 2, 9}}, {"Snare"}},
        {"on equal length the earlier loses", {{true, "Kick", 0, 4}, {true, "Bass", 2, 6}}, {"Bass"}},
        {"touching ranges do not overlap", {{true, "Kick", 0, 4}, {false, "Room", 4, 8}}, {"Kick", "Room"}},
        {"only neighbours in start order are compared",
         {{true, "Snare Top", 0, 10}, {true, "S", 1, 2}, {false, "In", 5, 7}},
         {"Snare Top", "In"}},
        {"a single hit stays", {{false, "Room", 0, 4}}, {"Room"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HitList instruments;
        HitList general;
        for (const Planned& planned : c.hits) {
            (planned.instrument ? instruments : general)
                .push_back(share({.keyword = planned.keyword, .start = planned.start, .end = planned.end}));
        }
        Pipeline::resolveOverlaps(instruments, general);
        std::vector<std::string> remaining;
        // Reads the instruments before the general information, whatever their offsets, as the
        // expected lists do.
        for (const HitList* list : {&instruments, &general}) {
            for (const HitRef& hit : *list) {
                remaining.push_back(hit->keyword);
            }
        }
        EXPECT_EQ(remaining, c.remaining);
    }
}

// Two or more instruments become one when they all share a category. Their keywords are joined
// with a space in the order of the list. A single hit, or one hit of another category, leaves the
// list alone.
TEST(PipelineSteps, MergesHitsOfOneCategory)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> hits; // category, keyword
        std::optional<std::string> mergedKeyword;
    };
    const Case cases[] = {
        {{{"DRUMS", "Kick"}, {"DRUMS", "Snare"}}, "Kick Snare"},
        {{{"DRUMS", "Kick"}, {"DRUMS", "Snare"}, {"DRUMS", "Hat"}}, "Kick Snare Hat"},
        {{{"DRUMS", "Kick"}, {"BASS", "Bass"}}, std::nullopt},
        {{{"DRUMS", "Kick"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mergedKeyword.value_or("(unchanged)"));
        HitList instruments;
        for (const auto& [category, keyword] : c.hits) {
            // Number, option, canonical mark and count differ from what a merged hit carries, so a
            // value taken over from one of the parts would be noticed.
            instruments.push_back(share({.entryId = 3,
                                         .category = category,
                                         .instrument = "Kick",
                                         .keyword = keyword,
                                         .start = 0,
                                         .end = 4,
                                         .possibleNumber = "1",
                                         .option = Option::main,
                                         .isCanonical = true,
                                         .formCategoryCount = 2}));
        }
        const HitList original = instruments;
        Pipeline::mergeSameCategory(instruments);
        if (!c.mergedKeyword) {
            // Compares pointers, so the hits must be the very same ones and not copies.
            EXPECT_EQ(instruments, original);
            continue;
        }
        ASSERT_EQ(instruments.size(), 1u);
        const Hit& merged = *instruments[0];
        // The merged hit belongs to no single entry, hence the id -1, and the category serves as
        // its instrument.
        EXPECT_EQ(merged.entryId, -1);
        EXPECT_EQ(merged.category, "DRUMS");
        EXPECT_EQ(merged.instrument, "DRUMS");
        EXPECT_EQ(merged.keyword, *c.mergedKeyword);
        // The empty range says that the hit stands for no one piece of the text; its parts may lie
        // apart. Code that uses offsets must expect this: checkContainment, for example, passes a
        // hit at [0, 0).
        EXPECT_EQ(std::pair(merged.start, merged.end), std::pair(0, 0));
        EXPECT_EQ(merged.possibleNumber, std::nullopt);
        EXPECT_EQ(merged.option, std::nullopt);
        EXPECT_FALSE(merged.isCanonical);
        EXPECT_EQ(merged.formCategoryCount, 1);
        EXPECT_EQ(merged.score, 0);
    }
}

} // namespace
