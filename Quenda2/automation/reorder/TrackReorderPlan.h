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

} // namespace quenda::TrackReorderPlan
