#pragma once

#include <ProToolsSimulator/ptsl/HostVersion.h>

#include <string>
#include <vector>

namespace ptsim {

// The command numbers of the PTSL schema that the simulated Pro Tools answers. Kept here, in the
// simulator's own words, so that it never reads the client's tables.
namespace command {
inline constexpr int createSession = 0;
inline constexpr int openSession = 1;
inline constexpr int importData = 2;
inline constexpr int getTrackList = 3;
inline constexpr int selectAllClipsOnTrack = 4;
inline constexpr int renameTargetTrack = 8;
inline constexpr int getFileLocation = 16;
inline constexpr int closeSession = 17;
inline constexpr int cut = 20;
inline constexpr int paste = 22;
inline constexpr int exportMix = 28;
inline constexpr int exportSessionInfoAsText = 30;
inline constexpr int getSessionAudioFormat = 34;
inline constexpr int getSessionSampleRate = 35;
inline constexpr int getSessionBitDepth = 36;
inline constexpr int getSessionName = 42;
inline constexpr int getSessionPath = 43;
inline constexpr int getPTSLVersion = 55;
inline constexpr int getTransportState = 59;
inline constexpr int renameTargetClip = 63;
inline constexpr int togglePlayState = 64;
inline constexpr int getMemoryLocations = 69;
inline constexpr int registerConnection = 70;
inline constexpr int createNewTracks = 72;
inline constexpr int selectTracksByName = 73;
inline constexpr int setTimelineSelection = 81;
inline constexpr int getTimelineSelection = 82;
inline constexpr int setTrackMuteState = 85;
inline constexpr int setTrackSoloState = 86;
inline constexpr int setTrackOpenState = 96;
inline constexpr int getClipList = 125;
inline constexpr int subscribeToEvents = 132;
inline constexpr int pollEvents = 135;
inline constexpr int setTrackColor = 153;
inline constexpr int getColorPalette = 156;
inline constexpr int deleteTracks = 157;
} // namespace command

// What Pro Tools asks of a command before it runs it.
struct CommandInfo {
    int id = 0;
    std::string name;
    bool needsConnection = true; // the header must carry a connection id that RegisterConnection issued
    bool needsSession = true;    // an open session is required
    HostVersion since{0, 0, 0};  // the first release that has the command
};

// The commands the simulator knows, in command-number order.
const std::vector<CommandInfo>& knownCommands();
// nullptr for a number the simulator does not know.
const CommandInfo* findCommand(int id);

} // namespace ptsim
