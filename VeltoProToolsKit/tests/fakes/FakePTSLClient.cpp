/*
 * Implements a scripted client whose operations note the call, then answer from values and hooks
 * that the test sets. Apart from disconnect and sessionEvents, the operations here pass through
 * enter, which records the call, runs onCall, waits for a hold and throws a scripted failure. What
 * stands before enter in a method therefore happens even for a failing call, and what stands after
 * it only on success. Scripted results are read after enter, so a test may change them while a
 * call is held. The script and the records are plain members without locks, so they belong to one
 * thread.
 */
#include "FakePTSLClient.h"

namespace ptk {

namespace {
// Gives the enumerator's own name for use in the call record. The switch has no default, so a
// compiler that warns about unhandled enumerators can point out a new rate.
const char* rateName(PTSLSampleRate r)
{
    switch (r) {
    case PTSLSampleRate::sr44100:
        return "sr44100";
    case PTSLSampleRate::sr48000:
        return "sr48000";
    case PTSLSampleRate::sr88200:
        return "sr88200";
    case PTSLSampleRate::sr96000:
        return "sr96000";
    case PTSLSampleRate::sr176400:
        return "sr176400";
    case PTSLSampleRate::sr192000:
        return "sr192000";
    case PTSLSampleRate::none:
        return "none";
    }
    // Reached only by a value that matches none of the enumerators, for instance one made by a
    // cast.
    return "?";
}
const char* depthName(PTSLBitDepth d)
{
    switch (d) {
    case PTSLBitDepth::bit16:
        return "bit16";
    case PTSLBitDepth::bit24:
        return "bit24";
    case PTSLBitDepth::bit32Float:
        return "bit32Float";
    case PTSLBitDepth::none:
        return "none";
    }
    return "?";
}
// "on A | B", "off A".
std::string stateRecord(const std::vector<std::string>& trackNames, bool enabled)
{
    // The space is part of the first word, so an empty list of names gives "on " or "off " with
    // the space at the end. A test that expects such a record has to include it.
    std::string record = enabled ? "on " : "off ";
    for (std::size_t i = 0; i < trackNames.size(); ++i) {
        record += (i == 0 ? "" : " | ") + trackNames[i];
    }
    return record;
}
} // namespace

// A second hold for the same operation replaces the latch in the map. Calls already waiting keep
// the earlier latch, so a test that holds twice must open both. Nothing here removes an entry:
// succeed clears a failure but not a hold.
FakePTSLClient::Hold FakePTSLClient::hold(const std::string& operation)
{
    auto latch = std::make_shared<sk::AsyncLatch>();
    holds_[operation] = latch;
    return latch;
}

// The strings are taken by value because a held call goes on after the caller's full expression
// may have ended, when references to temporaries would dangle.
QCoro::Task<void> FakePTSLClient::enter(std::string operation, std::string record)
{
    // The record is only for reading in calls. Holds and failures are found by the bare operation
    // name, so fail("openSession", ...) applies whatever the path is.
    calls.push_back(record.empty() ? operation : record);
    // Runs before the two lookups below, so onCall can still place a hold or a failure that
    // affects this very call.
    if (onCall) {
        onCall(operation);
    }
    if (const auto it = holds_.find(operation); it != holds_.end()) {
        const Hold latch = it->second; // kept alive across the wait
        co_await latch->wait();
    }
    // Looked up after the wait, so a fail or succeed made while the call is held decides how it
    // ends. The entry stays in the map, and later calls fail too until succeed removes it.
    if (const auto it = failures_.find(operation); it != failures_.end()) {
        std::rethrow_exception(it->second);
    }
}

QCoro::Task<void> FakePTSLClient::connect(std::string companyName, std::string applicationName)
{
    // Noted before enter, so refused attempts are listed too. The names do not appear in calls,
    // where this operation is a plain "connect".
    registrations.push_back(companyName + " / " + applicationName);
    co_await enter("connect");
}
// Bypasses enter, so a hold or failure scripted for it has no effect and onCall does not run.
QCoro::Task<void> FakePTSLClient::disconnect()
{
    calls.push_back("disconnect"); // never fails, so neither held nor failed
    co_return;
}
// Leaves host2025_06 as it is. A test that wants detection to change the host can set that flag
// from onCall.
QCoro::Task<void> FakePTSLClient::detectHostVersion()
{
    co_await enter("detectHostVersion");
}
QCoro::Task<void> FakePTSLClient::openSession(std::string path)
{
    co_await enter("openSession", "openSession " + path);
}
// The flag for saving is dropped, so calls does not show whether the session was to be saved.
QCoro::Task<void> FakePTSLClient::closeSession(bool)
{
    co_await enter("closeSession");
}
QCoro::Task<void> FakePTSLClient::createSession(std::string name, std::string location, PTSLSampleRate sampleRate,
                                                PTSLBitDepth bitDepth, std::optional<PTSLSessionTemplate> templ)
{
    // With a template the last part is its group and name: group "Music" and name "Band" end the
    // record in "Music/Band". Without one it is "-", so the record has a last part either way.
    const std::string record = "createSession " + name + " " + location + " " + rateName(sampleRate) + " "
                               + depthName(bitDepth) + " "
                               + (templ ? templ->group + "/" + templ->name : std::string("-"));
    co_await enter("createSession", record);
}
QCoro::Task<std::string> FakePTSLClient::sessionName()
{
    co_await enter("sessionName");
    std::string result = sessionNameResult; // a copy: GCC moves from a member named in co_return
    co_return result;
}
QCoro::Task<SessionInfo> FakePTSLClient::sessionInfo()
{
    co_await enter("sessionInfo");
    SessionInfo result = sessionInfoResult; // a copy: GCC moves from a member named in co_return
    co_return result;
}
QCoro::Task<std::vector<std::filesystem::path>> FakePTSLClient::fileLocations()
{
    co_await enter("fileLocations");
    std::vector<std::filesystem::path> result =
        fileLocationsResult; // a copy: GCC moves from a member named in co_return
    co_return result;
}
QCoro::Task<std::string> FakePTSLClient::exportSessionInfoAsText()
{
    co_await enter("exportSessionInfoAsText");
    std::string result = reportResult; // a copy: GCC moves from a member named in co_return
    co_return result;
}
// The sample rate is ignored: the scripted clips come back as they are, and nothing is converted
// to the rate asked for.
QCoro::Task<std::vector<PTSLClip>> FakePTSLClient::clipList(double)
{
    co_await enter("clipList");
    std::vector<PTSLClip> result = clipListResult; // a copy: GCC moves from a member named in co_return
    co_return result;
}

// An ordinary function, not a coroutine, so neither holds nor failures nor onCall apply. Each call
// makes a channel of its own: after two calls, eventFeeds[0] feeds the first stream and
// eventFeeds[1] the second.
ProToolsSessionEventStream FakePTSLClient::sessionEvents()
{
    calls.push_back("sessionEvents");
    auto [producer, consumer] = sk::AsyncChannel<ProToolsSessionEvent>::make();
    eventFeeds.push_back(producer);
    // The move is needed because consumer is a structured binding, and returning one by name does
    // not move it implicitly.
    return std::move(consumer);
}

QCoro::Task<std::vector<Track>> FakePTSLClient::trackList()
{
    co_await enter("trackList");
    // A hook, when set, takes the place of trackListResult altogether. It runs after the hold and
    // the failure check, so a failed call does not use up one of its scripted readings.
    if (onTrackList) {
        co_return onTrackList();
    }
    std::vector<Track> result = trackListResult; // a copy: co_return moves from a member it names
    co_return result;
}

// Operations the session services never use: they answer with nothing.
QCoro::Task<std::vector<Track>> FakePTSLClient::selectedTracks()
{
    co_await enter("selectedTracks");
    co_return std::vector<Track>{};
}
QCoro::Task<std::optional<SelectionRange>> FakePTSLClient::timelineSelection()
{
    co_await enter("timelineSelection");
    std::optional<SelectionRange> result = timelineSelectionResult; // a copy: co_return moves from a member
    co_return result;
}
QCoro::Task<std::vector<std::string>> FakePTSLClient::createNewTracks(int, std::string, PTSLTrackFormat,
                                                                      PTSLNewTrackType, PTSLTrackTimebase,
                                                                      PTSLTrackInsertionPoint,
                                                                      std::optional<std::string>)
{
    co_await enter("createNewTracks");
    co_return std::vector<std::string>{};
}
// The names are dropped and trackListResult is left alone, so a later trackList still gives the
// deleted tracks unless the test changes its script.
QCoro::Task<void> FakePTSLClient::deleteTracks(std::vector<std::string>)
{
    co_await enter("deleteTracks");
}
QCoro::Task<void> FakePTSLClient::importSessionData(std::string, PTSLMatchTrackOptions, PTSLMainPlaylistOptions,
                                                    PTSLAudioMediaOptions, std::optional<std::string>, bool, bool, bool)
{
    co_await enter("importSessionData");
}
QCoro::Task<std::vector<PTSLMemoryLocation>> FakePTSLClient::memoryLocations()
{
    co_await enter("memoryLocations");
    std::vector<PTSLMemoryLocation> result = memoryLocationsResult; // a copy: co_return moves from a member
    co_return result;
}
QCoro::Task<void> FakePTSLClient::selectAllClipsOnTrack(std::string)
{
    co_await enter("selectAllClipsOnTrack");
}
QCoro::Task<void> FakePTSLClient::cut()
{
    co_await enter("cut");
}
QCoro::Task<void> FakePTSLClient::paste()
{
    co_await enter("paste");
}
QCoro::Task<std::vector<std::string>>
FakePTSLClient::importAudioFile(std::vector<std::filesystem::path> files, PTSLAudioOperation audioOperation,
                                PTSLMediaDestination destination, PTSLMediaLocation location,
                                std::optional<std::filesystem::path> destinationFolder,
                                std::optional<TimelineLocation> spotTime)
{
    importCalls.push_back(ImportCall{std::move(files), audioOperation, destination, location,
                                     std::move(destinationFolder), std::move(spotTime)});
    // A copy, not a reference: while this call is held another import may be added to importCalls,
    // and the vector may then move its elements. The hook would be left with a dangling reference.
    const ImportCall call = importCalls.back();
    co_await enter("importAudioFile");
    if (onImportAudioFile) {
        co_return onImportAudioFile(call);
    }
    co_return std::vector<std::string>{};
}
QCoro::Task<void> FakePTSLClient::exportMix(BodyExportMix body)
{
    exportMixBodies.push_back(std::move(body));
    co_await enter("exportMix");
}
QCoro::Task<void> FakePTSLClient::setTimelineSelection(std::string inPoint, std::string outPoint)
{
    co_await enter("setTimelineSelection", "setTimelineSelection " + inPoint + " " + outPoint);
    if (onSetTimelineSelection) {
        onSetTimelineSelection(inPoint, outPoint);
    }
}
// Does not look at timelineSelectionResult, which serves only timelineSelection. A test that uses
// both operations has to script both.
QCoro::Task<std::optional<SelectionRange>> FakePTSLClient::timelineSelectionIn(PTSLTimelineLocationType locationType)
{
    co_await enter("timelineSelectionIn");
    if (onTimelineSelectionIn) {
        co_return onTimelineSelectionIn(locationType);
    }
    co_return std::nullopt;
}
QCoro::Task<void> FakePTSLClient::setTimelineSelectionWithRolls(std::string inPoint, std::string outPoint,
                                                                std::string playStart,
                                                                std::optional<PTSLTimelineLocationType> locationType)
{
    // Copied, not moved, since the points are needed again for the hook after the wait. The entry
    // in calls is the bare name, so the arguments are found only here.
    selectionWrites.push_back({inPoint, outPoint, playStart, locationType});
    co_await enter("setTimelineSelectionWithRolls");
    // Shares its hook with setTimelineSelection. The hook gets the in and out points but neither
    // playStart nor the location type.
    if (onSetTimelineSelection) {
        onSetTimelineSelection(inPoint, outPoint);
    }
}
// Soloing Kick and Snare is recorded as "setTrackSoloState on Kick | Snare". The call does not
// touch isolationSnapshotResult; a test that wants the next snapshot to show the change updates it
// in the hook.
QCoro::Task<void> FakePTSLClient::setTrackSoloState(std::vector<std::string> trackNames, bool enabled)
{
    co_await enter("setTrackSoloState", "setTrackSoloState " + stateRecord(trackNames, enabled));
    if (onSetTrackSoloState) {
        onSetTrackSoloState(trackNames, enabled);
    }
}
QCoro::Task<void> FakePTSLClient::setTrackMuteState(std::vector<std::string> trackNames, bool enabled)
{
    co_await enter("setTrackMuteState", "setTrackMuteState " + stateRecord(trackNames, enabled));
    if (onSetTrackMuteState) {
        onSetTrackMuteState(trackNames, enabled);
    }
}
QCoro::Task<std::vector<TrackIsolationState>> FakePTSLClient::isolationSnapshot()
{
    co_await enter("isolationSnapshot");
    std::vector<TrackIsolationState> result = isolationSnapshotResult; // a copy: co_return moves from a member
    co_return result;
}
// Keeps no transport state of its own. For transportState to follow, the test has to tie
// onTogglePlayState and onTransportState to one variable, as the default answer stays stopped.
QCoro::Task<void> FakePTSLClient::togglePlayState()
{
    co_await enter("togglePlayState");
    if (onTogglePlayState) {
        onTogglePlayState();
    }
}
QCoro::Task<PTSLTransportState> FakePTSLClient::transportState()
{
    co_await enter("transportState");
    if (onTransportState) {
        co_return onTransportState();
    }
    co_return PTSLTransportState::stopped();
}
QCoro::Task<void> FakePTSLClient::renameTargetTrack(std::string currentName, std::string newName)
{
    // Copies go into the list before enter, so a refused rename is listed although its hook does
    // not run.
    renamedTracks.emplace_back(currentName, newName);
    co_await enter("renameTargetTrack");
    if (onRenameTargetTrack) {
        onRenameTargetTrack(currentName, newName);
    }
}
QCoro::Task<void> FakePTSLClient::renameTargetClip(std::string clipName, std::string newName, bool)
{
    renamedClips.emplace_back(clipName, newName);
    co_await enter("renameTargetClip");
}
QCoro::Task<std::vector<std::string>> FakePTSLClient::colorPalette()
{
    co_await enter("colorPalette");
    // A copy: every read gives the scripted palette, not only the first.
    std::vector<std::string> palette = colorPaletteResult;
    co_return palette;
}
QCoro::Task<void> FakePTSLClient::setTrackColor(std::vector<std::string> trackNames, int colorIndex)
{
    // Writes the index where stateRecord has on or off. With no names the record ends in a space,
    // as in "setTrackColor 3 ".
    std::string record = "setTrackColor " + std::to_string(colorIndex) + " ";
    for (std::size_t i = 0; i < trackNames.size(); ++i) {
        record += (i == 0 ? "" : " | ") + trackNames[i];
    }
    co_await enter("setTrackColor", record);
}
QCoro::Task<void> FakePTSLClient::selectTracksByName(std::vector<std::string> names, PTSLSelectionMode mode)
{
    // The mode is not recorded: a test that needs to tell a replacing selection from an adding one
    // has to look at it in the hook.
    selectedNames.push_back(names);
    co_await enter("selectTracksByName");
    if (onSelectTracksByName) {
        onSelectTracksByName(names, mode);
    }
}
QCoro::Task<void> FakePTSLClient::setTrackOpenState(std::vector<std::string> trackNames, bool open)
{
    // The state is written as open or closed, not on or off as for solo and mute, so closing track
    // A gives "setTrackOpenState closed A".
    std::string record = open ? "setTrackOpenState open " : "setTrackOpenState closed ";
    for (std::size_t i = 0; i < trackNames.size(); ++i) {
        record += (i == 0 ? "" : " | ") + trackNames[i];
    }
    co_await enter("setTrackOpenState", record);
}

} // namespace ptk
