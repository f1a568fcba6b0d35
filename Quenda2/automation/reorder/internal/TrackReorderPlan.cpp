/*
 * Works out, on lists of names alone, how tracks get from their listed order into a wanted one.
 * The listing is first split by parent folder, so that each folder's tracks can be ordered among
 * themselves. One plan leaves a longest common subsequence standing and moves the other names
 * beside it; the other keeps the leading names that already follow one another and returns the
 * rest in groups. Both cut groups so that current positions rise within each, because a moved
 * group keeps the order it had. Moves are to be carried out in sequence. No state is kept between
 * calls.
 */
#include <Quenda2/automation/reorder/TrackReorderPlan.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <unordered_set>

namespace quenda::TrackReorderPlan {

namespace {

using NameSet = std::unordered_set<std::string>;

NameSet setOf(const Names& names)
{
    return NameSet(names.begin(), names.end());
}

// The names of `names` that `other` also holds, in the order of `names`.
Names keptIn(const Names& names, const NameSet& other)
{
    Names kept;
    for (const std::string& name : names) {
        if (other.contains(name)) {
            kept.push_back(name);
        }
    }
    return kept;
}

std::optional<std::size_t> positionOf(const Positions& positions, const std::string& name)
{
    const auto found = positions.find(name);
    return found == positions.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

// Splits names into groups whose positions strictly increase, in the order the names come. A name
// without a position (never so from this file's callers) stands in a group of its own.
std::vector<Names> increasingGroups(Names::const_iterator begin, Names::const_iterator end, const Positions& positions)
{
    std::vector<Names> groups;
    for (auto it = begin; it != end; ++it) {
        const std::optional<std::size_t> position = positionOf(positions, *it);
        const std::optional<std::size_t> last =
            groups.empty() ? std::nullopt : positionOf(positions, groups.back().back());
        // Strictly less, so a repeated name starts a new group. With positions A 0, B 1, C 2, the
        // names B C A give the groups B C and A.
        if (position && last && *last < *position) {
            groups.back().push_back(*it);
        } else {
            groups.push_back({*it});
        }
    }
    return groups;
}

} // namespace

Positions positions(const Names& names)
{
    Positions result;
    result.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A repeated name ends up with its last index.
        result[names[i]] = i;
    }
    return result;
}

// Containers come in the order in which the listing first shows a wanted track of each folder; a
// folder without one gets no container. Tracks at the top level share the container of whatever
// parent text the listing gives them.
std::vector<Container> containers(const std::vector<std::pair<std::string, std::string>>& nameAndParent,
                                  const Names& desired)
{
    const NameSet wanted = setOf(desired);
    std::vector<Container> result;
    std::unordered_map<std::string, std::size_t> byFolder;
    for (const auto& [name, parent] : nameAndParent) {
        if (!wanted.contains(name)) {
            continue;
        }
        // An index and not a pointer, since push_back may move the containers. On a new folder the
        // size taken here is the index its container is about to get.
        auto [it, isNew] = byFolder.try_emplace(parent, result.size());
        if (isNew) {
            result.push_back(Container{.folder = parent, .current = {}, .desired = {}});
        }
        result[it->second].current.push_back(name);
    }
    for (Container& container : result) {
        container.desired = keptIn(desired, setOf(container.current));
    }
    return result;
}

Names longestCommonSubsequence(const Names& a, const Names& b)
{
    if (a.empty() || b.empty()) {
        return {};
    }
    const std::size_t m = a.size();
    const std::size_t n = b.size();
    // lengths[i][j] is the longest common length of the first i names of a and the first j of b.
    // The extra row and column of zeros stand for an empty beginning, so i - 1 and j - 1 need no
    // check. Time and memory grow with m times n.
    std::vector<std::vector<std::size_t>> lengths(m + 1, std::vector<std::size_t>(n + 1, 0));
    for (std::size_t i = 1; i <= m; ++i) {
        for (std::size_t j = 1; j <= n; ++j) {
            lengths[i][j] =
                a[i - 1] == b[j - 1] ? lengths[i - 1][j - 1] + 1 : std::max(lengths[i - 1][j], lengths[i][j - 1]);
        }
    }
    Names result;
    std::size_t i = m;
    std::size_t j = n;
    // Walks back from the full lists, so names are collected last first. At a tie it steps back in
    // b, which settles which of several equally long results is returned: A B C D against D B A C
    // gives B C, not A C.
    while (i > 0 && j > 0) {
        if (a[i - 1] == b[j - 1]) {
            result.push_back(a[i - 1]);
            --i;
            --j;
        } else if (lengths[i][j - 1] >= lengths[i - 1][j]) {
            --j;
        } else {
            --i;
        }
    }
    std::reverse(result.begin(), result.end());
    return result;
}

// Above an anchor the groups go in their own order: each lands directly above it, below the ones
// before. The run D A above B becomes D B, then D A B.
std::vector<Move> groupedMoves(const Names& run, const std::string& anchor, bool moveAbove, const Positions& positions)
{
    std::vector<Names> groups = increasingGroups(run.begin(), run.end(), positions);
    if (!moveAbove) {
        // Each lands directly below the anchor, pushing the earlier ones down: the last goes first.
        std::reverse(groups.begin(), groups.end());
    }
    std::vector<Move> moves;
    moves.reserve(groups.size());
    for (Names& group : groups) {
        moves.push_back(Move{.group = std::move(group), .anchor = anchor, .moveAbove = moveAbove});
    }
    return moves;
}

// Example: current A B C D, desired D B A C. B and C are kept, so D goes above B (A D B C), then A
// above C (D B A C). Names found in one list alone take no part.
std::vector<Move> anchoredMoves(const Names& current, const Names& desired)
{
    const Names inCurrent = keptIn(current, setOf(desired));
    const Names inDesired = keptIn(desired, setOf(current));
    if (inDesired.empty()) {
        return {};
    }
    const NameSet kept = setOf(longestCommonSubsequence(inCurrent, inDesired));
    // Positions before any move serve for every run: a name to be moved is untouched until its own
    // run, so the names of a run still stand in this relative order.
    const Positions places = positions(inCurrent);
    std::vector<Move> moves;
    std::size_t j = 0;
    while (j < inDesired.size()) {
        if (kept.contains(inDesired[j])) {
            ++j;
            continue;
        }
        std::size_t end = j;
        while (end < inDesired.size() && !kept.contains(inDesired[end])) {
            ++end;
        }
        const Names run(inDesired.begin() + static_cast<std::ptrdiff_t>(j),
                        inDesired.begin() + static_cast<std::ptrdiff_t>(end));
        // Both lists hold the same names, so something is kept and a run reaching the end has a
        // kept name before it; the check only keeps the index honest.
        const bool keptFollows = end < inDesired.size();
        if (!keptFollows && j == 0) {
            break;
        }
        // Anchors are kept names, which no move shifts relative to one another. At the end of the
        // list j - 1 is the kept name that closed the previous stretch; j is not 0 here, so the
        // index can't wrap.
        const std::string& anchor = keptFollows ? inDesired[end] : inDesired[j - 1];
        std::vector<Move> runMoves = groupedMoves(run, anchor, keptFollows, places);
        std::move(runMoves.begin(), runMoves.end(), std::back_inserter(moves));
        j = end;
    }
    return moves;
}

// Example: current A B C D, desired A C B D. A and C are found one after the other, B isn't found
// after C, so the prefix is 2 and the rest is one group, B D. Put at the end group by group, the
// rest gives the desired order.
std::vector<Names> reappendGroups(const Names& current, const Names& desired)
{
    const Names inCurrent = keptIn(current, setOf(desired));
    const Names inDesired = keptIn(desired, setOf(current));
    std::size_t prefix = 0;
    std::size_t from = 0;
    while (prefix < inDesired.size()) {
        const auto found =
            std::find(inCurrent.begin() + static_cast<std::ptrdiff_t>(from), inCurrent.end(), inDesired[prefix]);
        if (found == inCurrent.end()) {
            break;
        }
        // The next search starts behind this match, so the prefix keeps its relative order without
        // being moved.
        from = static_cast<std::size_t>(found - inCurrent.begin()) + 1;
        ++prefix;
    }
    if (prefix == inDesired.size()) {
        return {};
    }
    return increasingGroups(inDesired.begin() + static_cast<std::ptrdiff_t>(prefix), inDesired.end(),
                            positions(inCurrent));
}

// A group's names go in by the order they have in the list, not by that of move.group: moving C A
// above D in A B C D gives B A C D.
Names apply(const std::vector<Move>& moves, Names order)
{
    for (const Move& move : moves) {
        const NameSet group = setOf(move.group);
        Names moving;
        Names staying;
        for (std::string& name : order) {
            (group.contains(name) ? moving : staying).push_back(std::move(name));
        }
        // The anchor is looked up after the group is taken out, as the removal shifts positions.
        // It has to stand outside its group: if it isn't found, the group's names stay out of the
        // result.
        order = std::move(staying);
        const auto anchor = std::find(order.begin(), order.end(), move.anchor);
        if (anchor == order.end()) {
            continue;
        }
        const auto at = move.moveAbove ? anchor : std::next(anchor);
        order.insert(at, std::make_move_iterator(moving.begin()), std::make_move_iterator(moving.end()));
    }
    return order;
}

// Puts the folders around a desired name before it, outermost first: for a track in F2, itself in
// F1, the result reads F1, F2, track. Each added folder comes once, before the first name that
// needs it.
Names withHoldingFolders(const std::vector<std::pair<std::string, std::string>>& nameAndParent,
                         const Names& desired)
{
    std::unordered_map<std::string, std::string> parentOf; // the first track of a name gives it
    for (const auto& [name, parent] : nameAndParent) {
        parentOf.try_emplace(name, parent);
    }
    const NameSet wanted = setOf(desired);
    NameSet placed;
    Names result;
    for (const std::string& name : desired) {
        Names holders; // innermost first
        NameSet walked; // a listing whose parents loop ends the walk where it comes round
        const auto start = parentOf.find(name);
        std::string parent = start == parentOf.end() ? std::string() : start->second;
        while (!parent.empty() && walked.insert(parent).second) {
            // A folder that is itself desired comes at its own place in the list, so it isn't
            // added here. The walk still goes on past it, since a folder further out may need
            // adding.
            if (!wanted.contains(parent) && !placed.contains(parent)) {
                holders.push_back(parent);
            }
            const auto up = parentOf.find(parent);
            parent = up == parentOf.end() ? std::string() : up->second;
        }
        for (auto holder = holders.rbegin(); holder != holders.rend(); ++holder) {
            if (placed.insert(*holder).second) {
                result.push_back(*holder);
            }
        }
        result.push_back(name);
    }
    return result;
}

// The desired names in the order of the listing, each at its first appearance; unlisted ones drop
// out.
Names listedOrder(const std::vector<std::pair<std::string, std::string>>& nameAndParent, const Names& desired)
{
    const NameSet wanted = setOf(desired);
    NameSet seen;
    Names result;
    for (const auto& pair : nameAndParent) {
        if (wanted.contains(pair.first) && seen.insert(pair.first).second) {
            result.push_back(pair.first);
        }
    }
    return result;
}

// The counterpart of listedOrder: the same names, but in the desired order, with repeats after the
// first dropped.
Names wantedOrder(const std::vector<std::pair<std::string, std::string>>& nameAndParent, const Names& desired)
{
    NameSet listed;
    for (const auto& pair : nameAndParent) {
        listed.insert(pair.first);
    }
    NameSet seen;
    Names result;
    for (const std::string& name : desired) {
        if (listed.contains(name) && seen.insert(name).second) {
            result.push_back(name);
        }
    }
    return result;
}

// The names outside a longest common subsequence, in listed order. Listed A B C against wanted C A
// B gives C alone, though all three indexes differ.
Names standingElsewhere(const Names& listed, const Names& wanted)
{
    const NameSet kept = setOf(longestCommonSubsequence(listed, wanted));
    Names result;
    for (const std::string& name : listed) {
        if (!kept.contains(name)) {
            result.push_back(name);
        }
    }
    return result;
}

} // namespace quenda::TrackReorderPlan
