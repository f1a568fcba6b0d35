/*
 * Reads a track's solo, mute and solo-safe flags from one track list entry, and compares and
 * hashes the result. Equality and hash both take names by canonical equivalence, so equal states
 * hash alike.
 */
#include <VeltoProToolsKit/model/TrackIsolationState.h>

#include <VeltoProToolsKit/model/internal/Hashing.h>
#include <VeltoProToolsKit/model/internal/PTSLRecord.h>

#include <SystemKit/text/Text.h>

namespace ptk {

std::optional<TrackIsolationState> TrackIsolationState::fromPTSL(const sk::coding::Object& record)
{
    const std::string* name = internal::textAt(record, "name");
    // The struct holds no id, so the name is all that ties a state to its track.
    if (!name || name->empty()) {
        return std::nullopt;
    }
    // Sets only the name. The flags start as false, so an entry without attributes still yields a
    // state, with everything off.
    TrackIsolationState state{*name};
    if (const sk::coding::Object* attributes = internal::recordAt(record, "track_attributes")) {
        state.isSoloed = internal::flagAt(*attributes, "is_soloed").value_or(false);
        state.isMuted = internal::flagAt(*attributes, "is_muted").value_or(false);
        // The key is "is_soloed_safe", which differs from the member's name.
        state.isSoloSafe = internal::flagAt(*attributes, "is_soloed_safe").value_or(false);
    }
    return state;
}

bool TrackIsolationState::operator==(const TrackIsolationState& other) const
{
    return isSoloed == other.isSoloed && isMuted == other.isMuted && isSoloSafe == other.isSoloSafe
           && sk::text::equalCanonical(name, other.name);
}

} // namespace ptk

std::size_t std::hash<ptk::TrackIsolationState>::operator()(const ptk::TrackIsolationState& state) const
{
    return ptk::internal::combinedHash({sk::text::hashCanonical(state.name), std::size_t(state.isSoloed),
                                        std::size_t(state.isMuted), std::size_t(state.isSoloSafe)});
}
