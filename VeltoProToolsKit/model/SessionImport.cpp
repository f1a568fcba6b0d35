/*
 * Compares the clips and tracks of a session arrangement member by member, with names by canonical
 * equivalence.
 */
#include <VeltoProToolsKit/model/SessionImport.h>

#include <SystemKit/text/Text.h>

namespace ptk {

bool SessionClipImport::operator==(const SessionClipImport& other) const
{
    // Two absent durations are equal; an absent one never equals a present one, not even 0.
    return startTime == other.startTime && duration == other.duration && sourceStart == other.sourceStart
           && fileURL == other.fileURL && sk::text::equalCanonical(clipName, other.clipName);
}

bool SessionTrackImport::operator==(const SessionTrackImport& other) const
{
    return clips == other.clips && sk::text::equalCanonical(name, other.name);
}

} // namespace ptk
