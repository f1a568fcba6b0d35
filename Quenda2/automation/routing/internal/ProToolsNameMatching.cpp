/*
 * Compares track and route names by normalised keys and, from a session's tracks and their inputs
 * and outputs, works out which tracks feed a requested name or a print's route. Names are cleaned,
 * lower-cased or put in NFC before they meet in a hash set, so both sides of a lookup must use the
 * same key function. The trace walks upstream from the requested names through folder members and
 * feeding buses; the print functions at the end start it from a print's listed tracks, its route
 * or both, then filter the session's tracks by the result. CopySuffixIndex answers the copy-suffix
 * comparison for many names against one candidate list. The functions keep no state between calls.
 */
#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/model/TextRules.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace quenda::ProToolsNameMatching {

namespace {

// Names compare as user-visible text does: by canonical equivalence, so keys are NFC.
std::string exactKey(std::string_view name)
{
    return sk::text::nfc(name);
}

// Lower-cases before composing, so that the final key is in NFC whatever form the lower-casing
// leaves behind.
std::string lowerKey(std::string_view name)
{
    return sk::text::nfc(sk::text::lowercased(name));
}

using KeySet = std::unordered_set<std::string>;

// The set must hold keys made by lowerKey, or names lower-cased earlier and then put in NFC. The
// name asked about may have its own spelling, since it is folded here.
bool contains(const KeySet& keys, std::string_view name)
{
    return keys.contains(lowerKey(name));
}

template <std::size_t N> bool isOneOf(ptk::TrackType type, const std::array<ptk::TrackType, N>& types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool isSourceType(ptk::TrackType type)
{
    return isOneOf(type, sourceTrackTypes);
}

// `longer` is `shorter` followed by " (", anything, and ")": a copy of it.
bool isCopyOf(const std::string& longer, const std::string& shorter)
{
    const std::string start = shorter + " (";
    // The test for the closing byte comes first and also keeps back() from running on an empty
    // list. "Bus 1 (2)" is a copy of "Bus 1": it has 9 characters against 7 in the start "Bus 1
    // (", and begins with it. "Bus 1 (2" fails for want of the closing bracket.
    return longer.ends_with(')') && graphemeClusters(longer).back() == ")"
           && graphemeCount(longer) > graphemeCount(start)
           && hasCharacterPrefix(sk::text::lowercased(longer), sk::text::lowercased(start));
}

// A track without an output matches no route. Copy suffixes count as the same route in both
// directions.
bool outputMatches(std::string_view name, const TrackIO& io)
{
    return io.output && matchesIgnoringCopySuffix(name, {*io.output}).has_value();
}

std::vector<std::string> keysOf(const TrackIOMap& trackIO)
{
    std::vector<std::string> keys;
    keys.reserve(trackIO.size());
    for (const auto& [name, io] : trackIO) {
        keys.push_back(name);
    }
    return keys;
}

// The names must be lower-cased already: only NFC is applied here, so a name with capitals would
// give a key that contains() cannot find.
KeySet keySet(const std::set<std::string>& lowerCasedNames)
{
    KeySet keys;
    for (const std::string& name : lowerCasedNames) {
        keys.insert(exactKey(name));
    }
    return keys;
}

// The traced lower-case keys of the requested names: the requested ones, their folders' members
// and the tracks that feed their inputs, followed upstream until a source track.
KeySet tracedKeys(const std::vector<std::string>& requested, const std::vector<ptk::Track>& sessionTracks,
                  const TrackIOMap& trackIO)
{
    std::unordered_map<std::string, const ptk::Track*> trackByKey;
    for (const ptk::Track& track : sessionTracks) {
        // When two tracks share a key, such as "Kick" and "kick", the first in session order
        // stands for both, and its type decides whether the trace stops there.
        trackByKey.try_emplace(lowerKey(track.name), &track);
    }
    // Runs parallel to sessionTracks, index for index. The loop below scans all tracks for each
    // name it takes up, so the parents' keys are made once here.
    std::vector<std::string> parentKeys;
    parentKeys.reserve(sessionTracks.size());
    for (const ptk::Track& track : sessionTracks) {
        parentKeys.push_back(lowerKey(track.parent));
    }
    std::unordered_map<std::string, const TrackIO*> ioByKey;
    for (const auto& [name, io] : trackIO) {
        ioByKey.try_emplace(lowerKey(name), &io);
    }

    KeySet visited;
    std::deque<std::string> work;
    for (const std::string& name : requested) {
        // A name is marked when it is queued, not when it is taken up. So it enters the queue once
        // at most, and a routing loop, such as two aux tracks feeding each other, still ends.
        if (visited.insert(lowerKey(name)).second) {
            work.push_back(lowerKey(name));
        }
    }
    const auto reach = [&](std::string_view name) {
        std::string key = lowerKey(name);
        if (visited.insert(key).second) {
            work.push_back(std::move(key));
        }
    };
    while (!work.empty()) {
        const std::string name = std::move(work.front());
        work.pop_front();
        // A source track ends its branch: it stays in the visited set but its input is not
        // followed. A name that is no session track goes on, as it may still be a parent or have
        // an entry in trackIO.
        if (const auto track = trackByKey.find(name); track != trackByKey.end() && isSourceType(track->second->type)) {
            continue;
        }
        for (std::size_t i = 0; i < sessionTracks.size(); ++i) {
            // An empty parent means the top level, not a folder with an empty name.
            if (!sessionTracks[i].parent.empty() && parentKeys[i] == name) {
                reach(sessionTracks[i].name);
            }
        }
        const auto io = ioByKey.find(name);
        if (io == ioByKey.end() || !io->second->input) {
            continue;
        }
        const std::string input = sk::text::lowercased(RouteOutput::cleanedName(*io->second->input));
        // An input that cleans to nothing names no bus. Followed further, it would match outputs
        // that are empty after cleaning too.
        if (input.empty()) {
            continue;
        }
        // With "Verb" taking its input from "Bus 2", each track whose output is "Bus 2" or a copy
        // of it is reached, and its own feeders are looked up when its turn comes.
        for (const auto& [feeder, feederIO] : trackIO) {
            if (outputMatches(input, feederIO)) {
                reach(feeder);
            }
        }
    }
    return visited;
}

// The result has the session's own spelling and order, not the keys'. Keys without a session track
// drop out.
std::vector<std::string> sessionNamesIn(const std::vector<ptk::Track>& sessionTracks, const KeySet& keys)
{
    std::vector<std::string> names;
    for (const ptk::Track& track : sessionTracks) {
        if (contains(keys, track.name)) {
            names.push_back(track.name);
        }
    }
    return names;
}

// The keys traced from the tracks whose output is the route or a copy of it.
KeySet feederKeys(const std::string& route, const std::vector<ptk::Track>& sessionTracks, const TrackIOMap& trackIO)
{
    const std::string routeKey = sk::text::lowercased(RouteOutput::cleanedName(route));
    // If "Verb" goes to the route and "Kick" goes to the bus that "Verb" takes as input, both keys
    // come back. The tracks sent straight to the route are the trace's starting points, so they
    // belong to the result unless traceSourceTracks filters them out.
    return keySet(sourceNameSet(keysOf(tracksRoutedTo(trackIO, routeKey)), sessionTracks, trackIO));
}

} // namespace

std::string canonicalName(std::string_view name)
{
    // The qualification is needed: unqualified, the name would find this function itself and
    // recurse without end.
    return quenda::canonicalName(name);
}

// The first candidate that matches decides, and the answer is the cleaned name without the copy
// suffix when one side is a copy of the other. "Bus 1" against "Bus 1 (2)" gives "Bus 1", and so
// does the reverse. "Bus 1 (2)" against "Bus 1 (3)" gives none, since neither starts with the
// whole of the other.
std::optional<std::string> matchesIgnoringCopySuffix(std::string_view name, const std::vector<std::string>& candidates)
{
    const std::string cleaned = RouteOutput::cleanedName(name);
    for (const std::string& candidate : candidates) {
        std::string other = RouteOutput::cleanedName(candidate);
        if (equalIgnoringCase(other, cleaned)) {
            return other;
        }
        if (isCopyOf(other, cleaned)) {
            return cleaned;
        }
        if (isCopyOf(cleaned, other)) {
            return other;
        }
    }
    return std::nullopt;
}

namespace {

// Lower-cased and in NFC, as a copy's start is compared.
std::string copyKey(std::string_view name)
{
    return sk::text::nfc(sk::text::lowercased(name));
}

constexpr std::string_view copyOpening = " (";

// Each start of the key that ends with " (", shortest first.
std::vector<std::string_view> copyStarts(std::string_view key)
{
    // The views point into the key's text, so the caller must keep that text alive while it uses
    // them. "verb (a) (2)" gives "verb (" and "verb (a) (", because a name may hold brackets of
    // its own before the copy suffix.
    std::vector<std::string_view> starts;
    for (std::size_t at = key.find(copyOpening); at != std::string_view::npos; at = key.find(copyOpening, at + 1)) {
        starts.push_back(key.substr(0, at + copyOpening.size()));
    }
    return starts;
}

// Null when the key is absent. The pointer refers into the map and holds only while that entry
// stays there.
const std::vector<std::size_t>* positionsOf(const std::unordered_map<std::string, std::vector<std::size_t>>& map,
                                            const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

// Files each candidate's position under three kinds of key. "Verb (2)" goes under its folded name,
// under "verb (" to be found when "Verb" is asked for, and under "verb (2) (" to be found when a
// copy of it, such as "Verb (2) (3)", is asked for. Positions in cleaned_ equal those in the
// candidate list, which matches() relies on.
CopySuffixIndex::CopySuffixIndex(const std::vector<std::string>& candidates)
{
    cleaned_.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        std::string cleaned = RouteOutput::cleanedName(candidates[i]);
        byFoldedName_[ignoringCaseKey(cleaned)].push_back(i);
        const std::string key = copyKey(cleaned);
        for (const std::string_view start : copyStarts(key)) {
            byCopyStart_[std::string(start)].push_back(i);
        }
        byOwnStart_[copyKey(cleaned + std::string(copyOpening))].push_back(i);
        // Moved last, since the keys above are all made from the cleaned name.
        cleaned_.push_back(std::move(cleaned));
    }
}

// Gives the positions of all matching candidates in ascending order, so the first one is the
// earliest in the list; empty when none matches.
std::vector<std::size_t> CopySuffixIndex::matches(std::string_view name) const
{
    // The keys only narrow the candidates down: each one kept is judged by the comparison itself,
    // so the index answers as the plain scan does.
    const std::string cleaned = RouteOutput::cleanedName(name);
    std::vector<std::size_t> found;
    if (const Positions* same = positionsOf(byFoldedName_, ignoringCaseKey(cleaned))) {
        found = *same;
    }
    const auto judge = [&](const Positions* positions, auto isMatch) {
        if (!positions) {
            return;
        }
        for (const std::size_t i : *positions) {
            if (isMatch(cleaned_[i])) {
                found.push_back(i);
            }
        }
    };
    // A candidate that is a copy of the name starts with the name and " (".
    judge(positionsOf(byCopyStart_, copyKey(cleaned + std::string(copyOpening))),
          [&](const std::string& other) { return isCopyOf(other, cleaned); });
    // The name is a copy of a candidate that it starts with, followed by " (".
    if (cleaned.ends_with(')')) {
        const std::string key = copyKey(cleaned);
        for (const std::string_view start : copyStarts(key)) {
            judge(positionsOf(byOwnStart_, std::string(start)),
                  [&](const std::string& other) { return isCopyOf(cleaned, other); });
        }
    }
    // The lookups append their finds one after another, so the whole is out of list order until
    // sorted. Sorting must also come before unique, which only drops equal neighbours.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<ptk::Track> withoutFolders(const std::vector<ptk::Track>& tracks)
{
    std::vector<ptk::Track> kept;
    for (const ptk::Track& track : tracks) {
        if (track.type != ptk::TrackType::basicFolder && track.type != ptk::TrackType::routingFolder) {
            kept.push_back(track);
        }
    }
    return kept;
}

// Case counts here, unlike in the trace: "kick" does not pick "Kick". The tracks keep their order,
// tracks sharing a name are all kept, and names without a track are ignored.
std::vector<ptk::Track> tracksNamed(const std::vector<ptk::Track>& tracks, const std::set<std::string>& names)
{
    KeySet keys;
    for (const std::string& name : names) {
        keys.insert(exactKey(name));
    }
    std::vector<ptk::Track> named;
    for (const ptk::Track& track : tracks) {
        if (keys.contains(exactKey(track.name))) {
            named.push_back(track);
        }
    }
    return named;
}

bool includesSummingTrack(const std::vector<ptk::Track>& tracks, const std::vector<ptk::Track>& sessionTracks)
{
    std::unordered_map<std::string, ptk::TrackType> sessionType;
    for (const ptk::Track& track : sessionTracks) {
        sessionType.try_emplace(exactKey(track.name), track.type);
    }
    return std::any_of(tracks.begin(), tracks.end(), [&](const ptk::Track& track) {
        // The session's type for the name wins over the type the passed track carries, which
        // serves only when the session has no such track.
        const auto known = sessionType.find(exactKey(track.name));
        return isOneOf(known == sessionType.end() ? track.type : known->second, summingTrackTypes);
    });
}

// Gives the names of the first list that the second lacks, then the reverse. Case is ignored but
// copy suffixes are not: "Drums" and "Drums (2)" count as different. Repeated names stay repeated.
std::pair<std::vector<std::string>, std::vector<std::string>>
matchFoldersToRoutes(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    const auto lowerKeys = [](const std::vector<std::string>& names) {
        KeySet keys;
        for (const std::string& name : names) {
            keys.insert(lowerKey(name));
        }
        return keys;
    };
    const auto missing = [](const std::vector<std::string>& names, const KeySet& others) {
        std::vector<std::string> result;
        std::copy_if(names.begin(), names.end(), std::back_inserter(result),
                     [&](const std::string& name) { return !contains(others, name); });
        // Scalar order of the canonical forms; UTF-8 bytes sort as their scalars do.
        std::stable_sort(result.begin(), result.end(),
                         [](const std::string& a, const std::string& b) { return exactKey(a) < exactKey(b); });
        return result;
    };
    return {missing(first, lowerKeys(second)), missing(second, lowerKeys(first))};
}

// Gives the traced tracks in session order, with the number of source tracks among them. The names
// also include the aux tracks and folders the trace passed through, so the number can be smaller
// than the list. Requested names that the session lacks vanish.
std::pair<std::vector<std::string>, std::size_t> traceSourceTracks(const std::vector<std::string>& requested,
                                                                   const std::vector<ptk::Track>& sessionTracks,
                                                                   const TrackIOMap& trackIO)
{
    const KeySet visited = tracedKeys(requested, sessionTracks, trackIO);
    std::vector<std::string> names;
    std::size_t sources = 0;
    for (const ptk::Track& track : sessionTracks) {
        // Master and inactive tracks pass the trace on but make no sound of their own in a print.
        if (track.type == ptk::TrackType::master || track.isInactive || !contains(visited, track.name)) {
            continue;
        }
        names.push_back(track.name);
        if (isSourceType(track.type)) {
            ++sources;
        }
    }
    return {names, sources};
}

// The names come back as lower-case keys, ready for keySet, and include the non-source tracks of
// the trace.
std::set<std::string> sourceNameSet(const std::vector<std::string>& requested,
                                    const std::vector<ptk::Track>& sessionTracks, const TrackIOMap& trackIO)
{
    std::set<std::string> names;
    for (const std::string& name : traceSourceTracks(requested, sessionTracks, trackIO).first) {
        names.insert(lowerKey(name));
    }
    return names;
}

std::optional<std::string> routeNameOfPrint(const Print& print)
{
    // The print's own route goes before the inherited one, which is used only when the print has
    // none.
    const std::optional<RouteOutput>& route = print.routeOutput ? print.routeOutput : print.inheritedSource;
    if (!route) {
        return std::nullopt;
    }
    std::string name = RouteOutput::cleanedName(route->name);
    // The main output counts as no route at all. matchPrintTracks then starts from the whole
    // session instead of tracing feeders.
    if (exactKey(name) == mainOutputName) {
        return std::nullopt;
    }
    return name;
}

TrackIOMap tracksRoutedTo(const TrackIOMap& trackIO, std::string_view routeName)
{
    TrackIOMap routed;
    for (const auto& [name, io] : trackIO) {
        if (outputMatches(routeName, io)) {
            routed.emplace(name, io);
        }
    }
    return routed;
}

// The flag tells whether the names were traced from the session. A plain print with listed tracks
// returns its list unchanged and false, whatever its route. Otherwise the listed tracks of a
// set-solo print and the feeders of the route are traced and joined. With neither to start from,
// the result is empty and false.
std::pair<std::vector<std::string>, bool>
matchPrintsToSession(const Print& print, const std::vector<ptk::Track>& sessionTracks, const TrackIOMap& trackIO)
{
    const std::vector<std::string> listed = ptk::names(print.tracks);
    if (!print.isSetSoloExport && !listed.empty()) {
        return {listed, false};
    }
    std::optional<KeySet> traced;
    if (print.isSetSoloExport && !listed.empty()) {
        traced = keySet(sourceNameSet(listed, sessionTracks, trackIO));
    }
    if (const std::optional<std::string> route = routeNameOfPrint(print)) {
        KeySet fed = feederKeys(*route, sessionTracks, trackIO);
        if (traced) {
            // The listed tracks' trace is added to the route's, not narrowed by it: a track found
            // by either one is in.
            fed.insert(traced->begin(), traced->end());
        }
        traced = std::move(fed);
    }
    if (!traced) {
        return {{}, false};
    }
    // The flag is true even when the trace found no session track, which sets that case apart from
    // having nothing to trace.
    return {sessionNamesIn(sessionTracks, *traced), true};
}

// Gives the active source tracks a print covers, as included minus excluded. In a session of
// "Kick", "Snare" and "Vox", a plain print without a route that lists "Vox" covers "Kick" and
// "Snare"; a set-solo print with the same list covers "Vox" alone, and its route is not consulted.
std::vector<ptk::Track> matchPrintTracks(const Print& print, const std::vector<ptk::Track>& sessionTracks,
                                         const TrackIOMap& trackIO)
{
    const std::vector<std::string> listed = ptk::names(print.tracks);
    KeySet included;
    KeySet excluded;
    if (print.isSetSoloExport && !listed.empty()) {
        included = keySet(sourceNameSet(listed, sessionTracks, trackIO));
    } else {
        if (const std::optional<std::string> route = routeNameOfPrint(print)) {
            included = feederKeys(*route, sessionTracks, trackIO);
        } else {
            for (const ptk::Track& track : sessionTracks) {
                included.insert(lowerKey(track.name));
            }
        }
        // A plain print's listed tracks are muted out of what its route carries.
        if (!print.isSetSoloExport && !listed.empty()) {
            // The listed names are traced upstream too, so listing a folder also takes out its
            // members.
            excluded = keySet(sourceNameSet(listed, sessionTracks, trackIO));
        }
    }
    std::vector<ptk::Track> covered;
    for (const ptk::Track& track : sessionTracks) {
        // Included may hold folders, aux tracks and, without a route, the whole session; the type
        // and activity tests here bring it down to active source tracks.
        if (isSourceType(track.type) && !track.isInactive && contains(included, track.name)
            && !contains(excluded, track.name)) {
            covered.push_back(track);
        }
    }
    return covered;
}

} // namespace quenda::ProToolsNameMatching
