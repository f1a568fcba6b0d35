/*
 * Turns the import choices into the words the screen shows, and a destination's words back into
 * its value. Each switch has no default case, and the empty view after it is reached only by a
 * value outside the enumeration.
 */
#include <Quenda2/importmodel/ImportChoices.h>

namespace quenda {

std::string_view rawValue(DestinationType type)
{
    switch (type) {
    case DestinationType::currentSession:
        return "Current Session";
    case DestinationType::newSession:
        return "New Session";
    case DestinationType::existingSession:
        return "Existing Session";
    case DestinationType::template_:
        return "Template";
    }
    return {};
}

std::optional<DestinationType> destinationTypeFromRaw(std::string_view raw)
{
    // Searches through rawValue itself, so the two directions cannot drift apart: "Template"
    // matches on the fourth comparison, while "template" matches none.
    for (const DestinationType type : allDestinationTypes) {
        if (rawValue(type) == raw) {
            return type;
        }
    }
    return std::nullopt;
}

std::string_view title(ImportationType type)
{
    switch (type) {
    case ImportationType::sessionStart:
        return "Session Start";
    case ImportationType::selection:
        return "Selection";
    case ImportationType::marker:
        return "Marker";
    case ImportationType::spot:
        return "Spot";
    }
    return {};
}

std::string_view title(PlaceTracksType type)
{
    switch (type) {
    case PlaceTracksType::topOfSession:
        return "Top of Session";
    case PlaceTracksType::bottomOfSession:
        return "Bottom of Session";
    case PlaceTracksType::inRoutingFolder:
        return "In Routing Folder";
    case PlaceTracksType::belowATrack:
        return "Below a Track";
    }
    return {};
}

} // namespace quenda
