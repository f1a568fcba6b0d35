/*
 * Compares the rows of a template with the tracks of a session and works out what is present,
 * missing, duplicated, to be rescued or to be reordered. The functions only compute names and
 * lists from their arguments; they change no session and keep no state. Two ways of comparing
 * names are in use: rowKey, which ignores case, and the canonical containers of sk::text, so a
 * lookup must use the form its container was filled with. presentRows comes first in the chain, as
 * its present and missing names have the form that rescuePlan and missingTopLevelPlacement take.
 */
#include <Quenda2/automation/templates/ProToolsTemplateReconciliation.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace quenda::ProToolsTemplateReconciliation {

namespace {

using sk::text::CanonicalMap;
using sk::text::CanonicalSet;

bool isFolder(const ptk::Track& track)
{
    return track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder;
}

CanonicalSet canonicalSet(const Names& names)
{
    return CanonicalSet(names.begin(), names.end());
}

CanonicalSet canonicalSet(const std::set<std::string>& names)
{
    return CanonicalSet(names.begin(), names.end());
}

std::set<std::string> rowKeys(const TemplateRows& rows)
{
    std::set<std::string> keys;
    for (const auto& row : rows) {
        keys.insert(rowKey(row.name));
    }
    return keys;
}

// True for a name such as "Kick.01" when "Kick" is held and the name itself matches no listed row.
// The last dot splits it, so "Tom.L.02" gives "Tom.L" and "02". A name without a dot, or with
// nothing after the last one, is no copy.
bool copyOfUnlistedRow(std::string_view name, const std::set<std::string>& listedKeys, const CanonicalSet& held)
{
    if (listedKeys.contains(rowKey(name))) {
        return false;
    }
    // By whole characters, so that a "." carrying a combining mark is no separator.
    const std::vector<std::string> characters = graphemeClusters(name);
    const auto dot = std::find(characters.rbegin(), characters.rend(), ".");
    if (dot == characters.rend() || dot == characters.rbegin()) {
        return false;
    }
    // base() of a reverse iterator points one past its element, so one step back lands on the dot
    // itself.
    const auto dotAt = std::prev(dot.base());
    std::string before;
    std::string after;
    for (auto it = characters.begin(); it != dotAt; ++it) {
        before += *it;
    }
    for (auto it = std::next(dotAt); it != characters.end(); ++it) {
        after += *it;
    }
    return isAllNumeric(after) && held.contains(before);
}

// Folders of the duplicates that hold, at any depth, a track that is not a duplicate.
CanonicalSet holdingFolders(const Tracks& duplicates, const Tracks& tracks, const CanonicalSet& duplicateNames)
{
    CanonicalSet duplicateFolders;
    for (const ptk::Track& duplicate : duplicates) {
        if (isFolder(duplicate)) {
            duplicateFolders.insert(duplicate.name);
        }
    }
    // Parents are found by name, so of several tracks with one name the last one's parent counts.
    CanonicalMap<std::string> parents;
    for (const ptk::Track& track : tracks) {
        parents[track.name] = track.parent;
    }
    CanonicalSet holding;
    for (const ptk::Track& track : tracks) {
        // The climb starts only from tracks outside the duplicates. If the duplicate folder
        // "Drums" contains another track "Loop", the climb from "Loop" marks "Drums"; a folder
        // with nothing but duplicates in it is never marked.
        if (duplicateNames.contains(track.name)) {
            continue;
        }
        // Up the folder chain; the step limit guards against a list whose parents form a loop.
        std::string folder = track.parent;
        for (std::size_t steps = 0; !folder.empty() && steps <= tracks.size(); ++steps) {
            if (duplicateFolders.contains(folder)) {
                // The climb goes on after a hit, because a duplicate folder further up holds the
                // same track too.
                holding.insert(folder);
            }
            const auto parent = parents.find(folder);
            if (parent == parents.end()) {
                break;
            }
            folder = parent->second;
        }
    }
    return holding;
}

} // namespace

// Identity of a row across template and session. Sets and maps keyed by it must be queried with
// rowKey as well, never with a plain name.
std::string rowKey(std::string_view name)
{
    return sk::text::nfc(sk::text::lowercased(ProToolsNameMatching::canonicalName(name)));
}

