/*
 * Builds one table of command rules on first use and answers lookups from it by number. Nothing
 * changes the table once it is built, so several threads can read it without a lock, and the
 * pointers handed out stay valid until the program exits.
 */
#include <ProToolsSimulator/host/Commands.h>

#include <algorithm>

namespace ptsim {

namespace {

// Equal to the default of CommandInfo::since, so these rows carry no release limit of their own.
constexpr HostVersion always{0, 0, 0};
constexpr HostVersion from2025_6{2025, 6, 0};
constexpr HostVersion from2025_10{2025, 10, 0};

std::vector<CommandInfo> makeTable()
{
    using namespace command;
    // Rows are filled by position: number, name, needsConnection, needsSession, since. Swapping
    // the two flags would still compile. CreateSession, for example, is true then false: it needs
    // a registered connection but no open session. RegisterConnection has both false, because it
    // issues the connection id the others must carry. Keep the rows in ascending number order,
    // which the header promises.
    return {
        {createSession, "CreateSession", true, false, always},
        {openSession, "OpenSession", true, false, always},
        {importData, "Import", true, true, always},
        {getTrackList, "GetTrackList", true, true, always},
        {selectAllClipsOnTrack, "SelectAllClipsOnTrack", true, true, always},
        {renameTargetTrack, "RenameTargetTrack", true, true, always},
        {getFileLocation, "GetFileLocation", true, true, always},
        {closeSession, "CloseSession", true, true, always},
        {cut, "Cut", true, true, always},
        {paste, "Paste", true, true, always},
        {exportMix, "ExportMix", true, true, always},
        {exportSessionInfoAsText, "ExportSessionInfoAsText", true, true, always},
        {getSessionAudioFormat, "GetSessionAudioFormat", true, true, always},
        {getSessionSampleRate, "GetSessionSampleRate", true, true, always},
        {getSessionBitDepth, "GetSessionBitDepth", true, true, always},
        {getSessionName, "GetSessionName", true, true, always},
        {getSessionPath, "GetSessionPath", true, true, always},
        {getPTSLVersion, "GetPTSLVersion", false, false, always},
        {getTransportState, "GetTransportState", true, true, always},
        {renameTargetClip, "RenameTargetClip", true, true, always},
        {togglePlayState, "TogglePlayState", true, true, always},
        {getMemoryLocations, "GetMemoryLocations", true, true, always},
        {registerConnection, "RegisterConnection", false, false, always},
        {createNewTracks, "CreateNewTracks", true, true, always},
        {selectTracksByName, "SelectTracksByName", true, true, always},
        {setTimelineSelection, "SetTimelineSelection", true, true, always},
        {getTimelineSelection, "GetTimelineSelection", true, true, always},
        {setTrackMuteState, "SetTrackMuteState", true, true, always},
        {setTrackSoloState, "SetTrackSoloState", true, true, always},
        {setTrackOpenState, "SetTrackOpenState", true, true, always},
        {getClipList, "GetClipList", true, true, from2025_6},
        {subscribeToEvents, "SubscribeToEvents", true, false, from2025_6},
        {pollEvents, "PollEvents", true, false, from2025_6},
        {setTrackColor, "SetTrackColor", true, true, from2025_10},
        {getColorPalette, "GetColorPalette", true, false, from2025_10},
        {deleteTracks, "DeleteTracks", true, true, from2025_10},
    };
}

} // namespace

const std::vector<CommandInfo>& knownCommands()
{
    // Initialised by the first caller; C++ makes concurrent first calls wait for it.
    static const std::vector<CommandInfo> table = makeTable();
    return table;
}

const CommandInfo* findCommand(int id)
{
    // Bind by reference: a copy would die on return and leave the result dangling.
    const auto& table = knownCommands();
    // A linear search, since the numbers have gaps: 4 is found, 5 reaches the end and gives
    // nullptr.
    const auto found = std::find_if(table.begin(), table.end(), [id](const CommandInfo& c) { return c.id == id; });
    return found == table.end() ? nullptr : &*found;
}

} // namespace ptsim
