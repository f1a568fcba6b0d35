/*
 * Works out a job's planned lines, its one-line detail and its output folder from the payload. The
 * three functions taking a QueueJob visit its variant and call the overload of the same name for
 * the payload held, so a new payload type needs an overload of each. Paths are only taken apart as
 * text, and the disk is not touched.
 */
#include <Quenda2/queue/QueueJobPlan.h>

#include <Quenda2/model/ExportFormat.h>
#include <Quenda2/model/ImportEnums.h>

#include <SystemKit/text/Text.h>

#include <QUuid>

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <variant>

namespace quenda {
namespace {

constexpr std::string_view dash = " \u2014 ";
constexpr std::string_view partSeparator = " \u00B7 ";

// The views point at string literals, so they stay valid after the call. A value outside the enum
// reads as the first case, here and in placementText.
std::string_view positionText(ImportationType position)
{
    switch (position) {
    case ImportationType::sessionStart:
        return "Session Start";
    case ImportationType::selection:
        return "Selection";
    case ImportationType::marker:
        return "Marker";
    case ImportationType::spot:
        return "Spot";
    }
    return "Session Start";
}

std::string_view placementText(PlaceTracksType placement)
{
    switch (placement) {
    case PlaceTracksType::topOfSession:
        return "Top of Session";
    case PlaceTracksType::bottomOfSession:
        return "Bottom of Session";
    case PlaceTracksType::inRoutingFolder:
        return "In Routing Folder";
    case PlaceTracksType::belowATrack:
        return "Below a Track";
    }
    return "Top of Session";
}

std::string newSessionText(const std::string& name)
{
    return "New session \u201C" + name + "\u201D";
}

// The new id makes two plans of the same job unequal, since QueueJobItem compares ids too.
QueueJobItem pendingLine(std::string name)
{
    return QueueJobItem{QUuid::createUuid(), std::move(name), QueueJobItem::State::pending, std::nullopt};
}

// Tracks come first and removals after, each in payload order: tracks Kick and Snare with Old to
// delete give "Kick", "Snare", "Remove — Old".
std::vector<QueueJobItem> planSteps(const ImportJobPayload& payload)
{
    std::vector<QueueJobItem> lines;
    lines.reserve(payload.data.tracks.size() + payload.data.tracksToDelete.size());
    for (const Instrument& track : payload.data.tracks) {
        lines.push_back(pendingLine(track.name));
    }
    for (const std::string& name : payload.data.tracksToDelete) {
        lines.push_back(pendingLine("Remove" + std::string(dash) + name));
    }
    return lines;
}

std::vector<QueueJobItem> planSteps(const ExportJobPayload& payload)
{
    // The export-wide formats stand for every print here, whatever a print's own overrides say.
    const ExportData& data = payload.exportData;
    std::vector<QueueJobItem> lines;
    lines.reserve(data.prints.size() * data.multipleAudioFormats.size());
    // Prints are the outer loop, so the formats of one print stay together: 2 prints in 3 formats
    // give 6 lines, the first 3 for the first print. With no formats there are no lines, however
    // many prints there are.
    for (const Print& print : data.prints) {
        for (const MultipleAudioFormat& format : data.multipleAudioFormats) {
            lines.push_back(pendingLine(print.displayName() + std::string(dash) + std::string(label(format.audioFormat))));
        }
    }
    return lines;
}

// An import of three routed tracks may read "Current session · Selection · Top of Session · 3
// routed". An organise pass keeps just the destination and the routed count.
std::string planDetail(const ImportJobPayload& payload)
{
    std::vector<std::string> parts{summary(payload.destination)};
    if (!payload.isOrganize) {
        parts.emplace_back(positionText(payload.data.importAt));
        parts.emplace_back(placementText(payload.data.placeTracks));
    }
    const auto routed = std::count_if(payload.data.tracks.begin(), payload.data.tracks.end(),
                                      [](const Instrument& track) { return track.outputRoute.has_value(); });
    // A count of zero is left out rather than shown as "0 routed".
    if (routed > 0) {
        parts.push_back(std::to_string(routed) + " routed");
    }
    return sk::text::joined(parts, partSeparator);
}

std::string planDetail(const ExportJobPayload& payload)
{
    std::vector<std::string> parts{payload.sessionName};
    const auto& formats = payload.exportData.multipleAudioFormats;
    if (!formats.empty()) {
        std::vector<std::string> names;
        names.reserve(formats.size());
        for (const MultipleAudioFormat& format : formats) {
            names.emplace_back(label(format.audioFormat));
        }
        parts.push_back(sk::text::joined(names, ", "));
    }
    return sk::text::joined(parts, partSeparator);
}

// Imports write no files of their own to show, but the visit in outputFolder(const QueueJob&)
// needs an overload for each payload type.
std::optional<std::filesystem::path> outputFolder(const ImportJobPayload&)
{
    return std::nullopt;
}

std::optional<std::filesystem::path> outputFolder(const ExportJobPayload& payload)
{
    // Only absolute locations count: a relative one would be taken from wherever the program
    // happens to run and open some unrelated folder.
    const std::optional<ExportLocation>& location = payload.exportData.location;
    // A custom folder is passed over when the session folder is chosen, even if its text is still
    // filled in. An empty or relative one falls through to the session path below.
    if (location && !location->isSessionFolder && !location->customDirectory.empty()) {
        const std::filesystem::path custom(location->customDirectory);
        if (custom.is_absolute()) {
            return custom;
        }
    }
    if (payload.sessionPath) {
        const std::filesystem::path session(*payload.sessionPath);
        // has_relative_path turns away a bare root, which has no session file to sit beside.
        // "/Music/Song/Song.ptx" gives "/Music/Song/Bounced Files".
        if (session.is_absolute() && session.has_relative_path()) {
            return session.parent_path() / "Bounced Files";
        }
    }
    return std::nullopt;
}

} // namespace

std::string summary(const ImportDestination& destination)
{
    return std::visit(
        [](const auto& place) -> std::string {
            using Place = std::decay_t<decltype(place)>;
            // The branches are chosen at compile time because the alternatives have different
            // members: each instantiation compiles just the one that fits its type.
            if constexpr (std::is_same_v<Place, ImportDestination::CurrentSession>) {
                return "Current session";
            } else if constexpr (std::is_same_v<Place, ImportDestination::NewSession>) {
                return newSessionText(place.name);
            } else if constexpr (std::is_same_v<Place, ImportDestination::ExistingSession>) {
                // The file name without its extension; a trailing separator does not hide it.
                std::filesystem::path url = place.url;
                // "/Music/Song.ptx/" has no file name until parent_path drops the separator, and
                // then its stem is "Song". The has_relative_path test ends the loop at a root,
                // whose parent is itself.
                while (!url.has_filename() && url.has_relative_path()) {
                    url = url.parent_path();
                }
                return url.stem().string();
            } else {
                // Takes whatever alternative is not named above, so one added to the variant lands
                // here and must have a sessionName to compile.
                return newSessionText(place.sessionName);
            }
        },
        destination.value);
}

std::vector<QueueJobItem> planSteps(const QueueJob& job)
{
    return std::visit([](const auto& payload) { return planSteps(payload); }, job.kind.value);
}

std::string planDetail(const QueueJob& job)
{
    return std::visit([](const auto& payload) { return planDetail(payload); }, job.kind.value);
}

std::optional<std::filesystem::path> outputFolder(const QueueJob& job)
{
    return std::visit([](const auto& payload) { return outputFolder(payload); }, job.kind.value);
}

} // namespace quenda
