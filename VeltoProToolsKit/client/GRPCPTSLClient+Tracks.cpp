// The track operations: the three readings of the track list, creating, deleting, renaming
// and selecting tracks, their solo, mute and open states, and track colours.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/client/PTSLLogger.h>
#include <VeltoProToolsKit/client/internal/ReplyReading.h>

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
    std::optional<Value> reply = internal::parseReplyBody(body);
    Object* object = reply ? reply->as<Object>() : nullptr;
    std::optional<std::vector<Object>> entries =
        internal::takeObjectArray(object != nullptr ? object->find("track_list") : nullptr);
    if (!entries) {
        ptslLogger().error(pub(whose), ": no 'track_list' in body: ",
                           pub(internal::quotedBody(body, internal::longQuote)));
        throw internal::responseMissing(PTSLCommand::getTrackList, "track_list");
    }
    return std::move(*entries);
}

QCoro::Task<PTSLResponse> sendTrackState(GRPCPTSLClient& client, PTSLCommand command,
                                         std::vector<std::string> trackNames, bool enabled)
{
    BodyTrackState body{std::move(trackNames), enabled};
    co_return co_await client.send<BodyTrackState>(command, std::move(body));
}

// DeleteTracks, GetColorPalette and SetTrackColor exist from Pro Tools 2025.10 on; older or
// unknown hosts are not sent them at all.
void require2025_10(const std::optional<PTSLVersion>& host, PTSLCommand command)
{
    if (!PTSLVocabulary::supports2025_10(host)) {
        throw PTSLError::commandFailed(std::string(rawValue(command)) + " requires Pro Tools 2025.10 or later");
    }
}

} // namespace

