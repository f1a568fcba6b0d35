// Stand-ins for the command operations while their own files are not in this tree; each
// group steps aside as soon as its file exists. Delete this file once all four are in.

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/coding/Json.h>

namespace ptk {
namespace {

// Being noreturn, it tells the compiler that the co_return after a call to it is not reached.
[[noreturn]] void unavailable(const char* operation)
{
    // Callers meet the same error type as for a failed command, with a text such as "openSession
    // is not available in this build".
    throw PTSLError::commandFailed(std::string(operation) + " is not available in this build");
}

} // namespace

#if !__has_include("GRPCPTSLClient+Session.cpp")
// The co_return is not reached, yet it is what makes this function a coroutine. Because of it the
// exception is stored in the task and appears when the task is awaited; without it the exception
// would leave the call directly. The same holds for the other operations built this way.
QCoro::Task<void> GRPCPTSLClient::openSession(std::string)
{
    unavailable("openSession");
    co_return;
}
QCoro::Task<void> GRPCPTSLClient::closeSession(bool)
{
    unavailable("closeSession");
    co_return;
}
// The parameters are unnamed because they are not used, but their types and order must match the
// class declaration for this to define the member.
QCoro::Task<void> GRPCPTSLClient::createSession(std::string, std::string, PTSLSampleRate, PTSLBitDepth,
                                                std::optional<PTSLSessionTemplate>)
{
    unavailable("createSession");
    co_return;
}
// The session event feed of older hosts reads the name; the rest of the session operations wait.
QCoro::Task<std::string> GRPCPTSLClient::sessionName()
{
    // A failure of the command passes through to whoever awaits the name.
    const PTSLResponse response = co_await sendEmptyBody(PTSLCommand::getSessionName);
    // Text that is not JSON throws a DecodingError here, which is not turned into a PTSLError.
    const sk::coding::Value reply = sk::coding::readJson(response.bodyJSON);
    const auto* object = reply.as<sk::coding::Object>();
    // A null pointer is handed down the chain, so a reply that is no object, a missing member and
    // a member that is no string all end in the one test below.
    const sk::coding::Value* member = object != nullptr ? object->find("session_name") : nullptr;
    const auto* name = member != nullptr ? member->as<std::string>() : nullptr;
    // {"session_name":5} is refused here, while an empty string counts as a name and is returned.
    if (name == nullptr) {
        throw PTSLError::commandFailed("PTSL GetSessionName response missing 'session_name'");
    }
    // Returned as a copy, since the pointer refers into reply, which ends with this coroutine.
    co_return *name;
}
QCoro::Task<SessionInfo> GRPCPTSLClient::sessionInfo()
{
    unavailable("sessionInfo");
    // A task with a result needs a value in its co_return, so a default one is named although
    // control does not get here.
    co_return SessionInfo{};
}
QCoro::Task<std::vector<std::filesystem::path>> GRPCPTSLClient::fileLocations()
{
    unavailable("fileLocations");
    // The braces form an empty vector, which callers do not receive because the exception comes
    // first.
    co_return {};
}
QCoro::Task<std::string> GRPCPTSLClient::exportSessionInfoAsText()
{
    unavailable("exportSessionInfoAsText");
    co_return {};
}
#endif

#if !__has_include("GRPCPTSLClient+Tracks.cpp")
// The track operations leave the build together once __has_include finds their file beside this
// one. That file then has to define them all, or linking fails for those still used.
QCoro::Task<std::vector<Track>> GRPCPTSLClient::trackList()
{
    unavailable("trackList");
    co_return {};
}
QCoro::Task<std::vector<Track>> GRPCPTSLClient::selectedTracks()
{
    unavailable("selectedTracks");
    co_return {};
}
// The caller gets an error and no list, so it cannot take the result for a successful creation
// without names.
QCoro::Task<std::vector<std::string>> GRPCPTSLClient::createNewTracks(int, std::string, PTSLTrackFormat,
                                                                      PTSLNewTrackType, PTSLTrackTimebase,
                                                                      PTSLTrackInsertionPoint,
                                                                      std::optional<std::string>)
{
    unavailable("createNewTracks");
    co_return {};
}
QCoro::Task<void> GRPCPTSLClient::deleteTracks(std::vector<std::string>)
{
    unavailable("deleteTracks");
    co_return;
}
QCoro::Task<void> GRPCPTSLClient::setTrackSoloState(std::vector<std::string>, bool)
{
    unavailable("setTrackSoloState");
    co_return;
}
QCoro::Task<void> GRPCPTSLClient::setTrackMuteState(std::vector<std::string>, bool)
{
    unavailable("setTrackMuteState");
    co_return;
}
// Failing is deliberate in its effect: an empty snapshot would read as a session without tracks.
QCoro::Task<std::vector<TrackIsolationState>> GRPCPTSLClient::isolationSnapshot()
{
    unavailable("isolationSnapshot");
    co_return {};
}
QCoro::Task<void> GRPCPTSLClient::renameTargetTrack(std::string, std::string)
{
    unavailable("renameTargetTrack");
    co_return;
}
QCoro::Task<std::vector<std::string>> GRPCPTSLClient::colorPalette()
{
    unavailable("colorPalette");
    co_return {};
}
QCoro::Task<void> GRPCPTSLClient::setTrackColor(std::vector<std::string>, int)
{
    unavailable("setTrackColor");
    co_return;
}
// The names and the mode are dropped unused; no command is sent and the host's selection stays as
// it is.
QCoro::Task<void> GRPCPTSLClient::selectTracksByName(std::vector<std::string>, PTSLSelectionMode)
{
    unavailable("selectTracksByName");
    co_return;
}
QCoro::Task<void> GRPCPTSLClient::setTrackOpenState(std::vector<std::string>, bool)
{
    unavailable("setTrackOpenState");
    co_return;
}
#endif

#if !__has_include("GRPCPTSLClient+Timeline.cpp")
// An awaiting caller receives the exception, not the empty optional, and so does not mistake this
// for a timeline without a selection.
QCoro::Task<std::optional<SelectionRange>> GRPCPTSLClient::timelineSelection()
{
    unavailable("timelineSelection");
    co_return std::nullopt;
}
QCoro::Task<std::optional<SelectionRange>> GRPCPTSLClient::timelineSelectionIn(PTSLTimelineLocationType)
{
    unavailable("timelineSelectionIn");
    co_return std::nullopt;
}
QCoro::Task<void> GRPCPTSLClient::setTimelineSelection(std::string, std::string)
{
    unavailable("setTimelineSelection");
    co_return;
}
QCoro::Task<void> GRPCPTSLClient::setTimelineSelectionWithRolls(std::string, std::string, std::string,
                                                                std::optional<PTSLTimelineLocationType>)
{
    // The text names this exact operation, which tells it apart from setTimelineSelection in a log
    // or message.
    unavailable("setTimelineSelectionWithRolls");
    co_return;
}
QCoro::Task<std::vector<PTSLClip>> GRPCPTSLClient::clipList(double)
{
    unavailable("clipList");
    co_return {};
}
QCoro::Task<std::vector<PTSLMemoryLocation>> GRPCPTSLClient::memoryLocations()
{
    unavailable("memoryLocations");
    co_return {};
}
QCoro::Task<void> GRPCPTSLClient::selectAllClipsOnTrack(std::string)
{
    unavailable("selectAllClipsOnTrack");
    co_return;
}
// Throws before any contact with the host, so a cut followed by a paste stops at the cut when the
// caller awaits in turn.
QCoro::Task<void> GRPCPTSLClient::cut()
{
    unavailable("cut");
    co_return;
}
QCoro::Task<void> GRPCPTSLClient::paste()
{
    unavailable("paste");
    co_return;
}
QCoro::Task<void> GRPCPTSLClient::togglePlayState()
{
    unavailable("togglePlayState");
    co_return;
}
QCoro::Task<PTSLTransportState> GRPCPTSLClient::transportState()
{
    unavailable("transportState");
    // Serves the return type alone; a caller must not read an unavailable transport as a stopped
    // one, and the exception sees to that.
    co_return PTSLTransportState::stopped();
}
QCoro::Task<void> GRPCPTSLClient::renameTargetClip(std::string, std::string, bool)
{
    unavailable("renameTargetClip");
    co_return;
}
#endif

#if !__has_include("GRPCPTSLClient+ImportExport.cpp")
// GRPCPTSLClient+ImportExport.cpp lies beside this file, so this group is left out. Compiling both
// would define the three members twice.
QCoro::Task<void> GRPCPTSLClient::importSessionData(std::string, PTSLMatchTrackOptions, PTSLMainPlaylistOptions,
                                                    PTSLAudioMediaOptions, std::optional<std::string>, bool, bool,
                                                    bool)
{
    unavailable("importSessionData");
    co_return;
}
// A coroutine here, while the other definition is a plain function that returns another
// coroutine's task. Callers see the same type and await both alike.
QCoro::Task<std::vector<std::string>> GRPCPTSLClient::importAudioFile(std::vector<std::filesystem::path>,
                                                                      PTSLAudioOperation, PTSLMediaDestination,
                                                                      PTSLMediaLocation,
                                                                      std::optional<std::filesystem::path>,
                                                                      std::optional<TimelineLocation>)
{
    unavailable("importAudioFile");
    co_return {};
}
// The request is taken by value and discarded unread with the coroutine's frame.
QCoro::Task<void> GRPCPTSLClient::exportMix(BodyExportMix)
{
    unavailable("exportMix");
    co_return;
}
#endif

} // namespace ptk
