#pragma once

// Planning the moves that bring one level of the session's tracks into the editor's order: the
// levels out of order, the moves that keep the tracks of a longest common subsequence (top level)
// or of the longest kept prefix (a folder) where they are, and the order the moves will produce.
// Tracks are named by exact strings throughout; a folder by its folder track's name, the top
// level by the empty name. Pure.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quenda::TrackReorderPlan {

using Names = std::vector<std::string>;
// A name's index in a list; for a name listed twice, its last index.
using Positions = std::unordered_map<std::string, std::size_t>;

// One level of the track hierarchy: the folder that holds it (empty: the top level), its names
// as Pro Tools lists them and as the editor orders them.
struct Container {
    std::string folder;
    Names current;
    Names desired;

    bool operator==(const Container&) const = default;
};

// One gesture: these tracks, selected together, land directly above or below the anchor.
struct Move {
    Names group;
    std::string anchor;
    bool moveAbove = false;

    bool operator==(const Move&) const = default;
};

Positions positions(const Names& names);

// The levels the desired names fall into, in the order their parents first appear; names the
// editor does not list are left out.
std::vector<Container> containers(const std::vector<std::pair<std::string, std::string>>& nameAndParent,
                                  const Names& desired);
// The top level's moves: the runs outside a longest common subsequence, each landing above the
// kept name after it, or below the one before it at the end.
std::vector<Move> anchoredMoves(const Names& current, const Names& desired);
// A run split into groups of increasing positions, each a move to the anchor; below the anchor
// the groups come in reverse, so that the last lands first.
std::vector<Move> groupedMoves(const Names& run, const std::string& anchor, bool moveAbove, const Positions& positions);
// Taken from `a`; at a tie the walk back steps in `b`.
Names longestCommonSubsequence(const Names& a, const Names& b);
// A folder's groups to re-append at its end, in order, after its longest kept prefix.
std::vector<Names> reappendGroups(const Names& current, const Names& desired);
// The order after the moves; a move whose anchor is gone (or in its own group) drops its tracks.
Names apply(const std::vector<Move>& moves, Names order);

// --- The whole session's order, folders included ---
// A folder moves as one with its tracks, so a folder the editor does not list stands where its
// first listed track does: the desired names with each such folder (holding a desired track at
// any depth) put just before the first of them, outer folders first.
Names withHoldingFolders(const std::vector<std::pair<std::string, std::string>>& nameAndParent,
                         const Names& desired);
// The desired names as Pro Tools lists them, a folder's tracks within it: each name once, at its
// first track.
Names listedOrder(const std::vector<std::pair<std::string, std::string>>& nameAndParent, const Names& desired);
// The desired names that Pro Tools lists, each once, in the desired order.
Names wantedOrder(const std::vector<std::pair<std::string, std::string>>& nameAndParent, const Names& desired);
// The names of `listed` that stand elsewhere than `wanted` has them: those outside a longest
// common subsequence of the two, in `listed` order.
Names standingElsewhere(const Names& listed, const Names& wanted);

// --- The folders the editor's order needs ---
// A folder's tracks are listed together, so an order that puts other tracks among them is
// reached only by tracks changing folder: those changes are planned here, as few as each
// folder's best run needs, before the levels are ordered.

// One track of the session as Pro Tools lists it.
struct Row {
    enum class Kind {
        track,
        folder, // moves only within its own level, with its tracks
        routingFolder, // also keeps its tracks and takes no others: their outputs follow the folder
    };
    std::string name;
    std::string parent; // empty: the top level
    Kind kind = Kind::track;
};

// One track to move into another folder (empty: the top level).
struct Regroup {
    std::string name;
    std::string from;
    std::string to;

    bool operator==(const Regroup&) const = default;
};

// Level by level from the top, each folder keeps the run of the editor's order (within its
// level's) that holds the most of its tracks for the fewest others, a longer run at a tie, then
// an earlier one, starting right after the folder's own track when the editor names it. Its
// tracks outside that run go up to the level; the level's own tracks inside it join the folder.
// A run never holds a folder track of another folder, a track of another folder or a name Pro
// Tools lists twice; a routing folder, and everything in it, keeps its tracks and takes none.
// The changes in the editor's order; none when the order is reached within the folders.
std::vector<Regroup> regrouping(const std::vector<Row>& rows, const Names& desired);

} // namespace quenda::TrackReorderPlan