QCoro::Task<std::vector<Track>> GRPCPTSLClient::trackList()
{
    BodyTrackMessage body = BodyTrackMessage::forHost(hostVersion_, false);
    const PTSLResponse response = co_await send<BodyTrackMessage>(PTSLCommand::getTrackList, std::move(body));
    const std::vector<Object> entries = trackListEntries(response.bodyJSON, "PTSL GetTrackList");
    std::vector<Track> tracks;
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

QCoro::Task<std::vector<Track>> GRPCPTSLClient::selectedTracks()
{
    BodyTrackMessage body = BodyTrackMessage::forHost(hostVersion_, true);
    const PTSLResponse response = co_await send<BodyTrackMessage>(PTSLCommand::getTrackList, std::move(body));
    const std::vector<Object> entries = trackListEntries(response.bodyJSON, "PTSL GetTrackList(selected)");
    std::vector<Track> tracks;
    tracks.reserve(entries.size());
    for (const Object& entry : entries) {
        tracks.push_back(Track::fromPTSL(entry));
    }
    // A selected folder stands for its members: acting on both would act on the members twice.
    sk::text::CanonicalSet selectedNames;
    for (const Track& track : tracks) {
        selectedNames.insert(track.name);
    }
    const std::size_t decoded = tracks.size();
    std::erase_if(tracks, [&](const Track& track) {
        return !track.parent.empty() && selectedNames.contains(track.parent);
    });
    ptslLogger().info("PTSL selected tracks: ", pub(decoded), " → ", pub(tracks.size()),
                      " after dropping members of selected folders");
    co_return tracks;
}

QCoro::Task<std::vector<TrackIsolationState>> GRPCPTSLClient::isolationSnapshot()
{
    BodyTrackMessage body = BodyTrackMessage::forHost(hostVersion_, false);
    const PTSLResponse response = co_await send<BodyTrackMessage>(PTSLCommand::getTrackList, std::move(body));
    const std::vector<Object> entries = trackListEntries(response.bodyJSON, "PTSL GetTrackList (isolation)");
    std::vector<TrackIsolationState> states;
    std::size_t soloed = 0;
    std::size_t muted = 0;
    std::size_t soloSafe = 0;
    for (const Object& entry : entries) {
        std::optional<TrackIsolationState> state = TrackIsolationState::fromPTSL(entry);
        if (!state) {
            continue;
        }
        soloed += state->isSoloed ? 1 : 0;
        muted += state->isMuted ? 1 : 0;
        soloSafe += state->isSoloSafe ? 1 : 0;
        states.push_back(std::move(*state));
    }
    ptslLogger().info("PTSL isolation snapshot: ", pub(states.size()), " tracks — soloed ", pub(soloed), ", muted ",
                      pub(muted), ", solo-safe ", pub(soloSafe));
    co_return states;
}

QCoro::Task<std::vector<std::string>> GRPCPTSLClient::createNewTracks(int numberOfTracks, std::string trackName,
                                                                      PTSLTrackFormat format, PTSLNewTrackType type,
                                                                      PTSLTrackTimebase timebase,
                                                                      PTSLTrackInsertionPoint insertionPoint,
                                                                      std::optional<std::string> insertionTrackName)
{
    BodyCreateNewTracks body;
    body.number_of_tracks = numberOfTracks;
    body.track_name = std::move(trackName);
    body.track_format = format;
    body.track_type = type;
    body.track_timebase = timebase;
    body.pagination_request = Pagination{0, 0};
    body.insertion_point_position = insertionPoint;
    body.insertion_point_track_name = std::move(insertionTrackName);
    body.hostVersion = hostVersion_;
    const PTSLResponse response = co_await send<BodyCreateNewTracks>(PTSLCommand::createNewTracks, std::move(body));
    // The tracks exist whatever the reply says; an unreadable list only means no names to report.
    try {
        const CreateNewTracksReply reply = decodeReply<CreateNewTracksReply>(response);
        co_return reply.created_track_names.value_or(std::vector<std::string>{});
    } catch (const PTSLError&) {
        co_return std::vector<std::string>{};
    }
}

QCoro::Task<void> GRPCPTSLClient::deleteTracks(std::vector<std::string> trackNames)
{
    require2025_10(hostVersion_, PTSLCommand::deleteTracks);
    BodyDeleteTracks body{std::move(trackNames)};
    co_await send<BodyDeleteTracks>(PTSLCommand::deleteTracks, std::move(body));
}

QCoro::Task<void> GRPCPTSLClient::setTrackSoloState(std::vector<std::string> trackNames, bool enabled)
{
    co_await sendTrackState(*this, PTSLCommand::setTrackSoloState, std::move(trackNames), enabled);
}

QCoro::Task<void> GRPCPTSLClient::setTrackMuteState(std::vector<std::string> trackNames, bool enabled)
{
    co_await sendTrackState(*this, PTSLCommand::setTrackMuteState, std::move(trackNames), enabled);
}

QCoro::Task<void> GRPCPTSLClient::setTrackOpenState(std::vector<std::string> trackNames, bool open)
{
    co_await sendTrackState(*this, PTSLCommand::setTrackOpenState, std::move(trackNames), open);
}

QCoro::Task<void> GRPCPTSLClient::renameTargetTrack(std::string currentName, std::string newName)
{
    BodyRenameTargetTrack body{std::move(currentName), std::move(newName)};
    co_await send<BodyRenameTargetTrack>(PTSLCommand::renameTargetTrack, std::move(body));
}

QCoro::Task<void> GRPCPTSLClient::selectTracksByName(std::vector<std::string> trackNames, PTSLSelectionMode mode)
{
    BodySelectTracksByName body{std::move(trackNames), mode, Pagination{0, 0}};
    co_await send<BodySelectTracksByName>(PTSLCommand::selectTracksByName, std::move(body));
}

QCoro::Task<std::vector<std::string>> GRPCPTSLClient::colorPalette()
{
    require2025_10(hostVersion_, PTSLCommand::getColorPalette);
    BodyGetColorPalette body{PTSLColorPaletteTarget::tracks};
    const PTSLResponse response = co_await send<BodyGetColorPalette>(PTSLCommand::getColorPalette, std::move(body));
    try {
        const ColorPaletteReply reply = decodeReply<ColorPaletteReply>(response);
        co_return reply.color_list.value_or(std::vector<std::string>{});
    } catch (const PTSLError&) {
        co_return std::vector<std::string>{};
    }
}

QCoro::Task<void> GRPCPTSLClient::setTrackColor(std::vector<std::string> trackNames, int colorIndex)
{
    require2025_10(hostVersion_, PTSLCommand::setTrackColor);
    BodySetTrackColor body{std::move(trackNames), colorIndex};
    co_await send<BodySetTrackColor>(PTSLCommand::setTrackColor, std::move(body));
}

} // namespace ptk
