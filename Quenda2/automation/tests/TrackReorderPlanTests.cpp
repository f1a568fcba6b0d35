// Planning the moves that bring a level of the session into the editor's order, and the order a
// list of moves produces.

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/reorder/TrackReorderPlan.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quenda::TrackReorderPlan {

// Readable failures: containers and moves print as the plan shows them.
void PrintTo(const Move& move, std::ostream* out)
{
    *out << "{[";
    for (std::size_t i = 0; i < move.group.size(); ++i) {
        *out << (i ? ", " : "") << move.group[i];
    }
    *out << "], " << move.anchor << (move.moveAbove ? ", above}" : ", below}");
}

void PrintTo(const Container& container, std::ostream* out)
{
    const auto list = [out](const Names& names) {
        *out << "[";
        for (std::size_t i = 0; i < names.size(); ++i) {
            *out << (i ? ", " : "") << names[i];
        }
        *out << "]";
    };
    *out << "'" << container.folder << "' current ";
    list(container.current);
    *out << " desired ";
    list(container.desired);
}

void PrintTo(const Regroup& change, std::ostream* out)
{
    *out << change.name << ": '" << change.from << "' -> '" << change.to << "'";
}

} // namespace quenda::TrackReorderPlan

namespace quenda {
namespace {

using TrackReorderPlan::Container;
using TrackReorderPlan::Move;
using TrackReorderPlan::Names;

// A session's tracks as Pro Tools lists them: name and parent folder (empty: the top level).
using Listing = std::vector<std::pair<std::string, std::string>>;

std::vector<ptk::Track> tracksOf(const Listing& listing)
{
    std::vector<ptk::Track> tracks;
    for (const auto& [name, parent] : listing) {
        tracks.push_back(ptk::Track{.name = name, .parent = parent});
    }
    return tracks;
}

// ---- the levels and which of them are out of order ----

struct LevelsRow {
    const char* name;
    Listing tracks;
    Names desired;
    std::vector<Container> levels;
    std::vector<Container> outOfOrder;
};

void PrintTo(const LevelsRow& row, std::ostream* out)
{
    *out << row.name;
}

class Levels : public ::testing::TestWithParam<LevelsRow> {};

TEST_P(Levels, FormsTheLevelsAndFindsThoseOutOfOrder)
{
    const LevelsRow& row = GetParam();
    // GIVEN the session's tracks and the editor's order
    // WHEN the levels are formed, and those out of order picked
    // THEN each level holds its listed names and the editor's order of them
    EXPECT_EQ(TrackReorderPlan::containers(row.tracks, row.desired), row.levels);
    EXPECT_EQ(ProToolsTrackReorder::containersOutOfOrder(tracksOf(row.tracks), row.desired), row.outOfOrder);
}

const Container topLevelBF{"", {"b", "F"}, {"F", "b"}};

INSTANTIATE_TEST_SUITE_P(
    TrackReorderPlan, Levels,
    ::testing::Values(LevelsRow{"alreadyInOrder",
                                {{"a", ""}, {"b", ""}, {"c", ""}},
                                {"a", "b", "c"},
                                {{"", {"a", "b", "c"}, {"a", "b", "c"}}},
                                {}},
                      // A folder track belongs to its parent's level; its members make a level of their own.
                      LevelsRow{"folderTrackIsAMemberOfItsParentsLevel",
                                {{"b", ""}, {"F", ""}, {"f1", "F"}, {"f2", "F"}},
                                {"F", "f1", "f2", "b"},
                                {topLevelBF, {"F", {"f1", "f2"}, {"f1", "f2"}}},
                                {topLevelBF}},
                      LevelsRow{"folderOutOfOrderTopLevelNot",
                                {{"F", ""}, {"f2", "F"}, {"f1", "F"}, {"x", ""}},
                                {"F", "f1", "f2", "x"},
                                {{"", {"F", "x"}, {"F", "x"}}, {"F", {"f2", "f1"}, {"f1", "f2"}}},
                                {{"F", {"f2", "f1"}, {"f1", "f2"}}}},
                      LevelsRow{"levelsInTheOrderTheirParentsFirstAppear",
                                {{"g2", "G"}, {"a", ""}, {"f1", "F"}, {"g1", "G"}},
                                {"a", "f1", "g1", "g2"},
                                {{"G", {"g2", "g1"}, {"g1", "g2"}}, {"", {"a"}, {"a"}}, {"F", {"f1"}, {"f1"}}},
                                {{"G", {"g2", "g1"}, {"g1", "g2"}}}},
                      LevelsRow{"tracksTheEditorDoesNotListAreIgnored",
                                {{"x", ""}, {"b", ""}, {"a", ""}, {"y", "Y"}},
                                {"a", "b"},
                                {{"", {"b", "a"}, {"a", "b"}}},
                                {{"", {"b", "a"}, {"a", "b"}}}},
                      LevelsRow{"aNameProToolsDoesNotListIsInNoLevel",
                                {{"b", ""}, {"a", ""}},
                                {"a", "ghost", "b"},
                                {{"", {"b", "a"}, {"a", "b"}}},
                                {{"", {"b", "a"}, {"a", "b"}}}},
                      LevelsRow{"aNameTheEditorListsTwiceIsTakenTwice",
                                {{"a", ""}, {"b", ""}},
                                {"a", "b", "a"},
                                {{"", {"a", "b"}, {"a", "b", "a"}}},
                                {{"", {"a", "b"}, {"a", "b", "a"}}}},
                      LevelsRow{"noTrackWantedGivesNoLevels", {{"x", ""}, {"y", "F"}}, {"a"}, {}, {}},
                      LevelsRow{"emptyTrackList", {}, {"a", "b"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the top level's moves ----

struct AnchoredRow {
    const char* name;
    Names current;
    Names desired;
    Names kept;
    std::vector<Move> moves;
};

void PrintTo(const AnchoredRow& row, std::ostream* out)
{
    *out << row.name;
}

class AnchoredMoves : public ::testing::TestWithParam<AnchoredRow> {};

TEST_P(AnchoredMoves, KeepsTheCommonSubsequenceAndMovesTheRuns)
{
    const AnchoredRow& row = GetParam();
    // GIVEN a top level as listed and as the editor orders it
    // WHEN its moves are planned
    const std::vector<Move> moves = TrackReorderPlan::anchoredMoves(row.current, row.desired);
    // THEN the kept tracks stay, the others move as the row says, and the moves give the order
    EXPECT_EQ(TrackReorderPlan::longestCommonSubsequence(row.current, row.desired), row.kept);
    EXPECT_EQ(moves, row.moves);
    EXPECT_EQ(TrackReorderPlan::apply(moves, row.current), row.desired);
}

INSTANTIATE_TEST_SUITE_P(
    TrackReorderPlan, AnchoredMoves,
    ::testing::Values(
        AnchoredRow{"inOrder", {"a", "b", "c"}, {"a", "b", "c"}, {"a", "b", "c"}, {}},
        AnchoredRow{"empty", {}, {}, {}, {}},
        // At the tie the walk steps back in the desired list, which keeps b.
        AnchoredRow{"tieKeepsTheDesiredFirst",
                    {"a", "b", "c", "d"},
                    {"b", "a", "c", "d"},
                    {"b", "c", "d"},
                    {{{"a"}, "c", true}}},
        AnchoredRow{"swapMovesBelowTheKept", {"b", "a"}, {"a", "b"}, {"a"}, {{{"b"}, "a", false}}},
        AnchoredRow{
            "runAtTheEndLandsBelowTheLastKept", {"c", "a", "b"}, {"a", "b", "c"}, {"a", "b"}, {{{"c"}, "b", false}}},
        AnchoredRow{"decreasingRunBelowSplitsAndGoesInReverse",
                    {"y", "x", "k"},
                    {"k", "x", "y"},
                    {"k"},
                    {{{"y"}, "k", false}, {{"x"}, "k", false}}},
        AnchoredRow{"decreasingRunAboveSplitsInOrder",
                    {"a", "b", "c", "d", "e"},
                    {"a", "e", "d", "b", "c"},
                    {"a", "b", "c"},
                    {{{"e"}, "b", true}, {{"d"}, "b", true}}},
        AnchoredRow{"increasingRunMovesAsOneGroup",
                    {"c", "d", "a", "b"},
                    {"a", "b", "c", "d"},
                    {"a", "b"},
                    {{{"c", "d"}, "b", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackReorderPlan, NamesOutsideEitherListAreLeftOutOfTheMoves)
{
    // GIVEN a level listing a track the editor does not name, and an editor naming a track
    // Pro Tools does not list
    const Names current{"x", "b", "a"};
    const Names desired{"a", "ghost", "b"};
    // WHEN the moves are planned
    const std::vector<Move> moves = TrackReorderPlan::anchoredMoves(current, desired);
    // THEN only the shared names move, and the unnamed track keeps its place
    EXPECT_EQ(moves, (std::vector<Move>{{{"b"}, "a", false}}));
    EXPECT_EQ(TrackReorderPlan::apply(moves, current), (Names{"x", "a", "b"}));
}

TEST(TrackReorderPlan, GroupedMovesSplitARunAtEveryFallInPosition)
{
    // GIVEN a run whose listed positions go 3, 4, 1, 2, 0
    const auto places = TrackReorderPlan::positions({"e", "c", "d", "a", "b"});
    const Names run{"a", "b", "c", "d", "e"};
    // WHEN it is grouped above and below an anchor
    // THEN the groups are the increasing stretches, in reverse below the anchor
    EXPECT_EQ(TrackReorderPlan::groupedMoves(run, "k", true, places),
              (std::vector<Move>{{{"a", "b"}, "k", true}, {{"c", "d"}, "k", true}, {{"e"}, "k", true}}));
    EXPECT_EQ(TrackReorderPlan::groupedMoves(run, "k", false, places),
              (std::vector<Move>{{{"e"}, "k", false}, {{"c", "d"}, "k", false}, {{"a", "b"}, "k", false}}));
}

TEST(TrackReorderPlan, PositionsKeepTheLastIndexOfARepeatedName)
{
    const auto places = TrackReorderPlan::positions({"a", "b", "a"});
    EXPECT_EQ(places.at("a"), 2U);
    EXPECT_EQ(places.at("b"), 1U);
}

// ---- a folder's re-append groups ----

struct ReappendRow {
    const char* name;
    Names current;
    Names desired;
    std::vector<Names> groups;
};

void PrintTo(const ReappendRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReappendGroups : public ::testing::TestWithParam<ReappendRow> {};

TEST_P(ReappendGroups, KeepTheLongestPrefixAndReappendTheRest)
{
    const ReappendRow& row = GetParam();
    EXPECT_EQ(TrackReorderPlan::reappendGroups(row.current, row.desired), row.groups);
}

INSTANTIATE_TEST_SUITE_P(
    TrackReorderPlan, ReappendGroups,
    ::testing::Values(
        ReappendRow{"restInIncreasingOrderIsOneGroup", {"a", "c", "b", "d"}, {"a", "b", "c", "d"}, {{"c", "d"}}},
        ReappendRow{"inOrder", {"a", "b", "c"}, {"a", "b", "c"}, {}}, ReappendRow{"empty", {}, {}, {}},
        ReappendRow{"reversedSplitsIntoSingles", {"c", "b", "a"}, {"a", "b", "c"}, {{"b"}, {"c"}}},
        ReappendRow{"namesOutsideEitherListAreIgnored", {"x", "b", "a"}, {"a", "ghost", "b"}, {{"b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the predicted order ----

struct ApplyRow {
    const char* name;
    std::vector<Move> moves;
    Names before;
    Names after;
};

void PrintTo(const ApplyRow& row, std::ostream* out)
{
    *out << row.name;
}

class PredictedOrder : public ::testing::TestWithParam<ApplyRow> {};

TEST_P(PredictedOrder, ReadsAsTheMovesLeaveIt)
{
    const ApplyRow& row = GetParam();
    EXPECT_EQ(TrackReorderPlan::apply(row.moves, row.before), row.after);
}

INSTANTIATE_TEST_SUITE_P(
    TrackReorderPlan, PredictedOrder,
    ::testing::Values(
        ApplyRow{"above", {{{"c"}, "a", true}}, {"a", "b", "c"}, {"c", "a", "b"}},
        ApplyRow{"below", {{{"a"}, "b", false}}, {"a", "b", "c"}, {"b", "a", "c"}},
        // The group keeps its listed order, whatever order the move names it in.
        ApplyRow{"groupInListedOrder", {{{"c", "a"}, "b", false}}, {"a", "b", "c"}, {"b", "a", "c"}},
        ApplyRow{"anchorInItsOwnGroupDropsTheGroup", {{{"b", "c"}, "c", false}}, {"a", "b", "c"}, {"a"}},
        ApplyRow{"anchorMissingDropsTheGroup", {{{"c"}, "q", true}}, {"a", "b", "c"}, {"a", "b"}},
        ApplyRow{"unlistedGroupNameIsIgnored", {{{"z", "c"}, "a", false}}, {"a", "b", "c"}, {"a", "c", "b"}},
        ApplyRow{"wholeListMovingInsertsNothing", {{{"a", "b"}, "a", true}}, {"a", "b"}, {}},
        ApplyRow{"firstOccurrenceOfTheAnchor", {{{"c"}, "a", false}}, {"a", "b", "a", "c"}, {"a", "c", "b", "a"}},
        ApplyRow{"movesInTurn", {{{"d"}, "a", true}, {{"a"}, "c", false}}, {"a", "b", "c", "d"}, {"d", "b", "c", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the whole session's order, folders included ----

struct HoldingRow {
    const char* name;
    Listing tracks;
    Names desired;
    Names planned;
};

void PrintTo(const HoldingRow& row, std::ostream* out)
{
    *out << row.name;
}

class HoldingFolders : public ::testing::TestWithParam<HoldingRow> {};

TEST_P(HoldingFolders, StandWhereTheirFirstDesiredTrackDoes)
{
    const HoldingRow& row = GetParam();
    // GIVEN the session's tracks and the editor's order
    // WHEN the folders that hold desired tracks are put into it
    // THEN each unnamed one stands just before the first of its tracks, outer folders first
    EXPECT_EQ(TrackReorderPlan::withHoldingFolders(row.tracks, row.desired), row.planned);
}

INSTANTIATE_TEST_SUITE_P(
    TrackReorderPlan, HoldingFolders,
    ::testing::Values(HoldingRow{"unnamedFolderBeforeItsFirstTrack",
                                 {{"D", ""}, {"k", "D"}, {"s", "D"}, {"st", ""}, {"ki", ""}},
                                 {"s", "st", "k", "ki"},
                                 {"D", "s", "st", "k", "ki"}},
                      HoldingRow{"aNamedFolderKeepsItsPlace",
                                 {{"D", ""}, {"k", "D"}, {"b", ""}},
                                 {"k", "b", "D"},
                                 {"k", "b", "D"}},
                      HoldingRow{"nestedFoldersOuterFirst",
                                 {{"O", ""}, {"I", "O"}, {"a", "I"}, {"b", "O"}, {"x", ""}},
                                 {"x", "b", "a"},
                                 {"x", "O", "b", "I", "a"}},
                      HoldingRow{"aFolderHoldingNoDesiredTrackStaysOut",
                                 {{"D", ""}, {"k", "D"}, {"b", ""}, {"c", ""}},
                                 {"c", "b"},
                                 {"c", "b"}},
                      HoldingRow{"aNameProToolsDoesNotListStaysAsItIs", {{"a", ""}}, {"ghost", "a"}, {"ghost", "a"}},
                      HoldingRow{"parentsThatLoopEndTheWalk",
                                 {{"a", "P"}, {"P", "Q"}, {"Q", "P"}},
                                 {"a"},
                                 {"Q", "P", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ElsewhereRow {
    const char* name;
    Listing tracks;
    Names desired;
    Names listed;
    Names wanted;
    Names elsewhere;
};

void PrintTo(const ElsewhereRow& row, std::ostream* out)
{
    *out << row.name;
}

class StandingElsewhere : public ::testing::TestWithParam<ElsewhereRow> {};

TEST_P(StandingElsewhere, NamesTheTracksOutsideTheCommonOrder)
{
    const ElsewhereRow& row = GetParam();
    // GIVEN the session's tracks, a folder's tracks within it, and the editor's order
    // WHEN the two whole orders are compared
    const Names listed = TrackReorderPlan::listedOrder(row.tracks, row.desired);
    const Names wanted = TrackReorderPlan::wantedOrder(row.tracks, row.desired);
    // THEN each reads once per name, and the tracks outside their longest common order stand elsewhere
    EXPECT_EQ(listed, row.listed);
    EXPECT_EQ(wanted, row.wanted);
    EXPECT_EQ(TrackReorderPlan::standingElsewhere(listed, wanted), row.elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    TrackReorderPlan, StandingElsewhere,
    ::testing::Values(ElsewhereRow{"aFolderKeepsATrackFromTheOthers",
                                   {{"D", ""}, {"s", "D"}, {"k", "D"}, {"st", ""}, {"ki", ""}},
                                   {"s", "st", "k", "ki"},
                                   {"s", "k", "st", "ki"},
                                   {"s", "st", "k", "ki"},
                                   {"k"}},
                      ElsewhereRow{"inOrder",
                                   {{"D", ""}, {"s", "D"}, {"k", "D"}, {"st", ""}},
                                   {"s", "k", "st"},
                                   {"s", "k", "st"},
                                   {"s", "k", "st"},
                                   {}},
                      ElsewhereRow{"aNameListedTwiceCountsAtItsFirstTrack",
                                   {{"k", ""}, {"b", ""}, {"D", ""}, {"k", "D"}},
                                   {"k", "b", "D", "k"},
                                   {"k", "b", "D"},
                                   {"k", "b", "D"},
                                   {}},
                      ElsewhereRow{"namesOnOnlyOneSideAreLeftOut",
                                   {{"x", ""}, {"b", ""}, {"a", ""}},
                                   {"a", "ghost", "b"},
                                   {"b", "a"},
                                   {"a", "b"},
                                   {"b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the folders the editor's order needs ----

using RowKind = TrackReorderPlan::Row::Kind;
using Regroups = std::vector<TrackReorderPlan::Regroup>;
using SessionRows = std::vector<TrackReorderPlan::Row>;

TrackReorderPlan::Row aTrack(std::string name, std::string parent = {})
{
    return {.name = std::move(name), .parent = std::move(parent), .kind = RowKind::track};
}
TrackReorderPlan::Row aFolder(std::string name, std::string parent = {})
{
    return {.name = std::move(name), .parent = std::move(parent), .kind = RowKind::folder};
}
TrackReorderPlan::Row aRoutingFolder(std::string name, std::string parent = {})
{
    return {.name = std::move(name), .parent = std::move(parent), .kind = RowKind::routingFolder};
}

struct RegroupRow {
    const char* name;
    SessionRows rows;
    Names desired;
    Regroups changes;
};

void PrintTo(const RegroupRow& row, std::ostream* out)
{
    *out << row.name;
}

class Regrouping : public ::testing::TestWithParam<RegroupRow> {};

TEST_P(Regrouping, ChangesTheFewestFoldersTheEditorsOrderNeeds)
{
    const RegroupRow& row = GetParam();
    // GIVEN the session's tracks and folders and the editor's order
    // WHEN the folders the order needs are planned
    // THEN these tracks change folder, in the editor's order
    EXPECT_EQ(TrackReorderPlan::regrouping(row.rows, row.desired), row.changes);
}

// The demo's layout: Kick and Snare in the folder Drums, Snare Top and Kick In beside it.
const SessionRows demoRows{aFolder("Drums"), aTrack("Kick", "Drums"), aTrack("Snare", "Drums"), aTrack("Snare Top"),
                    aTrack("Kick In")};

INSTANTIATE_TEST_SUITE_P(
    TrackReorderPlan, Regrouping,
    ::testing::Values(
        RegroupRow{"inReachWithinTheFolders", demoRows, {"Kick In", "Snare", "Kick", "Snare Top"}, {}},
        RegroupRow{"aTrackAmongAFoldersTracksJoinsIt",
                   demoRows,
                   {"Snare", "Snare Top", "Kick", "Kick In"},
                   {{"Snare Top", "", "Drums"}}},
        RegroupRow{"aTrackFarFromItsFoldersOthersLeavesIt_theEarlierRunStays",
                   demoRows,
                   {"Kick", "Snare Top", "Kick In", "Snare"},
                   {{"Snare", "Drums", ""}}},
        RegroupRow{"aNamedFolderHoldsTheRunRightAfterIt",
                   demoRows,
                   {"Drums", "Kick In", "Kick", "Snare"},
                   {{"Kick In", "", "Drums"}}},
        RegroupRow{"aTrackBeforeItsNamedFolderLeavesIt",
                   demoRows,
                   {"Kick", "Drums", "Snare", "Snare Top"},
                   {{"Kick", "Drums", ""}}},
        RegroupRow{"aRoutingFolderKeepsItsTracksAndTakesNone",
                   {aRoutingFolder("Drums"), aTrack("Kick", "Drums"), aTrack("Snare", "Drums"), aTrack("Snare Top")},
                   {"Snare", "Snare Top", "Kick"},
                   {}},
        RegroupRow{"soDoesAFolderInsideOne",
                   {aRoutingFolder("Kit"), aFolder("Drums", "Kit"), aTrack("Kick", "Drums"), aTrack("Snare", "Drums"),
                    aTrack("Tom", "Kit")},
                   {"Kick", "Tom", "Snare"},
                   {}},
        RegroupRow{"aFolderTrackNeverJoinsAnotherFolder",
                   {aFolder("Drums"), aTrack("Kick", "Drums"), aTrack("Snare", "Drums"), aFolder("Perc"),
                    aTrack("Tam", "Perc")},
                   {"Kick", "Perc", "Tam", "Snare"},
                   {{"Snare", "Drums", ""}}},
        RegroupRow{"noTrackGoesFromOneFolderToAnother",
                   {aFolder("Drums"), aTrack("Kick", "Drums"), aTrack("Snare", "Drums"), aFolder("Keys"),
                    aTrack("Piano", "Keys")},
                   {"Kick", "Piano", "Snare"},
                   {{"Snare", "Drums", ""}}},
        RegroupRow{"aTrackJoinsTheInnermostFolderAroundIt",
                   {aFolder("Outer"), aFolder("Inner", "Outer"), aTrack("a", "Inner"), aTrack("b", "Inner"),
                    aTrack("x")},
                   {"a", "x", "b"},
                   {{"x", "", "Inner"}}},
        RegroupRow{"aTrackLeavesForTheFolderAroundItsOwn",
                   {aFolder("Outer"), aFolder("Inner", "Outer"), aTrack("a", "Inner"), aTrack("b", "Inner"),
                    aTrack("c", "Outer"), aTrack("d", "Outer")},
                   {"a", "c", "d", "b"},
                   {{"b", "Inner", "Outer"}}},
        RegroupRow{"aNameListedTwiceNeverMoves",
                   {aFolder("Drums"), aTrack("Kick", "Drums"), aTrack("Snare", "Drums"), aTrack("Bass"),
                    aTrack("Bass")},
                   {"Kick", "Bass", "Snare"},
                   {{"Snare", "Drums", ""}}},
        RegroupRow{"tracksTheEditorDoesNotNameAreLeftOut",
                   {aFolder("Drums"), aTrack("Kick", "Drums"), aTrack("Hat", "Drums"), aTrack("Snare", "Drums"),
                    aTrack("Bass")},
                   {"Kick", "ghost", "Snare", "Bass"},
                   {}},
        RegroupRow{"parentsThatLoopEndTheWalk",
                   {aTrack("a", "P"), aFolder("P", "Q"), aFolder("Q", "P"), aTrack("b")},
                   {"b", "a"},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- every order of up to six names ----

// The plan looks at names only through equality, so every pair of orders of n names is a renaming
// of the listed order 0..n-1 and one of its permutations: these cover them all.
Names firstNames(std::size_t count)
{
    Names names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(std::string(1, static_cast<char>('a' + i)));
    }
    return names;
}

// A folder's gesture: the group, selected, lands at the end of the folder in its listed order.
Names reappended(Names order, const Names& group)
{
    const std::set<std::string> moving(group.begin(), group.end());
    Names staying;
    Names moved;
    for (std::string& name : order) {
        (moving.contains(name) ? moved : staying).push_back(std::move(name));
    }
    staying.insert(staying.end(), moved.begin(), moved.end());
    return staying;
}

TEST(TrackReorderPlan, AnchoredMovesBringEveryOrderOfUpToSixNamesIntoPlace)
{
    for (std::size_t count = 0; count <= 6; ++count) {
        const Names current = firstNames(count);
        Names desired = current;
        do {
            // GIVEN a top level listed in one order and wanted in another
            // WHEN its moves are planned and carried out
            const std::vector<Move> moves = TrackReorderPlan::anchoredMoves(current, desired);
            // THEN the level reads as wanted, and the tracks of the common subsequence never moved
            ASSERT_EQ(TrackReorderPlan::apply(moves, current), desired) << ::testing::PrintToString(moves);
            const Names kept = TrackReorderPlan::longestCommonSubsequence(current, desired);
            std::size_t moved = 0;
            for (const Move& move : moves) {
                moved += move.group.size();
                for (const std::string& name : move.group) {
                    ASSERT_EQ(std::find(kept.begin(), kept.end(), name), kept.end())
                        << name << " is kept yet moves in " << ::testing::PrintToString(moves);
                }
            }
            ASSERT_EQ(moved, count - kept.size()) << ::testing::PrintToString(moves);
        } while (std::next_permutation(desired.begin(), desired.end()));
    }
}

TEST(TrackReorderPlan, ReappendedGroupsBringEveryOrderOfUpToSixNamesIntoPlace)
{
    for (std::size_t count = 0; count <= 6; ++count) {
        const Names current = firstNames(count);
        Names desired = current;
        do {
            // GIVEN a folder listed in one order and wanted in another
            // WHEN each group is re-appended at the folder's end in turn
            Names order = current;
            for (const Names& group : TrackReorderPlan::reappendGroups(current, desired)) {
                order = reappended(order, group);
            }
            // THEN the folder reads as wanted
            ASSERT_EQ(order, desired) << ::testing::PrintToString(TrackReorderPlan::reappendGroups(current, desired));
        } while (std::next_permutation(desired.begin(), desired.end()));
    }
}


// Whether the order can be reached by ordering each level, a folder moving with its tracks: every
// folder's named tracks, the folder itself first when named, stand together in the editor's order.
bool reachableWithin(const SessionRows& rows, const Names& desired)
{
    std::map<std::string, std::string> parentOf;
    for (const TrackReorderPlan::Row& row : rows) {
        parentOf.emplace(row.name, row.parent);
    }
    for (const TrackReorderPlan::Row& folder : rows) {
        if (folder.kind == RowKind::track) {
            continue;
        }
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < desired.size(); ++i) {
            for (std::string up = desired[i]; !up.empty(); up = parentOf[up]) {
                if (up == folder.name) {
                    at.push_back(i);
                    break;
                }
            }
        }
        if (!at.empty() && at.back() - at.front() + 1 != at.size()) {
            return false;
        }
        const auto own = std::find(desired.begin(), desired.end(), folder.name);
        if (own != desired.end() && at.front() != static_cast<std::size_t>(own - desired.begin())) {
            return false;
        }
    }
    return true;
}

TEST(TrackReorderPlan, RegroupingReachesEveryOrderOfTwoFoldersAndTheirNeighbours)
{
    // Drums holds a and b, Keys holds d; c and e stand beside them.
    const SessionRows rows{aFolder("Drums"), aTrack("a", "Drums"), aTrack("b", "Drums"), aTrack("c"),
                    aFolder("Keys"),  aTrack("d", "Keys"),  aTrack("e")};
    for (const Names& names : {Names{"a", "b", "c", "d", "e"}, Names{"Drums", "Keys", "a", "b", "c", "d"}}) {
        Names desired = names;
        std::sort(desired.begin(), desired.end());
        do {
            // GIVEN the editor's order
            // WHEN the folders it needs are planned and the tracks moved there
            const Regroups changes = TrackReorderPlan::regrouping(rows, desired);
            SessionRows after = rows;
            for (const TrackReorderPlan::Regroup& change : changes) {
                const auto row = std::find_if(after.begin(), after.end(),
                                              [&](const auto& r) { return r.name == change.name; });
                ASSERT_NE(row, after.end());
                EXPECT_EQ(row->parent, change.from);
                row->parent = change.to;
                // THEN a track only ever leaves a folder for the top level or joins one from it
                EXPECT_TRUE(change.from.empty() || change.to.empty()) << ::testing::PrintToString(change);
            }
            // AND the order can be reached within the folders, with no change when it could already
            EXPECT_TRUE(reachableWithin(after, desired)) << ::testing::PrintToString(desired);
            if (reachableWithin(rows, desired)) {
                EXPECT_EQ(changes, Regroups{}) << ::testing::PrintToString(desired);
            }
        } while (std::next_permutation(desired.begin(), desired.end()));
    }
}

} // namespace
} // namespace quenda
