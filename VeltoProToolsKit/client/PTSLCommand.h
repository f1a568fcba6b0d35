#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ptk {

// The PTSL commands this program sends, in their fixed order. The name identifies a command
// in log lines and messages; the command id is what travels on the wire.
enum class PTSLCommand {
    registerConnection,
    getPTSLVersion,
    openSession,
    closeSession,
    createSession,
    getSessionName,
    getSessionPath,
    getSessionSampleRate,
    getSessionAudioFormat,
    getSessionBitDepth,
    getFileLocation,
    exportSessionInfoAsText,
    getClipList,
    getMemoryLocations,
    setTimelineSelection,
    getTimelineSelection,
    getTrackList,
    selectAllClipsOnTrack,
    importAudio,
    exportMix,
    createNewTracks,
    deleteTracks,
    setTrackSoloState,
    setTrackMuteState,
    renameTargetTrack,
    renameTargetClip,
    getColorPalette,
    setTrackColor,
    selectTracksByName,
    setTrackOpenState,
    togglePlayState,
    getTransportState,
    cut,
    paste,
    subscribeToEvents,
    pollEvents,
};

inline constexpr std::size_t ptslCommandCount = 36;

// Every command, in declaration order.
const std::array<PTSLCommand, ptslCommandCount>& allPTSLCommands();

// The PTSL name, e.g. "GetTrackList"; `importAudio` is "Import".
std::string_view rawValue(PTSLCommand command);
// The command whose PTSL name equals `name` exactly (case-sensitive).
std::optional<PTSLCommand> ptslCommandNamed(std::string_view name);
// The schema's CommandId number.
int commandID(PTSLCommand command);

} // namespace ptk
