/*
 * Works out which tracks belong to an export category, either from the folders it names or from
 * the bus it routes to. categoryTracks picks the mode, and both modes use folderMemberTracks to
 * widen a set of lower-cased folder names to nested folders and their contents. Routing mode also
 * takes in tracks whose output matches the bus. Rows come back in the order of `tracks`.
 */
#include <Quenda2/exportmodel/CategoryTrackResolution.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <SystemKit/text/Text.h>

#include <utility>

namespace quenda {
namespace {

bool isFolderTrackForCategories(const ptk::Track& track)
{
    return track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder;
}

// The name is the bus, or the bus with a copy suffix (or the other way round), ignoring case.
bool matchesCategoryBus(const std::string& busName, const std::string& name)
{
    return ProToolsNameMatching::matchesIgnoringCopySuffix(busName, {name}).has_value();
}

DraftCategoryOffer folderModeOffer(const ExportCategory& category, const std::vector<ptk::Track>& tracks)
{
    // The category's few folder names are looked up among the tracks in one pass, rather than
    // every track name being filed first.
    std::set<std::string> wanted;
    for (const auto& folder : category.folders) {
        wanted.insert(sk::text::lowercased(folder));
    }
    // A track of any type counts as found here, not just a folder; its name is then passed on and
    // it becomes a row itself.
    std::set<std::string> found;
    for (const auto& track : tracks) {
        if (std::string lower = sk::text::lowercased(track.name); wanted.contains(lower)) {
            found.insert(std::move(lower));
        }
    }

    DraftCategoryOffer offer{.category = category};
    // Walks the category's own list, so `missing` keeps its order and spelling.
    for (const auto& folder : category.folders) {
        if (!found.contains(sk::text::lowercased(folder))) {
            offer.missing.push_back(folder);
        }
    }
    // Passing `found` rather than `wanted` leaves out tracks whose parent is a named folder that
    // is itself absent from `tracks`.
    offer.rows = folderMemberTracks(found, tracks);
    return offer;
}

DraftCategoryOffer routingModeOffer(const ExportCategory& category, const std::vector<ptk::Track>& tracks,
                                    const std::map<std::string, std::string>& folderInputs,
                                    const std::map<std::string, std::string>& trackOutputs)
{
    DraftCategoryOffer offer{.category = category};
    // Without a route output there is no bus to match, so the offer has no rows even if the
    // category names folders.
    if (!category.routeOutput) {
        return offer;
    }
    const std::string bus = sk::text::lowercased(RouteOutput::cleanedName(category.routeOutput->name));

    std::set<std::string> folderNames;
    for (const auto& [folder, input] : folderInputs) {
        if (!input.empty() && matchesCategoryBus(bus, input)) {
            folderNames.insert(sk::text::lowercased(folder));
        }
    }
    // The category's own folders count whatever their input is, and naming one is enough to skip
    // the fallback below.
    for (const auto& folder : category.folders) {
        folderNames.insert(sk::text::lowercased(folder));
    }
    if (folderNames.empty()) {
        // No folder feeds the bus and the category names none: a folder track named like the bus
        // stands in.
        for (const auto& track : tracks) {
            if (isFolderTrackForCategories(track) && !track.name.empty() && matchesCategoryBus(bus, track.name)) {
                folderNames.insert(sk::text::lowercased(track.name));
            }
        }
    }
    // An empty name would make folderMemberTracks accept every unnamed track, since it guards
    // against empty parents but not empty names.
    folderNames.erase(std::string());

    std::map<std::string, std::string> outputsByLowerName;
    for (const auto& [name, output] : trackOutputs) {
        // With "Vox" and "vox" both present, "Vox" sorts first and its output is the one kept
        // under "vox".
        outputsByLowerName.emplace(sk::text::lowercased(name), output); // the first in key order stays
    }

    std::set<std::string> covered;
    for (const auto& member : folderMemberTracks(folderNames, tracks)) {
        covered.insert(sk::text::lowercased(member.name));
    }
    for (const auto& track : tracks) {
        const std::string lower = sk::text::lowercased(track.name);
        const auto known = outputsByLowerName.find(lower);
        // An entry in `trackOutputs` overrides the track's own output even when it is empty, in
        // which case the track can only qualify through a folder.
        const std::string& output = known != outputsByLowerName.end() ? known->second : track.output;
        if (!output.empty() && matchesCategoryBus(bus, output)) {
            covered.insert(lower);
        }
    }

    // A second pass over `tracks` merges folder members and routed tracks in one order, so a track
    // that qualifies both ways appears once.
    for (const auto& track : tracks) {
        if (covered.contains(sk::text::lowercased(track.name))) {
            offer.rows.push_back(track);
        }
    }
    offer.source = category.routeOutput;
    return offer;
}

} // namespace

DraftCategoryOffer categoryTracks(const ExportCategory& category, ExportCategorySourceMode sourceMode,
                                  const std::vector<ptk::Track>& tracks,
                                  const std::map<std::string, std::string>& folderInputs,
                                  const std::map<std::string, std::string>& trackOutputs)
{
    switch (sourceMode) {
    case ExportCategorySourceMode::folders:
        return folderModeOffer(category, tracks);
    case ExportCategorySourceMode::routing:
        break;
    }
    // Reached by the routing case through its break, and by any value the switch doesn't list.
    return routingModeOffer(category, tracks, folderInputs, trackOutputs);
}

// Expects `folderNames` already lower-cased. Given {"drums"}, a folder "Kit" with parent "Drums"
// and a track "Kick" with parent "Kit", the first pass adds "kit", the second adds nothing and
// ends the loop, and the members are Drums, Kit and Kick.
std::vector<ptk::Track> folderMemberTracks(const std::set<std::string>& folderNames,
                                           const std::vector<ptk::Track>& tracks)
{
    // Each name lower-cased once: the closure below passes over the tracks several times.
    std::vector<std::pair<std::string, std::string>> lowered; // (name, parent)
    lowered.reserve(tracks.size());
    for (const auto& track : tracks) {
        lowered.emplace_back(sk::text::lowercased(track.name), sk::text::lowercased(track.parent));
    }

    std::set<std::string> folders = folderNames;
    // Repeats because a nested folder may be listed before its parent and is then only caught on a
    // later pass. The set only grows, by names taken from `tracks`, so the loop ends even if
    // folders name each other as parent.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const auto& [name, parent] = lowered[i];
            if (isFolderTrackForCategories(tracks[i]) && !parent.empty() && folders.contains(parent)) {
                // The insert stands left of the || so that it still runs once `grew` is true.
                grew = folders.insert(name).second || grew;
            }
        }
    }

    std::vector<ptk::Track> members;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const auto& [name, parent] = lowered[i];
        // A folder matches by its own name, so the folder tracks are returned along with their
        // contents.
        if (folders.contains(name) || (!parent.empty() && folders.contains(parent))) {
            members.push_back(tracks[i]);
        }
    }
    return members;
}

} // namespace quenda
