// Which session tracks a list of remembered names denotes, and the keys names are compared by.

#include <Quenda2/automation/tracks/TrackNaming.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenda {

std::string TrackNaming::nameKey(std::string_view name)
{
    return sk::text::lowercased(ProToolsNameMatching::canonicalName(name));
}

std::map<std::string, std::string> TrackNaming::sessionNamesByRequest(const std::vector<std::string>& requested,
                                                                      const std::vector<std::string>& sessionNames)
{
    sk::text::CanonicalMap<std::string> sessionByKey;
    for (const std::string& sessionName : sessionNames) {
        sessionByKey.try_emplace(nameKey(sessionName), sessionName);
    }
    std::map<std::string, std::string> byRequest;
    for (const std::string& name : requested) {
        if (const auto entry = sessionByKey.find(nameKey(name)); entry != sessionByKey.end()) {
            byRequest.insert_or_assign(name, entry->second);
        }
    }
    return byRequest;
}

std::vector<std::string> TrackNaming::lowercasedNames(const std::set<std::string>& names)
{
    std::vector<std::string> lowered;
    lowered.reserve(names.size());
    for (const std::string& name : names) {
        lowered.push_back(sk::text::lowercased(name));
    }
    return lowered;
}

std::vector<std::optional<std::string>> TrackNaming::matchSessionNames(const std::vector<std::string>& wanted,
                                                                       const std::vector<std::string>& sessionNames)
{
    sk::text::CanonicalMap<std::deque<std::string>> byKey;
    for (const std::string& sessionName : sessionNames) {
        byKey[nameKey(sessionName)].push_back(sessionName);
    }
    std::vector<std::optional<std::string>> paired;
    paired.reserve(wanted.size());
    for (const std::string& name : wanted) {
        const auto group = byKey.find(nameKey(name));
        if (group == byKey.end()) {
            paired.emplace_back();
            continue;
        }
        // Greedy in the wanted order: without an exact spelling the first remaining entry is taken,
        // even when a later wanted name is spelled exactly like it.
        std::deque<std::string>& entries = group->second;
        auto chosen = std::find_if(entries.begin(), entries.end(),
                                   [&](const std::string& entry) { return sk::text::equalCanonical(entry, name); });
        if (chosen == entries.end()) {
            chosen = entries.begin();
        }
        paired.emplace_back(std::move(*chosen));
        entries.erase(chosen);
        if (entries.empty()) {
            byKey.erase(group);
        }
    }
    return paired;
}

TrackNaming::TracksToDelete TrackNaming::resolveTracksToDelete(const std::vector<std::string>& namesToDelete,
                                                               const std::vector<ptk::Track>& sessionTracks)
{
    sk::text::CanonicalSet audioNames;
    sk::text::CanonicalSet folderNames;
    for (const ptk::Track& track : sessionTracks) {
        if (track.type == ptk::TrackType::audio) {
            audioNames.insert(track.name);
        } else if (track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder) {
            folderNames.insert(track.name);
        }
    }
    // Pairing comes before the audio filter: a name that denotes an aux is not found, and a folder
    // is kept, even when an audio track of the same key exists.
    const std::vector<std::optional<std::string>> paired = matchSessionNames(namesToDelete, ptk::names(sessionTracks));
    TracksToDelete resolved;
    for (std::size_t i = 0; i < namesToDelete.size(); ++i) {
        if (paired[i] && audioNames.contains(*paired[i])) {
            resolved.names.push_back(*paired[i]);
        } else if (paired[i] && folderNames.contains(*paired[i])) {
            // It is there: deleting a folder would take the tracks inside it along.
            resolved.notFound.push_back(namesToDelete[i] + " (a folder \u2014 kept)");
        } else {
            resolved.notFound.push_back(namesToDelete[i] + " (not found)");
        }
    }
    return resolved;
}

} // namespace quenda
