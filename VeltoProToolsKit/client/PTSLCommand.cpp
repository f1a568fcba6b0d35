/*
 * Ties each PTSLCommand to its PTSL name and wire id through one table whose rows follow the
 * enum's order. A command's numeric value is its row index, so lookups by command are plain
 * indexing, while the lookup by name searches the rows and turns the position found back into a
 * command. A new command therefore needs an enumerator, a row at the same position and a higher
 * count, all together.
 */
#include <VeltoProToolsKit/client/PTSLCommand.h>

#include <algorithm>

namespace ptk {
namespace {

struct CommandEntry {
    std::string_view name;
    int id;
};

// Indexed by the case. The schema has no command 60, so ids from 61 on sit one above their
// position in the schema's list.
constexpr std::array<CommandEntry, ptslCommandCount> commandTable{{
    {"RegisterConnection", 70},
    {"GetPTSLVersion", 55},
    {"OpenSession", 1},
    {"CloseSession", 17},
    {"CreateSession", 0},
    {"GetSessionName", 42},
    {"GetSessionPath", 43},
    {"GetSessionSampleRate", 35},
    {"GetSessionAudioFormat", 34},
    {"GetSessionBitDepth", 36},
    {"GetFileLocation", 16},
    {"ExportSessionInfoAsText", 30},
    {"GetClipList", 125},
    {"GetMemoryLocations", 69},
    {"SetTimelineSelection", 81},
    {"GetTimelineSelection", 82},
    {"GetTrackList", 3},
    {"SelectAllClipsOnTrack", 4},
    {"Import", 2},
    {"ExportMix", 28},
    {"CreateNewTracks", 72},
    {"DeleteTracks", 157},
    {"SetTrackSoloState", 86},
    {"SetTrackMuteState", 85},
    {"RenameTargetTrack", 8},
    {"RenameTargetClip", 63},
    {"GetColorPalette", 156},
    {"SetTrackColor", 153},
    {"SelectTracksByName", 73},
    {"SetTrackOpenState", 96},
    {"TogglePlayState", 64},
    {"GetTransportState", 59},
    {"Cut", 20},
    {"Paste", 22},
    {"SubscribeToEvents", 132},
    {"PollEvents", 135},
}};

constexpr std::array<PTSLCommand, ptslCommandCount> makeAllCommands()
{
    // Counts up from 0, which relies on the enumerators having no explicit values or gaps.
    std::array<PTSLCommand, ptslCommandCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<PTSLCommand>(i);
    }
    return all;
}

constexpr std::array<PTSLCommand, ptslCommandCount> allCommands = makeAllCommands();

// pollEvents must stay last: its value 35 plus 1 gives the count of 36. This does not check the
// rows; a missing one would leave an empty name and id 0 at the end of the table.
static_assert(static_cast<std::size_t>(PTSLCommand::pollEvents) + 1 == ptslCommandCount);

} // namespace

const std::array<PTSLCommand, ptslCommandCount>& allPTSLCommands()
{
    return allCommands;
}

std::string_view rawValue(PTSLCommand command)
{
    return commandTable[static_cast<std::size_t>(command)].name;
}

std::optional<PTSLCommand> ptslCommandNamed(std::string_view name)
{
    const auto found = std::find_if(commandTable.begin(), commandTable.end(),
                                    [name](const CommandEntry& entry) { return entry.name == name; });
    if (found == commandTable.end()) {
        return std::nullopt;
    }
    // The row offset is the enum value: "GetTrackList" is found at offset 16, which is
    // getTrackList, while its wire id is 3.
    return static_cast<PTSLCommand>(found - commandTable.begin());
}

int commandID(PTSLCommand command)
{
    return commandTable[static_cast<std::size_t>(command)].id;
}

} // namespace ptk
