/*
 * Translates in both directions between categories and track names. Towards tracks, ids become
 * categories, categoryTracks resolves each of them, and the names of the resulting rows are merged
 * into one set. Towards categories, each ticked folder is looked up by name, and the result is
 * accepted only if resolving it back to tracks covers the whole selection. Both directions share
 * draftMatchingCoveredNames, so they agree on what a category covers when given the same tracks.
 */
#include <Quenda2/exportmodel/DraftCategoryMatching.h>

#include <Quenda2/model/RouteOutput.h>
#include <Quenda2/templates/TemplateNames.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace quenda {

namespace {

bool draftMatchingIsFolder(const ptk::Track& track)
{
    return track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder;
}

// The result is a set of names, so a track covered by two categories appears once, and two tracks
// sharing a name cannot be told apart.
std::set<std::string> draftMatchingCoveredNames(const std::vector<ExportCategory>& chosen,
                                                ExportCategorySourceMode sourceMode,
                                                const std::vector<ptk::Track>& tracks,
                                                const std::map<std::string, std::string>& folderInputs,
                                                const std::map<std::string, std::string>& trackOutputs)
{
    std::set<std::string> names;
    for (const ExportCategory& category : chosen) {
        for (const ptk::Track& track : categoryTracks(category, sourceMode, tracks, folderInputs, trackOutputs).rows) {
            names.insert(track.name);
        }
    }
    return names;
}

} // namespace

std::optional<ExportCategory> categoryForName(std::string_view name, const std::vector<ExportCategory>& categories)
{
    const std::string lowered = sk::text::lowercased(name);
    // Without this check an empty name would equal an empty folder or route name.
    if (lowered.empty() || categories.empty()) {
        return std::nullopt;
    }
    // An explicit folder listing beats a category's own name, wherever the two stand in the list:
    // if the first category is named Drums and the last one lists a folder Drums, the name "drums"
    // yields the last one.
    for (const ExportCategory& category : categories) {
        for (const std::string& folder : category.folders) {
            if (sk::text::lowercased(folder) == lowered) {
                return category;
            }
        }
    }
    // Only this pass reduces the name to its template key. An empty key skips the pass, so it
    // cannot match a category without a name.
    if (const std::string key = sk::text::lowercased(templateNameKey(name)); !key.empty()) {
        for (const ExportCategory& category : categories) {
            if (sk::text::lowercased(category.categoryName) == key) {
                return category;
            }
        }
    }
    for (const ExportCategory& category : categories) {
        if (category.routeOutput
            && sk::text::lowercased(RouteOutput::cleanedName(category.routeOutput->name)) == lowered) {
            return category;
        }
    }
    return std::nullopt;
}

std::vector<ExportCategory> categoriesWithIDs(const std::set<std::string>& ids,
                                              const std::vector<ExportCategory>& categories)
{
    // Filtering the list, rather than looking up each id, is what gives Settings order and drops
    // unknown ids.
    std::vector<ExportCategory> named;
    std::copy_if(categories.begin(), categories.end(), std::back_inserter(named),
                 [&ids](const ExportCategory& category) { return ids.contains(category.id); });
    return named;
}

std::set<std::string> trackNamesForCategories(const std::set<std::string>& ids,
                                              const std::vector<ExportCategory>& categories,
                                              ExportCategorySourceMode sourceMode,
                                              const std::vector<ptk::Track>& tracks,
                                              const std::map<std::string, std::string>& folderInputs,
                                              const std::map<std::string, std::string>& trackOutputs)
{
    return draftMatchingCoveredNames(categoriesWithIDs(ids, categories), sourceMode, tracks, folderInputs,
                                     trackOutputs);
}

std::set<std::string> tracksCoveredByCategories(const std::vector<ExportCategory>& categoriesToCover,
                                                ExportCategorySourceMode sourceMode,
                                                const std::vector<ptk::Track>& sessionTracks,
                                                const std::map<std::string, std::string>& folderInputs,
                                                const std::map<std::string, std::string>& trackOutputs)
{
    // Hidden tracks go before the resolution, because categoryTracks leaves that to its caller.
    std::vector<ptk::Track> visible;
    std::copy_if(sessionTracks.begin(), sessionTracks.end(), std::back_inserter(visible),
                 [](const ptk::Track& track) { return !track.isHidden; });
    return draftMatchingCoveredNames(categoriesToCover, sourceMode, visible, folderInputs, trackOutputs);
}

std::optional<std::vector<ExportCategory>>
categoriesForFolderSelection(const std::set<std::string>& trackNames, const std::vector<ptk::Track>& sessionTracks,
                             const std::vector<ExportCategory>& categories, ExportCategorySourceMode sourceMode,
                             const std::map<std::string, std::string>& folderInputs,
                             const std::map<std::string, std::string>& trackOutputs)
{
    std::set<std::string> matchedIDs;
    bool anyFolder = false;
    for (const ptk::Track& track : sessionTracks) {
        // Ticked tracks that are not folders are passed over here; the coverage test at the end
        // accounts for them.
        if (!draftMatchingIsFolder(track) || !trackNames.contains(track.name)) {
            continue;
        }
        anyFolder = true;
        const std::optional<ExportCategory> category = categoryForName(track.name, categories);
        // One folder without a category rejects the whole selection, as a category print could not
        // express it.
        if (!category) {
            return std::nullopt;
        }
        matchedIDs.insert(category->id);
    }
    if (!anyFolder) {
        return std::nullopt;
    }
    std::vector<ExportCategory> matched = categoriesWithIDs(matchedIDs, categories);
    const std::set<std::string> covered =
        tracksCoveredByCategories(matched, sourceMode, sessionTracks, folderInputs, trackOutputs);
    // std::includes needs both ranges sorted alike, which two string sets guarantee. Names compare
    // exactly, letter case included. If the matched categories cover DRUMS, Kick and Snare,
    // ticking DRUMS and Kick passes, while ticking DRUMS and Bass is rejected. A ticked name
    // carried only by a hidden track is rejected too.
    if (!std::includes(covered.begin(), covered.end(), trackNames.begin(), trackNames.end())) {
        return std::nullopt;
    }
    return matched;
}

bool favoriteCategoryRuleMet(const std::set<std::string>& categoryIDs, const std::optional<Print>& editing)
{
    // The exemption looks at the print as stored: a favourite that had categories must still name
    // at least one.
    if (editing && editing->favorite && editing->categories.empty()) {
        return true;
    }
    return !categoryIDs.empty();
}

} // namespace quenda
