// A rename over several tracks at once: the raw names each operation gives, and the plan of
// renames, tracks that must first step aside, and names already in use.

#include <vEditorEngine/document/TrackBatchRename.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ve::TrackBatchRename;
using Plan = ve::TrackBatchRenamePlan<int>;
using Position = TrackBatchRename::TextPosition;

// One row of the plan table, filled by position. The order within renames and staged is part of
// the expectation, while clashing is a set and has none.
struct PlanCase {
    const char* what;
    std::vector<std::string> lanes; // ids are the positions
    TrackBatchRename operation;
    // Names held by tracks outside the rename. They are not renamed themselves, but a new name
    // that equals one of them, ignoring case, clashes.
    std::vector<std::string> otherNames;
    std::vector<std::pair<int, std::string>> renames; // id, new name
    std::vector<int> staged;
    std::set<int> clashing;
};

// Numbers the lanes by position, which lets the table name a track by its index and lets the test
// look up a lane's old name from its id.
std::vector<Plan::Lane> lanesOf(const std::vector<std::string>& names)
{
    std::vector<Plan::Lane> lanes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        lanes.push_back({static_cast<int>(i), names[i]});
    }
    return lanes;
}

// The table below builds strings from these two while it is itself being initialised. Within one
// source file that happens in order of declaration, so they have to stay above it.
const std::string decomposedCafe = "Cafe\xCC\x81"; // e + combining acute
// The same text as the decomposed form in other bytes: one code point for the accented letter
// instead of a letter and a combining mark.
const std::string composedCafe = "Caf\xC3\xA9";
constexpr std::int64_t largest = INT64_MAX;

