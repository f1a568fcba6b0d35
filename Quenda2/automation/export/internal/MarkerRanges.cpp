/*
 * Turns a print's marker range into a start and a stop time, or into a text saying why it can't.
 * resolvePrintRange settles the start and then the end through resolveEndpoint, which takes a
 * session edge from the bounds or asks lookUpMarker for a marker. Failures travel back as values
 * rather than exceptions, and the range level puts the failing end in front of the text. The
 * locations and bounds are handed in already read, and nothing is kept between calls.
 */
#include <Quenda2/automation/export/ProToolsExport.h>

#include <Quenda2/automation/routing/ProToolsNameMatching.h>
#include <Quenda2/model/SessionTimelineBounds.h>

namespace quenda {
namespace {

// Whitespace and a channel-format group such as " (Stereo)" do not make a marker another one.
std::string markerNameKey(std::string_view name)
{
    // Lowercasing comes on top of the canonical name, so case doesn't separate two markers either.
    return sk::text::lowercased(ProToolsNameMatching::canonicalName(name));
}

std::string quoted(const std::string& name)
{
    return "\u201C" + name + "\u201D";
}

} // namespace

ProToolsExport::MarkerLookup ProToolsExport::lookUpMarker(std::int64_t number, const std::string& name,
                                                          const std::vector<ptk::PTSLMemoryLocation>& locations)
{
    // The number first: a marker renamed in Pro Tools since the print was defined is still it.
    for (const ptk::PTSLMemoryLocation& location : locations) {
        if (location.number == number) {
            return MarkerLookup::found(location);
        }
    }
    // Without a name there is nothing left to match by, and an empty key could pick up an unnamed
    // location.
    if (name.empty()) {
        return MarkerLookup::failed("marker " + sk::text::formatInteger(number) + " is no longer in this session");
    }
    const std::string key = markerNameKey(name);
    // Every match is gathered rather than the first, so that a duplicate name can be told from a
    // single one. The pointers stay valid because the locations aren't changed here.
    std::vector<const ptk::PTSLMemoryLocation*> named;
    for (const ptk::PTSLMemoryLocation& location : locations) {
        if (sk::text::equalCanonical(markerNameKey(location.name), key)) {
            named.push_back(&location);
        }
    }
    // Only a single match is accepted: with two markers called "Verse", taking either could render
    // the wrong range, so the user is asked to choose.
    if (named.size() == 1) {
        return MarkerLookup::found(*named.front());
    }
    if (named.empty()) {
        return MarkerLookup::failed(quoted(name) + " is no longer in this session");
    }
    return MarkerLookup::failed(quoted(name) + " matches " + sk::text::formatInteger(std::int64_t(named.size()))
                                + " markers in this session \u2014 rename them or pick one in the print");
}

ProToolsExport::EndpointTime
ProToolsExport::resolveEndpoint(const MarkerEndpoint& endpoint,
                                const std::vector<ptk::PTSLMemoryLocation>& locations, const SessionBounds& bounds)
{
    switch (endpoint.kind()) {
    case MarkerEndpoint::Kind::sessionStart:
        // Bounds are empty when they couldn't be read, or weren't; the endpoint then fails with a
        // message instead of falling back to a made-up time.
        if (bounds) {
            return EndpointTime::time(bounds->first);
        }
        return EndpointTime::failure(
            SessionTimelineBoundsError(SessionTimelineBoundsError::Case::noSessionStart).message());
    case MarkerEndpoint::Kind::sessionEnd:
        if (bounds) {
            return EndpointTime::time(bounds->second);
        }
        return EndpointTime::failure(
            SessionTimelineBoundsError(SessionTimelineBoundsError::Case::noSessionEnd).message());
    // Only a marker goes on past the switch; both session edges have returned by now.
    case MarkerEndpoint::Kind::marker:
        break;
    }
    const MarkerLookup lookup = lookUpMarker(endpoint.number(), endpoint.name(), locations);
    if (lookup.kind == MarkerLookup::Kind::failed) {
        return EndpointTime::failure(lookup.failure);
    }
    // Both ends of a range sit at their locations' starts: a stored selection's end is not used.
    if (lookup.location.startTime.empty()) {
        return EndpointTime::failure(quoted(lookup.location.name) + " has no start time in this session");
    }
    return EndpointTime::time(lookup.location.startTime);
}

ProToolsExport::MarkerRangeResolution
ProToolsExport::resolvePrintRange(const MarkerRange& range, const std::vector<ptk::PTSLMemoryLocation>& locations,
                                  const SessionBounds& bounds)
{
    // The start is settled first, so when both ends fail only the start's reason is reported.
    const EndpointTime start = resolveEndpoint(range.start, locations, bounds);
    if (!start.resolved) {
        return MarkerRangeResolution::failed("range start \u2014 " + start.text);
    }
    const EndpointTime stop = resolveEndpoint(range.end, locations, bounds);
    if (!stop.resolved) {
        return MarkerRangeResolution::failed("range end \u2014 " + stop.text);
    }
    // Times are only compared when both are written in one notation that orders them.
    const auto startOrder = TimeStringOrder::parse(start.text);
    const auto stopOrder = TimeStringOrder::parse(stop.text);
    // First is the notation and second the position within it. In one notation, a start at 200
    // with a stop at 100 is refused, while 200 and 200 passes because only a later start counts.
    // If either time doesn't parse or the notations differ, the range goes through unordered.
    if (startOrder && stopOrder && startOrder->first == stopOrder->first && startOrder->second > stopOrder->second) {
        return MarkerRangeResolution::failed("the range ends before it starts (" + start.text + " \u2192 " + stop.text
                                             + ")");
    }
    // The times are handed on as the text they were read as; the parsed values serve only the
    // comparison.
    return MarkerRangeResolution::resolved(start.text, stop.text);
}

} // namespace quenda
