/*
 * Maps the reply's state text to a case, and compares and hashes the result. The text counts in
 * equality and hash only for `other`, so the two agree.
 */
#include <VeltoProToolsKit/model/PTSLTransportState.h>

#include <VeltoProToolsKit/model/internal/Hashing.h>

#include <SystemKit/text/Text.h>

namespace ptk {

PTSLTransportState PTSLTransportState::fromPTSL(std::string_view text)
{
    // The trimmed copy is also what `other` keeps: " TS_New " gives the text "TS_New".
    std::string trimmed = sk::text::trimmingWhitespace(text);
    if (trimmed == "TS_TransportStopped") {
        return stopped();
    }
    if (trimmed == "TS_TransportPlaying") {
        return playing();
    }
    if (trimmed == "TS_TransportRecording") {
        return recording();
    }
    if (trimmed == "TS_TransportPlayingHalfSpeed") {
        return playingHalfSpeed();
    }
    return other(std::move(trimmed));
}

bool PTSLTransportState::operator==(const PTSLTransportState& other) const
{
    return case_ == other.case_ && (case_ != Case::other || sk::text::equalCanonical(text_, other.text_));
}

} // namespace ptk

std::size_t std::hash<ptk::PTSLTransportState>::operator()(const ptk::PTSLTransportState& state) const
{
    const bool isOther = state.kind() == ptk::PTSLTransportState::Case::other;
    // The named cases add a constant 0 here, so the case alone tells them apart.
    return ptk::internal::combinedHash(
        {std::size_t(state.kind()), isOther ? sk::text::hashCanonical(state.otherText()) : std::size_t(0)});
}