Presence presentRows(const TemplateRows& rows, const Tracks& tracks)
{
    if (rows.empty()) {
        return {};
    }
    std::unordered_map<std::string, std::string> sessionNameByKey;
    for (const ptk::Track& track : tracks) {
        // The first track with a key gives the session's spelling; later ones with the same key
        // are ignored.
        sessionNameByKey.try_emplace(rowKey(track.name), track.name);
    }
    Names present;
    Names missing;
    std::unordered_set<std::string> countedKeys;
    for (const auto& row : rows) {
        std::string key = rowKey(row.name);
        const auto found = sessionNameByKey.find(key);
        if (found == sessionNameByKey.end()) {
            // Missing names keep the template's spelling and row order, since the session has none
            // to offer. They are not deduplicated, unlike the present ones: rows "Kick" and "KICK"
            // that match one track add it to `present` once.
            missing.push_back(row.name);
        } else if (countedKeys.insert(std::move(key)).second) {
            present.push_back(found->second);
        }
    }
    if (missing.empty()) {
        return {Presence::Kind::allPresent};
    }
    if (present.empty()) {
        return {Presence::Kind::nonePresent};
    }
    // Only a partial result carries the two name lists. The present names are in the session's
    // spelling and order.
    return {Presence::Kind::partial, sessionOrder(std::move(present), tracks), std::move(missing)};
}

Names sessionOrder(Names names, const Tracks& tracks)
{
    CanonicalMap<std::size_t> positions;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        positions.try_emplace(tracks[index].name, index);
    }
    const auto position = [&](const std::string& name) {
        const auto found = positions.find(name);
        // A name the session doesn't have sorts last, and the stable sort keeps such names in
        // their given order. With tracks A, B, C the names C, X, A become A, C, X.
        return found == positions.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    };
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return position(a) < position(b); });
    return names;
}

// Matches by rowKey, so one name can bring in several tracks, for instance some that differ only
// in case. They come back in session order.
Tracks copiesOfPresentRows(const Tracks& tracks, const Names& names)
{
    std::set<std::string> keys;
    for (const std::string& name : names) {
        keys.insert(rowKey(name));
    }
    Tracks copies;
    std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(copies),
                 [&](const ptk::Track& track) { return keys.contains(rowKey(track.name)); });
    return copies;
}

// Plans where missing rows are to be moved out of folders that were set aside. `present` holds the
// folder names without the suffix, while `tracks` must already list the folders under their
// suffixed names, as the destination is looked up there.
RescuePlan rescuePlan(const TemplateRows& rows, const Names& present, const Names& missing, const Tracks& tracks)
{
    std::unordered_map<std::string, std::string> folderByKey;
    for (const std::string& name : present) {
        folderByKey.insert_or_assign(rowKey(name), name);
    }
    CanonicalMap<std::string> parents;
    for (const ptk::Track& track : tracks) {
        parents.insert_or_assign(track.name, track.parent);
    }
    const CanonicalSet missingNames = canonicalSet(missing);

    RescuePlan plan;
    for (const auto& row : rows) {
        if (!missingNames.contains(row.name) || !row.folder) {
            continue;
        }
        const auto folder = folderByKey.find(rowKey(*row.folder));
        if (folder == folderByKey.end()) {
            // A row whose folder is not among the present ones is left out altogether; it is not
            // reported as unreachable.
            continue;
        }
        const std::string destination = folder->second + std::string(setAsideSuffix);
        const auto parent = parents.find(destination);
        // Only a set-aside folder at the top level can be a destination. If it is absent or lies
        // inside another folder, the row is reported as unreachable.
        if (parent == parents.end() || !parent->second.empty()) {
            plan.unreachable.push_back(row.name);
            continue;
        }
        auto rescue = std::find_if(plan.rescues.begin(), plan.rescues.end(), [&](const Rescue& r) {
            return sk::text::equalCanonical(r.destination, destination);
        });
        if (rescue == plan.rescues.end()) {
            // One Rescue per destination, in the order the rows first need them. insert returns a
            // fresh iterator, so it stays usable when the vector has to grow.
            rescue = plan.rescues.insert(plan.rescues.end(), Rescue{destination, {}});
        }
        rescue->members.push_back(row.name);
    }
    return plan;
}