// A clashing rename stays in the plan and is only marked. Staging is for a name that is in use now
// but about to be given up: with Gtr1 to Gtr2 and Gtr2 to Gtr3, lane 1 still holds Gtr2 when lane
// 0 needs it, so lane 1 steps aside. Literals such as "\x85" "DI" are split on purpose: a hex
// escape takes in every hex digit that follows, and D is one.
const std::vector<PlanCase> planCases = {
    {"no lanes give an empty plan", {}, TrackBatchRename::format("Gtr ", 1), {"Bass"}, {}, {}, {}},
    {"an empty find renames nothing", {"Kick", "Snare"}, TrackBatchRename::replace("", "x"), {}, {}, {}, {}},
    {"replace ignores case and inserts the replacement as typed",
     {"KICK in", "Overhead"}, TrackBatchRename::replace("kick", "Kick"), {}, {{0, "Kick in"}}, {}, {}},
    {"replace does not carry the matched text's case over",
     {"GTR DI"}, TrackBatchRename::replace("gtr", "guitar"), {}, {{0, "guitar DI"}}, {}, {}},
    {"occurrences never overlap", {"aaa"}, TrackBatchRename::replace("aa", "b"), {}, {{0, "ba"}}, {}, {}},
    {"an empty result is no rename", {"aaa"}, TrackBatchRename::replace("a", ""), {}, {}, {}, {}},
    {"a result of blanks only is no rename", {"a a"}, TrackBatchRename::replace("a", ""), {}, {}, {}, {}},
    {"adding blanks before renames nothing", {"Gtr"}, TrackBatchRename::add("  ", Position::beforeName), {}, {}, {}, {}},
    {"adding blanks after renames nothing", {"Gtr"}, TrackBatchRename::add("  ", Position::afterName), {}, {}, {}, {}},
    {"added text loses its trailing blank", {"Gtr"}, TrackBatchRename::add(" DI ", Position::afterName), {},
     {{0, "Gtr DI"}}, {}, {}},
    {"added text goes before the name without a separator", {"Gtr"}, TrackBatchRename::add("Lead", Position::beforeName),
     {}, {{0, "LeadGtr"}}, {}, {}},
    {"format counts from its start in lane order", {"a", "b", "c"}, TrackBatchRename::format("Gtr ", 1), {},
     {{0, "Gtr 1"}, {1, "Gtr 2"}, {2, "Gtr 3"}}, {}, {}},
    {"format from 9 reaches two digits", {"a", "b"}, TrackBatchRename::format("Gtr ", 9), {},
     {{0, "Gtr 9"}, {1, "Gtr 10"}}, {}, {}},
    {"format without a blank joins the number", {"a"}, TrackBatchRename::format("Gtr", 1), {}, {{0, "Gtr1"}}, {}, {}},
    {"format from 0 is allowed", {"a"}, TrackBatchRename::format("Take ", 0), {}, {{0, "Take 0"}}, {}, {}},
    {"a lane already on its new name keeps it, and that name stays taken",
     {"Gtr 1", "b"}, TrackBatchRename::format("Gtr ", 1), {}, {{1, "Gtr 2"}}, {}, {}},
    {"a kept name is taken: Bass DI becomes Bass and clashes",
     {"Bass", "Bass DI"}, TrackBatchRename::replace("DI", ""), {}, {{1, "Bass"}}, {}, {1}},
    {"a track whose name another rename takes is staged",
     {"Gtr1", "Gtr2"}, TrackBatchRename::format("Gtr", 2), {}, {{0, "Gtr2"}, {1, "Gtr3"}}, {1}, {}},
    {"staging ignores case", {"gtr1", "GTR2"}, TrackBatchRename::format("Gtr", 2), {}, {{0, "Gtr2"}, {1, "Gtr3"}}, {1}, {}},
    {"among renames reaching one name the first keeps it",
     {"Kick In", "Kick IN"}, TrackBatchRename::replace("in", "Out"), {}, {{0, "Kick Out"}, {1, "Kick Out"}}, {}, {1}},
    {"a new name that a lane keeps clashes",
     {"Kick In", "Kick Out"}, TrackBatchRename::replace("in", "Out"), {}, {{0, "Kick Out"}}, {}, {0}},
    {"a new name equal, ignoring case, to another track's clashes",
     {"Snr", "Hat"}, TrackBatchRename::replace("snr", "SNARE"), {"Kick", "snare"}, {{0, "SNARE"}}, {}, {0}},
    {"a rename that only changes case neither clashes nor is staged",
     {"kick"}, TrackBatchRename::replace("kick", "Kick"), {}, {{0, "Kick"}}, {}, {}},
    {"find matches canonically equivalent text", {decomposedCafe + " Vox"}, TrackBatchRename::replace("CAF\xC3\x89", "Bar"),
     {}, {{0, "Bar Vox"}}, {}, {}},
    {"a result canonically equal to the old name is no rename",
     {decomposedCafe}, TrackBatchRename::replace("e\xCC\x81", "\xC3\xA9"), {}, {}, {}, {}},
    {"a match never ends inside a character", {"x\xCC\x81y"}, TrackBatchRename::replace("x", "z"), {}, {}, {}, {}},
    {"a line break inside the new name gives no rename",
     {"Gtr", "Bass"}, TrackBatchRename::replace("Gtr", "Lead\nGtr"), {}, {}, {}, {}},
    {"a tab inside the new name gives no rename", {"Gtr"}, TrackBatchRename::add("\tDI", Position::afterName), {}, {}, {}, {}},
    {"a next-line control inside the new name gives no rename", {"Gtr"},
     TrackBatchRename::add("\xC2\x85" "DI", Position::afterName), {}, {}, {}, {}},
    {"a delete character inside the new name gives no rename", {"Gtr"},
     TrackBatchRename::add("\x7F" "DI", Position::afterName), {}, {}, {}, {}},
    {"text beyond the controls is a rename", {"Gtr"}, TrackBatchRename::add(" \xC2\xA0" "DI", Position::afterName), {},
     {{0, "Gtr \xC2\xA0" "DI"}}, {}, {}},
    {"a trailing line break is trimmed", {"Gtr"}, TrackBatchRename::replace("Gtr", "Lead\n"), {}, {{0, "Lead"}}, {}, {}},
    {"the largest start number on one lane", {"a"}, TrackBatchRename::format("N", largest), {},
     {{0, "N9223372036854775807"}}, {}, {}},
    {"numbers past the 64-bit range make no plan at all", {"a", "b"}, TrackBatchRename::format("N", largest), {},
     {}, {}, {}},
    {"a negative start keeps its sign", {"a", "b"}, TrackBatchRename::format("N", -1), {}, {{0, "N-1"}, {1, "N0"}}, {}, {}},
};

// Holds no state of its own; each row of the table arrives through GetParam.
class TrackBatchRenamePlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(TrackBatchRenamePlanTable, makesThePlan)
{
    const PlanCase& c = GetParam();
    const Plan plan = Plan::make(lanesOf(c.lanes), c.operation, c.otherNames);

    Plan expected;
    for (const auto& [id, newName] : c.renames) {
        // The old name comes from the row's lanes by index, which works because lanesOf uses the
        // positions as ids.
        expected.renames.push_back({id, c.lanes[static_cast<std::size_t>(id)], newName});
    }
    expected.staged = c.staged;
    expected.clashing = {c.clashing.begin(), c.clashing.end()};
    // Ids and new names are pulled out as plain pairs so that a mismatch is printed as readable
    // values.
    std::vector<std::pair<int, std::string>> got;
    for (const auto& rename : plan.renames) {
        got.emplace_back(rename.id, rename.newName);
    }
    EXPECT_EQ(got, c.renames) << c.what;
    EXPECT_EQ(plan.staged, c.staged) << c.what;
    EXPECT_EQ(std::set<int>(plan.clashing.begin(), plan.clashing.end()), c.clashing) << c.what;
    // The comparison of whole plans also covers the old names, which the three checks above leave
    // out.
    EXPECT_EQ(plan, expected) << c.what;
}

