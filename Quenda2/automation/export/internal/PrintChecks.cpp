// What the export routine asks of its print list and the session's tracks before it prints, and
// the small route and print helpers of the export.
// Pure: nothing here reads Pro Tools, logs or fails.

#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <algorithm>
#include <iterator>

namespace quenda {

namespace {

// The words the logs use for a mix source's kind.
std::string_view kindWord(ptk::PTSLExportSourceType type)
{
    switch (type) {
    case ptk::PTSLExportSourceType::output:
        return "Output";
    case ptk::PTSLExportSourceType::bus:
        return "Bus";
    case ptk::PTSLExportSourceType::physicalOut:
        return "PhysicalOut";
    case ptk::PTSLExportSourceType::renderer:
        return "Renderer";
    }
    return "Output";
}

bool isSessionBound(const MarkerEndpoint& endpoint)
{
    return endpoint.kind() != MarkerEndpoint::Kind::marker;
}

} // namespace

// --- Export print-list checks ---

std::vector<ptk::Track> ProToolsExport::onlineTracks(const std::vector<ptk::Track>& tracks)
{
    std::vector<ptk::Track> online;
    std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(online),
                 [](const ptk::Track& track) { return track.isOnline; });
    return online;
}

std::vector<std::string> ProToolsExport::nonEmptyNames(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                 [](const std::string& name) { return !name.empty(); });
    return kept;
}

bool ProToolsExport::needsTimelineSelection(const std::vector<Print>& prints, const ExportData& data)
{
    return std::any_of(prints.begin(), prints.end(), [&](const Print& print) {
        const bool recallsItsTimes = data.timelineRecall && !print.startTime.empty() && !print.stopTime.empty();
        return !print.markerRange && !recallsItsTimes;
    });
}

bool ProToolsExport::needsSoloSourceRouting(const std::vector<Print>& prints,
                                            const std::vector<ptk::Track>& sessionTracks)
{
    // A mute print renders the whole mix anyway; only a solo print must find what feeds its
    // summing tracks.
    return std::any_of(prints.begin(), prints.end(), [&](const Print& print) {
        return print.isSetSoloExport && ProToolsNameMatching::includesSummingTrack(print.tracks, sessionTracks);
    });
}

// --- Shared route, category and print functions ---

std::vector<std::string> ProToolsExport::canonicalRouteNames(const std::vector<RouteOutput>& routes)
{
    std::vector<std::string> names;
    names.reserve(routes.size());
    for (const RouteOutput& route : routes) {
        names.push_back(RouteOutput::cleanedName(route.name));
    }
    return names;
}

std::vector<std::string> ProToolsExport::routeDescriptions(const std::vector<ptk::ExportSource>& sources)
{
    std::vector<std::string> descriptions;
    descriptions.reserve(sources.size());
    for (const ptk::ExportSource& source : sources) {
        descriptions.push_back(std::string(kindWord(source.source_type)) + ":" + source.name);
    }
    return descriptions;
}

bool ProToolsExport::anyPrintLeavesMainOutput(const std::vector<Print>& prints)
{
    return std::any_of(prints.begin(), prints.end(), [](const Print& print) {
        return isDefaultMainOutput(print.routeOutput ? print.routeOutput : print.inheritedSource);
    });
}

bool ProToolsExport::anyPrintHasMarkerRange(const std::vector<Print>& prints)
{
    return std::any_of(prints.begin(), prints.end(), [](const Print& print) { return print.markerRange.has_value(); });
}

bool ProToolsExport::anyPrintRangeUsesSessionBounds(const std::vector<Print>& prints)
{
    return std::any_of(prints.begin(), prints.end(), [](const Print& print) {
        return print.markerRange
               && (isSessionBound(print.markerRange->start) || isSessionBound(print.markerRange->end));
    });
}

} // namespace quenda