// Splits the duplicates into those to delete and those to keep, judged by what their folders
// contain. The plain tracks come before the folders in toDelete.
DuplicateCleanup duplicateRows(const Tracks& duplicates, const Tracks& tracks)
{
    CanonicalSet duplicateNames;
    for (const ptk::Track& duplicate : duplicates) {
        duplicateNames.insert(duplicate.name);
    }
    const CanonicalSet holding = holdingFolders(duplicates, tracks, duplicateNames);

    Names plainTracks;
    Names folders;
    CanonicalSet deletable;
    for (const ptk::Track& duplicate : duplicates) {
        // A folder that holds a foreign track is kept, and so are the duplicates directly inside
        // it. With "Drums" holding the duplicate "Kick" and a foreign "Loop", both "Drums" and
        // "Kick" stay.
        if (holding.contains(duplicate.name) || holding.contains(duplicate.parent)) {
            continue;
        }
        (isFolder(duplicate) ? folders : plainTracks).push_back(duplicate.name);
        deletable.insert(duplicate.name);
    }
    DuplicateCleanup cleanup;
    cleanup.toDelete = std::move(plainTracks);
    cleanup.toDelete.insert(cleanup.toDelete.end(), folders.begin(), folders.end());
    for (const ptk::Track& duplicate : duplicates) {
        if (!deletable.contains(duplicate.name)) {
            cleanup.toKeep.push_back(duplicate.name);
        }
    }
    return cleanup;
}

Names copiesOfUnlistedRows(const Tracks& newTracks, const TemplateRows& rows, const std::set<std::string>& heldNames)
{
    const std::set<std::string> listedKeys = rowKeys(rows);
    const CanonicalSet held = canonicalSet(heldNames);
    Names copies;
    for (const ptk::Track& track : newTracks) {
        if (copyOfUnlistedRow(track.name, listedKeys, held)) {
            copies.push_back(track.name);
        }
    }
    return copies;
}

// For a single name; `listedKeys` must hold rowKey results. The held set is rebuilt at each call,
// so for a whole list copiesOfUnlistedRows does less work.
bool isCopyOfUnlistedRow(std::string_view name, const std::set<std::string>& listedKeys,
                         const std::set<std::string>& heldNames)
{
    return copyOfUnlistedRow(name, listedKeys, canonicalSet(heldNames));
}

// Gives the full top-level order in which the missing rows stand where the template has them, or
// nullopt if there is nothing to place or to move. Rows A, B, C with B missing and a session top
// level of A, C, B give A, B, C.
std::optional<Names> missingTopLevelPlacement(const Names& missing, const TemplateRows& rows, const Tracks& tracks)
{
    Names topLevel;
    CanonicalMap<std::string> sessionSpelling;
    for (const ptk::Track& track : tracks) {
        if (track.parent.empty()) {
            topLevel.push_back(track.name);
            sessionSpelling.try_emplace(track.name, track.name);
        }
    }
    const CanonicalSet missingNames = canonicalSet(missing);

    // Each name once and as the session spells it: the wanted order must stay a reordering of the
    // session's own top level.
    Names placed;
    CanonicalSet placedNames;
    for (const auto& row : rows) {
        const auto spelled = sessionSpelling.find(row.name);
        // The insert comes last in the condition, so a name is recorded as placed only once the
        // other tests have passed, and a repeated row fails here.
        if (!row.folder && missingNames.contains(row.name) && spelled != sessionSpelling.end()
            && placedNames.insert(row.name).second) {
            placed.push_back(spelled->second);
        }
    }
    if (placed.empty()) {
        return std::nullopt;
    }

    Names rest;
    std::copy_if(topLevel.begin(), topLevel.end(), std::back_inserter(rest),
                 [&](const std::string& name) { return !placedNames.contains(name); });
    Names front;
    const auto inRest = [&](const std::string& name) {
        return std::find_if(rest.begin(), rest.end(),
                            [&](const std::string& r) { return sk::text::equalCanonical(r, name); });
    };
    for (const std::string& name : placed) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const auto& r) { return sk::text::equalCanonical(r.name, name); });
        auto anchor = rest.end();
        // Looks backwards from the row for the nearest top-level row that is in `rest`. Names
        // placed earlier in this loop count too, so neighbouring missing rows follow one another
        // in template order.
        for (auto before = std::make_reverse_iterator(row); before != rows.rend() && anchor == rest.end(); ++before) {
            if (!before->folder) {
                anchor = inRest(before->name);
            }
        }
        if (anchor == rest.end()) {
            // No earlier row is there to follow, so the name goes before all the rest; several
            // such names keep their template order.
            front.push_back(name);
        } else {
            // The insertion can invalidate iterators into `rest`, which is why the anchor is
            // searched anew for each name.
            rest.insert(std::next(anchor), name);
        }
    }
    Names wanted = std::move(front);
    wanted.insert(wanted.end(), rest.begin(), rest.end());
    // Plain equality is enough, as both lists take their spelling from the session.
    if (wanted == topLevel) {
        return std::nullopt;
    }
    return wanted;
}

} // namespace quenda::ProToolsTemplateReconciliation