// Every row becomes a test of its own, numbered by its place in the table. A row inserted in the
// middle shifts the numbers after it, so the text in what is the steadier way to find a failing
// row.
INSTANTIATE_TEST_SUITE_P(EdgeCases, TrackBatchRenamePlanTable, ::testing::ValuesIn(planCases));

TEST(TrackBatchRename, rawNamesComeBeforeTrimmingAndKeepUnmatchedNamesAsTheyStand)
{
    // GIVEN a name in decomposed form that the find text does not reach
    const std::vector<std::string> names = {decomposedCafe, "Gtr"};

    // THEN the unmatched name comes back byte for byte, the matched one untrimmed
    EXPECT_EQ(TrackBatchRename::replace("Gtr", " Lead ").newNames(names),
              (std::vector<std::string>{decomposedCafe, " Lead "}));
    // The trailing blank is still there. The plan made from the same operation has "Gtr DI", so
    // the trimming belongs to making the plan, not to newNames.
    EXPECT_EQ(TrackBatchRename::add(" DI ", Position::afterName).newNames({"Gtr"}), std::vector<std::string>{"Gtr DI "});
    // AND a matched name is rebuilt from its composed form
    EXPECT_EQ(TrackBatchRename::replace(" ", "_").newNames({decomposedCafe + " 1"}),
              std::vector<std::string>{composedCafe + "_1"});
}

TEST(TrackBatchRename, runningNumbersPastTheRangeGiveEmptyNamesAndTheOperationRenamesNothing)
{
    // Starting one below the largest value leaves room for exactly two numbers; the third would
    // overflow.
    const TrackBatchRename nearTheTop = TrackBatchRename::format("N", largest - 1);

    // The name without a number is left empty instead of wrapping round to a negative one, and the
    // list keeps one entry per track.
    EXPECT_EQ(nearTheTop.newNames({"a", "b", "c"}),
              (std::vector<std::string>{"N9223372036854775806", "N9223372036854775807", ""}));
    // The last number needed is the start plus the count minus one. For two names that is the
    // largest value itself, for three it is one too many, and no names need no number.
    EXPECT_TRUE(nearTheTop.numbersFit(2));
    EXPECT_FALSE(nearTheTop.numbersFit(3));
    EXPECT_TRUE(nearTheTop.numbersFit(0));
    // A replacement uses no running number, so the count does not matter to it.
    EXPECT_TRUE(TrackBatchRename::replace("a", "b").numbersFit(5));
}

TEST(TrackBatchRename, operationsAreEqualWhenTheSameCaseHasEqualValues)
{
    EXPECT_EQ(TrackBatchRename::replace("a", "b"), TrackBatchRename::replace("a", "b"));
    // The operations compare their text exactly, although a find ignores case when it is applied.
    EXPECT_NE(TrackBatchRename::replace("a", "b"), TrackBatchRename::replace("A", "b"));
    EXPECT_NE(TrackBatchRename::add("a", Position::afterName), TrackBatchRename::add("a", Position::beforeName));
    EXPECT_NE(TrackBatchRename::format("a", 1), TrackBatchRename::format("a", 2));
    // The same text in a different kind of operation is still a different operation.
    EXPECT_NE(TrackBatchRename::add("a", Position::afterName), TrackBatchRename::replace("a", ""));
}

TEST(TrackBatchRename, textPositionsListInOrderWithTheirRawValues)
{
    // An assertion that ends the test, because the next line indexes into the list.
    ASSERT_EQ(TrackBatchRename::allTextPositions.size(), 2u);
    EXPECT_EQ(TrackBatchRename::allTextPositions[0], Position::beforeName);
    EXPECT_EQ(TrackBatchRename::rawValue(Position::beforeName), "beforeName");
    EXPECT_EQ(TrackBatchRename::rawValue(Position::afterName), "afterName");
    EXPECT_EQ(TrackBatchRename::textPosition("afterName"), Position::afterName);
    // The lookup takes the exact raw value; a spelling made for display gives no position instead
    // of a default.
    EXPECT_EQ(TrackBatchRename::textPosition("After Name"), std::nullopt);
}

} // namespace
