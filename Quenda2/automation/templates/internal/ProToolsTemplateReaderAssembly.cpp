/*
 * Turns a session's track list, the folder-to-bus readings and the route catalogue into one
 * ProToolsTemplateContent. assembleContent indexes the readings by a case-blind key, then walks
 * the tracks once and sends each to the folder list, the placeable list or nowhere, according to
 * its type. The track list alone decides which folders exist; a reading can only add an input bus
 * to a routing folder, after a check against the catalogue if there is one. Mismatches end in the
 * log, and no state is kept between calls.
 */
#include <Quenda2/automation/templates/ProToolsTemplateReader.h>

#include <Quenda2/automation/AutomationLogger.h>
#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/automation/routing/RouteResolution.h>

#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

namespace quenda {

namespace {

using sk::log::pub;
using Content = ProToolsTemplateContent;

// The key under which a folder and its reading meet: "DRUMS" and "Drums" both give "drums". NFC is
// applied last, so that an accented letter has one form however the input or the lower-casing
// composed it.
std::string lowerKey(std::string_view name)
{
    return sk::text::nfc(sk::text::lowercased(name));
}

std::string joinedForLog(const std::vector<std::string>& parts)
{
    return sk::text::joined(parts, " | ");
}

// The names of `names` that `picked` holds, in the order of `names`.
std::vector<std::string> inOrderOf(const std::vector<std::string>& names, const std::vector<std::string>& picked)
{
    // Names are compared byte for byte, so `picked` must use the spelling found in `names`. A name
    // that occurs twice in `names` comes out twice.
    const std::set<std::string> pickedNames(picked.begin(), picked.end());
    std::vector<std::string> result;
    std::copy_if(names.begin(), names.end(), std::back_inserter(result),
                 [&](const std::string& name) { return pickedNames.contains(name); });
    return result;
}

// Only logs: the folders are built from the track list whatever the two readings say.
void logCoverage(const std::vector<std::string>& routingFolderNames, const std::vector<std::string>& readNames)
{
    // The first result holds the folders without a reading, the second the readings without a
    // folder. Both are put back into the order of their source list before they are logged.
    const auto [unread, unlisted] = ProToolsNameMatching::matchFoldersToRoutes(routingFolderNames, readNames);
    const std::vector<std::string> withoutInput = inOrderOf(routingFolderNames, unread);
    if (!withoutInput.empty()) {
        automationLogger().error("template: ", pub(withoutInput.size()), " of ", pub(routingFolderNames.size()),
                                 " folder(s) have no AX input — their names are used as buses [",
                                 pub(joinedForLog(withoutInput)), "]");
    }
    const std::vector<std::string> notListed = inOrderOf(readNames, unlisted);
    if (!notListed.empty()) {
        automationLogger().error("template: AX read folder(s) PTSL doesn't list [", pub(joinedForLog(notListed)), "]");
    }
}

// At most one of the two is set. Both stay empty when the folder has no reading or an empty one,
// and then nothing is reported as dropped.
struct InputReading {
    std::optional<std::string> inputBus;
    std::optional<std::string> dropped; // a reading that names no route of the catalogue
};

InputReading inputOf(const std::string& folderName, const std::unordered_map<std::string, std::string>& readings,
                     const std::vector<RouteOutput>& routes)
{
    const auto reading = readings.find(lowerKey(folderName));
    if (reading == readings.end() || reading->second.empty()) {
        return {};
    }
    if (routes.empty()) {
        // Nothing to check the reading against: it is the best knowledge there is.
        return {RouteOutput::cleanedName(reading->second), std::nullopt};
    }
    // The bus is taken from the catalogue's spelling, not the reading's, so it follows the route
    // even where the two were written differently.
    if (const auto route = RouteResolution::match(reading->second, routes)) {
        return {RouteOutput::cleanedName(route->name), std::nullopt};
    }
    // The raw text goes back to the caller, which knows the track and reports the two together.
    return {std::nullopt, reading->second};
}

std::string_view kindName(Content::TemplateTrackKind kind)
{
    switch (kind) {
    case Content::TemplateTrackKind::aux:
        return "aux";
    case Content::TemplateTrackKind::vca:
        return "vca";
    case Content::TemplateTrackKind::audio:
        break;
    }
    return "audio";
}

// Decides which tracks can be placed. A type without a case here, folders included, gives nullopt,
// and assembleContent then leaves it out of `tracks`. A new kind also needs a case in kindName,
// which would otherwise log it as audio.
std::optional<Content::TemplateTrackKind> placeableKind(ptk::TrackType type)
{
    switch (type) {
    case ptk::TrackType::audio:
        return Content::TemplateTrackKind::audio;
    case ptk::TrackType::aux:
        return Content::TemplateTrackKind::aux;
    case ptk::TrackType::vca:
        return Content::TemplateTrackKind::vca;
    default:
        return std::nullopt;
    }
}

std::string lastPathComponent(const std::filesystem::path& path)
{
    // A path with a trailing separator has an empty filename: for "/a/Mix/" the parent path is
    // "/a/Mix", whose filename "Mix" is used.
    const std::filesystem::path name = path.filename();
    return (name.empty() ? path.parent_path().filename() : name).string();
}

void logSummary(const Content& content)
{
    // The basic folders are counted by subtraction: 5 folders with 3 routing ones are logged as 3
    // and 2. A third folder kind would be counted as basic.
    const auto routing = static_cast<std::size_t>(
        std::count_if(content.folders.begin(), content.folders.end(),
                      [](const Content::Folder& folder) { return folder.kind == Content::Folder::Kind::routing; }));
    const auto countOf = [&](Content::TemplateTrackKind kind) {
        return static_cast<std::size_t>(
            std::count_if(content.tracks.begin(), content.tracks.end(),
                          [&](const Content::TemplateTrack& track) { return track.kind == kind; }));
    };
    automationLogger().notice(
        "template: read '", pub(lastPathComponent(content.sourcePath)), "' → ", pub(routing), " routing folder(s) + ",
        pub(content.folders.size() - routing), " basic, ", pub(content.tracks.size()), " placeable track(s) (",
        pub(countOf(Content::TemplateTrackKind::audio)), " audio, ", pub(countOf(Content::TemplateTrackKind::aux)),
        " aux, ", pub(countOf(Content::TemplateTrackKind::vca)), " vca), ", pub(content.routes.size()),
        " route(s) in the catalogue");

    std::vector<std::string> folders;
    for (const Content::Folder& folder : content.folders) {
        folders.push_back(folder.name + "→" + folder.inputBus.value_or("—"));
    }
    automationLogger().notice("template folders: [", pub(joinedForLog(folders)), "]");

    std::vector<std::string> tracks;
    for (const Content::TemplateTrack& track : content.tracks) {
        tracks.push_back(track.name + "(" + std::string(kindName(track.kind)) + ", " + track.folder.value_or("—")
                         + ")");
    }
    automationLogger().notice("template tracks: [", pub(joinedForLog(tracks)), "]");
}

} // namespace

ProToolsTemplateContent ProToolsTemplateReader::assembleContent(const std::filesystem::path& sourcePath,
                                                                const std::filesystem::path& sessionPath,
                                                                const std::vector<ptk::Track>& tracks,
                                                                const std::vector<std::string>& routingFolderNames,
                                                                const std::map<std::string, std::string>& folderInputs,
                                                                const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> readNames;
    std::unordered_map<std::string, std::string> readings; // by lower-cased folder name, first one kept
    // The map runs in byte order, so of "DRUMS" and "Drums" the bus of "DRUMS" is kept, as
    // upper-case letters sort first. Both names still reach the coverage check.
    for (const auto& [name, bus] : folderInputs) {
        readNames.push_back(name);
        readings.try_emplace(lowerKey(name), bus);
    }
    logCoverage(routingFolderNames, readNames);

    Content content;
    content.sourcePath = sourcePath;
    content.sessionPath = sessionPath;
    content.routes = routes;
    std::vector<std::string> dropped;
    // Folders and tracks each keep the session's order within their own list, but how the two were
    // interleaved is not recorded.
    for (const ptk::Track& track : tracks) {
        if (track.type == ptk::TrackType::routingFolder) {
            InputReading input = inputOf(track.name, readings, routes);
            if (input.dropped) {
                dropped.push_back(track.name + "→" + *input.dropped);
            }
            content.folders.push_back(
                {track.name, Content::Folder::Kind::routing, std::move(input.inputBus), track.color});
        } else if (track.type == ptk::TrackType::basicFolder) {
            // The readings are not consulted for a basic folder, so its input stays empty even if
            // one was read under its name.
            content.folders.push_back({track.name, Content::Folder::Kind::basic, std::nullopt, track.color});
        } else if (const auto kind = placeableKind(track.type)) {
            // An empty parent is stored as nullopt, not as a folder named "".
            std::optional<std::string> folder;
            if (!track.parent.empty()) {
                folder = track.parent;
            }
            content.tracks.push_back({track.name, track.color, std::move(folder), *kind});
        }
    }
    if (!dropped.empty()) {
        // The folders concerned are still in the content, just without an inputBus.
        automationLogger().error(
            "template: ", pub(dropped.size()), " folder input(s) named no path in the ", pub(routes.size()),
            "-path catalogue and were dropped — the folder name is used instead [", pub(joinedForLog(dropped)), "]");
    }
    logSummary(content);
    return content;
}

} // namespace quenda
