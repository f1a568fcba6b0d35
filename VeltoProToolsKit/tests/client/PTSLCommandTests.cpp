/*
 * Compares the PTSL command set with a table written out by hand, in both directions: from command
 * to name and id, and from name back to command. The table is walked in step with
 * allPTSLCommands(), so the order of its rows matters as much as their content, and a new command
 * needs its row at the same position. Two further tests look for repeated names or ids and try the
 * name lookup with near misses. No client or transport is involved.
 */
#include <VeltoProToolsKit/client/PTSLCommand.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using ptk::PTSLCommand;

// The name is kept apart from the enumerator because the two can differ: importAudio is called
// "Import" in the protocol.
struct CommandRow {
    PTSLCommand command;
    std::string_view name;
    int id;
};

// The whole command set in declaration order, as Pro Tools' schema numbers it.
const CommandRow commandTable[] = {
    {PTSLCommand::registerConnection, "RegisterConnection", 70},
    {PTSLCommand::getPTSLVersion, "GetPTSLVersion", 55},
    {PTSLCommand::openSession, "OpenSession", 1},
    {PTSLCommand::closeSession, "CloseSession", 17},
    {PTSLCommand::createSession, "CreateSession", 0},
    {PTSLCommand::getSessionName, "GetSessionName", 42},
    {PTSLCommand::getSessionPath, "GetSessionPath", 43},
    {PTSLCommand::getSessionSampleRate, "GetSessionSampleRate", 35},
    {PTSLCommand::getSessionAudioFormat, "GetSessionAudioFormat", 34},
    {PTSLCommand::getSessionBitDepth, "GetSessionBitDepth", 36},
    {PTSLCommand::getFileLocation, "GetFileLocation", 16},
    {PTSLCommand::exportSessionInfoAsText, "ExportSessionInfoAsText", 30},
    {PTSLCommand::getClipList, "GetClipList", 125},
    {PTSLCommand::getMemoryLocations, "GetMemoryLocations", 69},
    {PTSLCommand::setTimelineSelection, "SetTimelineSelection", 81},
    {PTSLCommand::getTimelineSelection, "GetTimelineSelection", 82},
    {PTSLCommand::getTrackList, "GetTrackList", 3},
    {PTSLCommand::selectAllClipsOnTrack, "SelectAllClipsOnTrack", 4},
    {PTSLCommand::importAudio, "Import", 2},
    {PTSLCommand::exportMix, "ExportMix", 28},
    {PTSLCommand::createNewTracks, "CreateNewTracks", 72},
    {PTSLCommand::deleteTracks, "DeleteTracks", 157},
    {PTSLCommand::setTrackSoloState, "SetTrackSoloState", 86},
    {PTSLCommand::setTrackMuteState, "SetTrackMuteState", 85},
    {PTSLCommand::renameTargetTrack, "RenameTargetTrack", 8},
    {PTSLCommand::renameTargetClip, "RenameTargetClip", 63},
    {PTSLCommand::getColorPalette, "GetColorPalette", 156},
    {PTSLCommand::setTrackColor, "SetTrackColor", 153},
    {PTSLCommand::selectTracksByName, "SelectTracksByName", 73},
    {PTSLCommand::setTrackOpenState, "SetTrackOpenState", 96},
    {PTSLCommand::togglePlayState, "TogglePlayState", 64},
    {PTSLCommand::getTransportState, "GetTransportState", 59},
    {PTSLCommand::cut, "Cut", 20},
    {PTSLCommand::paste, "Paste", 22},
    {PTSLCommand::subscribeToEvents, "SubscribeToEvents", 132},
    {PTSLCommand::pollEvents, "PollEvents", 135},
};

TEST(PTSLCommand, EveryCommandHasItsNameAndSchemaIdInDeclarationOrder)
{
    // GIVEN the command set
    const auto& all = ptk::allPTSLCommands();
    // This has to stop the test, because the loop indexes the table by the size of the command set
    // and would read past the end of a shorter table.
    ASSERT_EQ(std::size(commandTable), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const CommandRow& row = commandTable[i];
        SCOPED_TRACE(row.name);
        // THEN each case sits at its place and carries its name and id
        EXPECT_EQ(all[i], row.command);
        EXPECT_EQ(ptk::rawValue(row.command), row.name);
        EXPECT_EQ(ptk::commandID(row.command), row.id);
        // AND its name leads back to it
        EXPECT_EQ(ptk::ptslCommandNamed(row.name), row.command);
    }
}

TEST(PTSLCommand, NamesAndIdsAreDistinct)
{
    // A set keeps equal values once, so a name or id used twice leaves its set smaller than the
    // command count.
    std::set<std::string_view> names;
    std::set<int> ids;
    for (PTSLCommand command : ptk::allPTSLCommands()) {
        names.insert(ptk::rawValue(command));
        ids.insert(ptk::commandID(command));
    }
    EXPECT_EQ(names.size(), ptk::ptslCommandCount);
    EXPECT_EQ(ids.size(), ptk::ptslCommandCount);
}

TEST(PTSLCommand, LookupByNameIsExactAndCaseSensitive)
{
    EXPECT_EQ(ptk::ptslCommandNamed("GetTrackList"), PTSLCommand::getTrackList);
    EXPECT_EQ(ptk::ptslCommandNamed("Import"), PTSLCommand::importAudio);
    // Each text misses by one thing: letter case, a space before or after, or the enumerator's
    // spelling in place of the protocol name. The empty text finds nothing either.
    for (std::string_view other :
         {"getTrackList", "GetTrackList ", " GetTrackList", "importAudio", "", "GETTRACKLIST"}) {
        // The quotes in the message make a stray space visible when a row fails.
        EXPECT_EQ(ptk::ptslCommandNamed(other), std::nullopt) << "'" << other << "'";
    }
}

} // namespace
