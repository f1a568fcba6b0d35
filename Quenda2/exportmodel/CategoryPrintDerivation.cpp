/*
 * Rebuilds the prints list by walking the templates once, giving each a fresh copy or dropping it.
 * A template first gets a category list, its own or that of the print with the same identity,
 * whose entries are then swapped by id for the live ones. Tracks come from the user's pick or from
 * categoryTracks; both end as a set of names that sessionTracksNamedForDerivation turns back into
 * tracks.
 */
#include <Quenda2/exportmodel/CategoryPrintDerivation.h>

#include <Quenda2/exportmodel/CategoryTrackResolution.h>
#include <Quenda2/exportmodel/DefaultPrints.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {
namespace {

// Walks the session rather than the names, so the result keeps session order and a name with no
// track drops out silently. The match is case-sensitive, and tracks sharing a name are all
// returned.
std::vector<ptk::Track> sessionTracksNamedForDerivation(const std::vector<ptk::Track>& sessionTracks,
                                                        const std::set<std::string>& names)
{
    std::vector<ptk::Track> tracks;
    for (const auto& track : sessionTracks) {
        if (names.contains(track.name)) {
            tracks.push_back(track);
        }
    }
    return tracks;
}

} // namespace

std::vector<Print> deriveCategoryPrints(
    const std::vector<Print>& templates, const std::vector<ptk::Track>& sessionTracks,
    const std::vector<ExportCategory>& categories, ExportCategorySourceMode sourceMode,
    const std::map<std::string, std::string>& folderInputs, const std::map<std::string, std::string>& trackOutputs,
    const std::map<QUuid, std::set<std::string>>& favoriteSessionTracks, const std::vector<Print>& categoryPrints)
{
    // Points into `categories`, which must stay unchanged while the map is in use.
    std::map<std::string, const ExportCategory*> liveByID;
    for (const auto& category : categories) {
        liveByID.emplace(category.id, &category); // the first of a shared id wins
    }
    std::set<std::string> defaultMixNames;
    for (const auto& mix : defaultTemplateMixes()) {
        defaultMixNames.insert(sk::text::lowercased(mix.name));
    }
    std::vector<ptk::Track> visibleTracks;
    std::copy_if(sessionTracks.begin(), sessionTracks.end(), std::back_inserter(visibleTracks),
                 [](const ptk::Track& track) { return !track.isHidden; });

    std::vector<Print> derived;
    for (const auto& templatePrint : templates) {
        const auto identity = templatePrint.identity();
        const auto counterpart = std::find_if(categoryPrints.begin(), categoryPrints.end(),
                                              [&](const Print& print) { return print.identity() == identity; });
        const bool hasCounterpart = counterpart != categoryPrints.end();

        const std::vector<ExportCategory>* toResolve = nullptr;
        if (!templatePrint.categories.empty()) {
            toResolve = &templatePrint.categories;
        } else if (hasCounterpart && !counterpart->categories.empty()) {
            toResolve = &counterpart->categories;
        }

        Print print = templatePrint;
        // With no categories on either side the print is kept, but emptied, so tracks stored in
        // the template don't carry over.
        if (toResolve == nullptr) {
            if (!hasCounterpart && defaultMixNames.contains(sk::text::lowercased(templatePrint.name))) {
                continue; // a default print that the template no longer backs
            }
            print.tracks.clear();
            print.categories.clear();
            derived.push_back(std::move(print));
            continue;
        }

        std::vector<ExportCategory> live;
        for (const auto& category : *toResolve) {
            if (const auto hit = liveByID.find(category.id); hit != liveByID.end()) {
                live.push_back(*hit->second);
            }
        }
        // None of the ids is live any more, so the print is dropped even if the user picked tracks
        // for it.
        if (live.empty()) {
            continue;
        }

        // An entry with an empty set still counts as a pick and yields a print without tracks.
        if (const auto picked = favoriteSessionTracks.find(templatePrint.id); picked != favoriteSessionTracks.end()) {
            print.tracks = sessionTracksNamedForDerivation(sessionTracks, picked->second);
        } else {
            // Collecting names in a set means a track found through two categories is added once.
            std::set<std::string> names;
            for (const auto& category : live) {
                for (const auto& track :
                     categoryTracks(category, sourceMode, visibleTracks, folderInputs, trackOutputs).rows) {
                    names.insert(track.name);
                }
            }
            print.tracks = sessionTracksNamedForDerivation(sessionTracks, names);
        }
        // Moved only now, because the loop above still reads `live`.
        print.categories = std::move(live);
        derived.push_back(std::move(print));
    }
    return derived;
}

} // namespace quenda
