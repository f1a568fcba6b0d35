// The track operations: the three readings of the track list, creating, deleting, renaming
// and selecting tracks, their solo, mute and open states, and track colours.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/client/internal/ReplyReading.h>
#include <VeltoProToolsKit/client/internal/SharedOperations.h>

#include <VeltoProToolsKit/bodies/ClipPaletteEventBodies.h>

#include <SystemKit/text/Text.h>

#include <algorithm>

namespace ptk {
namespace {

using sk::coding::Object;
using sk::coding::Value;
using sk::log::pub;

// The entries of a GetTrackList reply; a reply without a usable "track_list" (absent, null,
// not an array, or holding anything but objects) is logged under `whose` and fails.
std::vector<Object> trackListEntries(const std::string& body, std::string_view whose)
{
    // The body may be taken by reference since this is a plain function that finishes before its
    // caller goes on. The result holds its own entries and doesn't depend on the parsed reply,
    // which ends here.
    std::optional<Value> reply = internal::parseReplyBody(body);
    Object* object = reply ? reply->as<Object>() : nullptr;
    std::optional<std::vector<Object>> entries =
        internal::takeObjectArray(object != nullptr ? object->find("track_list") : nullptr);
    if (!entries) {
        ptslLogger().error(pub(whose),
                           ": no 'track_list' in body: ", pub(internal::quotedBody(body, internal::longQuote)));
        throw internal::responseMissing(PTSLCommand::getTrackList, "track_list");
    }
    // The explicit move is needed: the vector sits inside the optional, so returning it by name
    // would copy every entry.
    return std::move(*entries);
}

using Connection = std::shared_ptr<PTSLConnection>;

using internal::sendBody;

// DeleteTracks, GetColorPalette and SetTrackColor exist from Pro Tools 2025.10 on; older or
// unknown hosts are not sent them at all.
void require2025_10(const std::optional<PTSLVersion>& host, PTSLCommand command)
{
    if (!PTSLVocabulary::supports2025_10(host)) {
        // Uses the same kind of error as a command that Pro Tools refuses, so callers can handle
        // both in one place.
        throw PTSLError::commandFailed(std::string(rawValue(command)) + " requires Pro Tools 2025.10 or later");
    }
}

// A command only a 2025.10 host takes: refused at once (as the call's error) on others.
template <class Body> QCoro::Task<void> sendFrom2025_10(Connection connection, PTSLCommand command, Body body)
{
    // The check sits inside the coroutine, so its exception is held by the task and surfaces when
    // that is awaited, not out of the call that made it. It must come before the send.
    require2025_10(connection->hostVersion(), command);
    co_await connection->send<Body>(command, std::move(body));
}

QCoro::Task<std::vector<Track>> trackListOf(Connection connection)
{
    // The flag is what sets this request apart from the one in selectedTracksOf: false asks for
    // all tracks, true for the selected ones.
    BodyTrackMessage body = BodyTrackMessage::forHost(connection->hostVersion(), false);
    const PTSLResponse response =
        co_await connection->send<BodyTrackMessage>(PTSLCommand::getTrackList, std::move(body));
    const std::vector<Object> entries = trackListEntries(response.bodyJSON, "PTSL GetTrackList");
    std::vector<Track> tracks;
    // No tracks is a valid answer and not an error. The body is logged to show what the host sent
    // in that case.
    if (entries.empty()) {
        ptslLogger().info("PTSL GetTrackList → 0 tracks; body: ",
                          pub(internal::quotedBody(response.bodyJSON, internal::longQuote)));
        co_return tracks;
    }
    tracks.reserve(entries.size());
    for (const Object& entry : entries) {
        tracks.push_back(Track::fromPTSL(entry));
    }
    co_return tracks;
}

QCoro::Task<std::vector<Track>> selectedTracksOf(Connection connection)
{
    BodyTrackMessage body = BodyTrackMessage::forHost(connection->hostVersion(), true);
    const PTSLResponse response =
        co_await connection->send<BodyTrackMessage>(PTSLCommand::getTrackList, std::move(body));
    const std::vector<Object> entries = trackListEntries(response.bodyJSON, "PTSL GetTrackList(selected)");
    std::vector<Track> tracks;
    tracks.reserve(entries.size());
    for (const Object& entry : entries) {
        tracks.push_back(Track::fromPTSL(entry));
    }
    // A selected folder stands for its members: acting on both would act on the members twice.
    sk::text::CanonicalSet selectedNames;
    // All names are gathered before anything is removed, since a member may come ahead of its
    // folder in the list.
    for (const Track& track : tracks) {
        selectedNames.insert(track.name);
    }
    // Taken before the removal so that the log line can show both counts.
    const std::size_t decoded = tracks.size();
    // With the folder Drums, its member Kick and the separate track Bass selected, Drums and Bass
    // remain. The names of removed tracks stay in the set, so with Drums, its subfolder Kit and
    // Kit's member Kick all selected, Kick goes as well and Drums alone is left. A track with no
    // parent is always kept.
    std::erase_if(tracks,
                  [&](const Track& track) { return !track.parent.empty() && selectedNames.contains(track.parent); });
    ptslLogger().info("PTSL selected tracks: ", pub(decoded), " → ", pub(tracks.size()),
                      " after dropping members of selected folders");
    co_return tracks;
}

// Reads the full track list but keeps only the solo, mute and solo-safe side of it. A missing list
// fails, while a single entry that can't be read does not.
QCoro::Task<std::vector<TrackIsolationState>> isolationSnapshotOf(Connection connection)
{
    BodyTrackMessage body = BodyTrackMessage::forHost(connection->hostVersion(), false);
    const PTSLResponse response =
        co_await connection->send<BodyTrackMessage>(PTSLCommand::getTrackList, std::move(body));
    const std::vector<Object> entries = trackListEntries(response.bodyJSON, "PTSL GetTrackList (isolation)");
    std::vector<TrackIsolationState> states;
    std::size_t soloed = 0;
    std::size_t muted = 0;
    std::size_t soloSafe = 0;
    for (const Object& entry : entries) {
        std::optional<TrackIsolationState> state = TrackIsolationState::fromPTSL(entry);
        // Such an entry is left out of both the result and the counts, so the snapshot can hold
        // fewer items than the track list.
        if (!state) {
            continue;
        }
        // The counts serve the log line alone. They are taken before the state is moved into the
        // result, after which it should no longer be read.
        soloed += state->isSoloed ? 1 : 0;
        muted += state->isMuted ? 1 : 0;
        soloSafe += state->isSoloSafe ? 1 : 0;
        states.push_back(std::move(*state));
    }
    ptslLogger().info("PTSL isolation snapshot: ", pub(states.size()), " tracks — soloed ", pub(soloed), ", muted ",
                      pub(muted), ", solo-safe ", pub(soloSafe));
    co_return states;
}

QCoro::Task<std::vector<std::string>> createNewTracksOn(Connection connection, BodyCreateNewTracks body)
{
    // Kept outside the block below, so a refused or failed creation still reaches the caller; only
    // trouble in reading the reply is forgiven.
    const PTSLResponse response =
        co_await connection->send<BodyCreateNewTracks>(PTSLCommand::createNewTracks, std::move(body));
    // The tracks exist whatever the reply says; an unreadable list only means no names to report.
    try {
        const CreateNewTracksReply reply = PTSLConnection::decodeReply<CreateNewTracksReply>(response);
        // A reply without names gives an empty list, just like one that can't be decoded. An empty
        // result therefore doesn't mean that no tracks were made, and a caller should not create
        // them again because of it.
        co_return reply.created_track_names.value_or(std::vector<std::string>{});
    } catch (const PTSLError&) {
        co_return std::vector<std::string>{};
    }
}

QCoro::Task<std::vector<std::string>> colorPaletteOf(Connection connection)
{
    // Checked first, so a host that lacks the command gives an error and not an empty palette.
    require2025_10(connection->hostVersion(), PTSLCommand::getColorPalette);
    BodyGetColorPalette body{PTSLColorPaletteTarget::tracks};
    const PTSLResponse response =
        co_await connection->send<BodyGetColorPalette>(PTSLCommand::getColorPalette, std::move(body));
    // An undecodable reply or one without colours gives an empty palette, so callers must check
    // the size before using an index into it.
    try {
        const ColorPaletteReply reply = PTSLConnection::decodeReply<ColorPaletteReply>(response);
        co_return reply.color_list.value_or(std::vector<std::string>{});
    } catch (const PTSLError&) {
        co_return std::vector<std::string>{};
    }
}

} // namespace

QCoro::Task<std::vector<Track>> GRPCPTSLClient::trackList()
{
    return trackListOf(connection_);
}

QCoro::Task<std::vector<Track>> GRPCPTSLClient::selectedTracks()
{
    return selectedTracksOf(connection_);
}

QCoro::Task<std::vector<TrackIsolationState>> GRPCPTSLClient::isolationSnapshot()
{
    return isolationSnapshotOf(connection_);
}

QCoro::Task<std::vector<std::string>> GRPCPTSLClient::createNewTracks(int numberOfTracks, std::string trackName,
                                                                      PTSLTrackFormat format, PTSLNewTrackType type,
                                                                      PTSLTrackTimebase timebase,
                                                                      PTSLTrackInsertionPoint insertionPoint,
                                                                      std::optional<std::string> insertionTrackName)
{
    // Filled member by member, so a field added to the body must be set here too or it keeps its
    // default.
    BodyCreateNewTracks body;
    body.number_of_tracks = numberOfTracks;
    body.track_name = std::move(trackName);
    body.track_format = format;
    body.track_type = type;
    body.track_timebase = timebase;
    body.pagination_request = Pagination{0, 0};
    body.insertion_point_position = insertionPoint;
    // Passed on as given, even when it is none; no check is made here that it fits the chosen
    // insertion point.
    body.insertion_point_track_name = std::move(insertionTrackName);
    body.hostVersion = connection_->hostVersion();
    return createNewTracksOn(connection_, std::move(body));
}

QCoro::Task<void> GRPCPTSLClient::deleteTracks(std::vector<std::string> trackNames)
{
    // Goes through the version check, so on an older or unknown host the task fails and nothing is
    // sent or deleted.
    return sendFrom2025_10(connection_, PTSLCommand::deleteTracks, BodyDeleteTracks{std::move(trackNames)});
}

QCoro::Task<void> GRPCPTSLClient::setTrackSoloState(std::vector<std::string> trackNames, bool enabled)
{
    // The wanted state is sent outright and not toggled, so repeating the call leaves the tracks
    // as they are. Mute and open below use the same body and differ in the command alone.
    return sendBody(connection_, PTSLCommand::setTrackSoloState, BodyTrackState{std::move(trackNames), enabled});
}

QCoro::Task<void> GRPCPTSLClient::setTrackMuteState(std::vector<std::string> trackNames, bool enabled)
{
    return sendBody(connection_, PTSLCommand::setTrackMuteState, BodyTrackState{std::move(trackNames), enabled});
}

QCoro::Task<void> GRPCPTSLClient::setTrackOpenState(std::vector<std::string> trackNames, bool open)
{
    return sendBody(connection_, PTSLCommand::setTrackOpenState, BodyTrackState{std::move(trackNames), open});
}

QCoro::Task<void> GRPCPTSLClient::renameTargetTrack(std::string currentName, std::string newName)
{
    // The track is found by its current name, so a caller that keeps names must use the new one in
    // later calls.
    return sendBody(connection_, PTSLCommand::renameTargetTrack,
                    BodyRenameTargetTrack{std::move(currentName), std::move(newName)});
}

QCoro::Task<void> GRPCPTSLClient::selectTracksByName(std::vector<std::string> trackNames, PTSLSelectionMode mode)
{
    // The mode decides what becomes of the selection already in place, so the outcome can depend
    // on more than the names given here.
    return sendBody(connection_, PTSLCommand::selectTracksByName,
                    BodySelectTracksByName{std::move(trackNames), mode, Pagination{0, 0}});
}

QCoro::Task<std::vector<std::string>> GRPCPTSLClient::colorPalette()
{
    return colorPaletteOf(connection_);
}

QCoro::Task<void> GRPCPTSLClient::setTrackColor(std::vector<std::string> trackNames, int colorIndex)
{
    // One colour index goes to all the named tracks in a single request. The version check applies
    // as it does for deleteTracks.
    return sendFrom2025_10(connection_, PTSLCommand::setTrackColor,
                           BodySetTrackColor{std::move(trackNames), colorIndex});
}

} // namespace ptk
