// Favourites brought onto the export categories: a favourite names categories rather than the
// tracks of one session, so each load sheds stale track lists, turns a favourite of folder tracks
// into the categories of those folders and drops what categories cannot express. A category print
// derived afresh keeps the id of the one it replaces, so selections survive a reload.

#include <Quenda2/exportmodel/ProToolsExportSessionViewModel.h>

#include <Quenda2/exportmodel/DefaultPrints.h>
#include <Quenda2/exportmodel/DraftCategoryMatching.h>

#include <QString>

#include <set>

namespace quenda {

namespace {

std::string lowercasedForReanchoring(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

bool isFolderTrackForReanchoring(const ptk::Track& track)
{
    return track.type == ptk::TrackType::basicFolder || track.type == ptk::TrackType::routingFolder;
}

} // namespace

std::vector<Print> ProToolsExportSessionViewModel::reanchorFavorites(const std::vector<Print>& favorites,
                                                                     const std::vector<ExportCategory>& categories)
{
    std::set<std::string> shippedMixNames;
    for (const DefaultTemplateMix& mix : defaultTemplateMixes()) {
        shippedMixNames.insert(lowercasedForReanchoring(mix.name));
    }
    std::vector<Print> kept;
    for (const Print& favorite : favorites) {
        if (std::optional<Print> reanchored = reanchorFavorite(favorite, shippedMixNames, categories)) {
            kept.push_back(std::move(*reanchored));
        }
    }
    return kept;
}

std::optional<Print> ProToolsExportSessionViewModel::reanchorFavorite(const Print& print,
                                                                      const std::set<std::string>& shippedMixNames,
                                                                      const std::vector<ExportCategory>& categories)
{
    if (!print.categories.empty() || print.tracks.empty()) {
        // Already anchored (or made of no tracks at all): only the per-session leftovers go.
        Print anchored = print;
        anchored.tracks.clear();
        anchored.inheritedSource.reset();
        return anchored;
    }
    // A shipped mix made of tracks is an old copy of what the category prints now derive.
    if (shippedMixNames.count(lowercasedForReanchoring(print.name)) > 0) {
        return std::nullopt;
    }
    std::set<std::string> foundIDs;
    for (const ptk::Track& track : print.tracks) {
        if (!isFolderTrackForReanchoring(track)) {
            continue;
        }
        if (std::optional<ExportCategory> category = categoryForName(track.name, categories)) {
            foundIDs.insert(category->id);
        }
    }
    if (foundIDs.empty()) {
        return std::nullopt;
    }
    Print anchored = print;
    anchored.tracks.clear();
    anchored.inheritedSource.reset();
    anchored.categories.clear();
    for (const ExportCategory& category : categories) {
        if (foundIDs.erase(category.id) > 0) {
            anchored.categories.push_back(category);
        }
    }
    return anchored;
}

Print ProToolsExportSessionViewModel::keepingCategoryPrintID(Print derived) const
{
    const Print::Identity identity = derived.identity();
    for (const Print& existing : categoryPrints_) {
        if (existing.identity() == identity) {
            derived.id = existing.id;
            break;
        }
    }
    return derived;
}

} // namespace quenda
