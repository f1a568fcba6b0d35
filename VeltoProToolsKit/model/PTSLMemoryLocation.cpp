/*
 * Turns one reply entry into a memory location, and compares two of them with their texts by
 * canonical equivalence.
 */
#include <VeltoProToolsKit/model/PTSLMemoryLocation.h>

#include <VeltoProToolsKit/model/internal/PTSLRecord.h>

#include <SystemKit/text/Text.h>

namespace ptk {
PTSLMemoryLocation PTSLMemoryLocation::fromPTSL(const sk::coding::Object& entry)
{
    // The values fill the struct by position, so their order must follow the member order in the
    // header. An entry without a readable number gets 0, so several such entries would share the
    // id 0. "Marker" may stand anywhere in the time_properties text, so a prefixed spelling counts
    // too.
    return {internal::wholeNumberAt(entry, "number").value_or(0),
            internal::textOrEmptyAt(entry, "name"),
            internal::timeTextAt(entry, "start_time"),
            internal::timeTextAt(entry, "end_time"),
            internal::timeTextAt(entry, "time_properties").find("Marker") != std::string::npos,
            internal::textOrEmptyAt(entry, "track_name"),
            internal::wholeNumberAt(entry, "color_index").value_or(0)};
}

bool PTSLMemoryLocation::operator==(const PTSLMemoryLocation& other) const
{
    using sk::text::equalCanonical;
    return number == other.number && isMarker == other.isMarker && colorIndex == other.colorIndex
           && equalCanonical(name, other.name) && equalCanonical(startTime, other.startTime)
           && equalCanonical(endTime, other.endTime) && equalCanonical(trackName, other.trackName);
}

} // namespace ptk
