#pragma once

#include <VeltoProToolsKit/bodies/ExportMixBody.h>
#include <VeltoProToolsKit/bodies/ImportBody.h>
#include <VeltoProToolsKit/bodies/TimelineValues.h>
#include <VeltoProToolsKit/bodies/TrackBodies.h>
#include <VeltoProToolsKit/model/PTSLClip.h>
#include <VeltoProToolsKit/model/PTSLMemoryLocation.h>
#include <VeltoProToolsKit/model/PTSLSessionTemplate.h>
#include <VeltoProToolsKit/model/PTSLTransportState.h>
#include <VeltoProToolsKit/model/ProToolsSessionEvent.h>
#include <VeltoProToolsKit/model/SessionInfo.h>
#include <VeltoProToolsKit/model/Track.h>
#include <VeltoProToolsKit/model/TrackIsolationState.h>

#include <SystemKit/concurrency/AsyncChannel.h>

#include <QCoro/QCoroTask>

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace ptk {

using SelectionRange = std::pair<std::string, std::string>; // in, out
using ProToolsSessionEventStream = sk::AsyncChannel<ProToolsSessionEvent>::Consumer;

// How every part of the program talks to Pro Tools' scripting service. All operations run on
// the main thread; failures are thrown as PTSLError unless an operation says otherwise.
//
// The operations take no stop of their own: the job that runs binds its stop to the client for
// its length (PTSLCallStop), and a stop requested on it cancels the call then waiting for Pro
// Tools, which fails with connectionFailed (the cancelled fault) while the registration stays.
// One job runs at a time; calls others make meanwhile (the session watch, the event feed's
// unary calls) share the bound stop. The event stream itself does not.
class PTSLClient {
public:
    virtual ~PTSLClient() = default;

    // Binds `stop` to every call made from now on and answers the stop bound before, so that
    // bindings nest and restore (PTSLCallStop does both). A client without a transport of its
    // own only keeps it.
    virtual std::stop_token exchangeCallStop(std::stop_token stop) { return std::exchange(callStop_, std::move(stop)); }
    // The stop bound now; a default token when none is.
    virtual std::stop_token callStop() const { return callStop_; }

    virtual QCoro::Task<void> connect(std::string companyName, std::string applicationName) = 0;
    // Called when a unit of PTSL work is done, whether it succeeded or not. Never fails; the
    // registration stays valid for later calls.
    virtual QCoro::Task<void> disconnect() = 0;
    virtual QCoro::Task<void> detectHostVersion() = 0;
    virtual QCoro::Task<void> openSession(std::string path) = 0;
    virtual QCoro::Task<void> closeSession(bool saveOnClose) = 0;
    virtual QCoro::Task<void> createSession(std::string name, std::string location, PTSLSampleRate sampleRate,
                                            PTSLBitDepth bitDepth, std::optional<PTSLSessionTemplate> templ) = 0;
    virtual QCoro::Task<std::string> sessionName() = 0;
    virtual QCoro::Task<SessionInfo> sessionInfo() = 0;
    virtual QCoro::Task<std::vector<Track>> trackList() = 0;
    virtual QCoro::Task<std::vector<Track>> selectedTracks() = 0;
    virtual QCoro::Task<std::optional<SelectionRange>> timelineSelection() = 0;
    virtual QCoro::Task<std::vector<std::string>> createNewTracks(int numberOfTracks, std::string trackName,
                                                                  PTSLTrackFormat format, PTSLNewTrackType type,
                                                                  PTSLTrackTimebase timebase,
                                                                  PTSLTrackInsertionPoint insertionPoint,
                                                                  std::optional<std::string> insertionTrackName) = 0;
    virtual QCoro::Task<void> deleteTracks(std::vector<std::string> trackNames) = 0;
    virtual QCoro::Task<void> importSessionData(std::string sessionPath, PTSLMatchTrackOptions matchOptions,
                                                PTSLMainPlaylistOptions mainPlaylistOptions,
                                                PTSLAudioMediaOptions audioMediaOptions,
                                                std::optional<std::string> trackDataPresetPath, bool clipGain,
                                                bool clipsAndMedia, bool volumeAutomation) = 0;
    virtual QCoro::Task<std::vector<std::filesystem::path>> fileLocations() = 0;
    virtual QCoro::Task<std::string> exportSessionInfoAsText() = 0;
    virtual QCoro::Task<std::vector<PTSLClip>> clipList(double sampleRate) = 0;
    virtual QCoro::Task<std::vector<PTSLMemoryLocation>> memoryLocations() = 0;
    virtual QCoro::Task<void> selectAllClipsOnTrack(std::string trackName) = 0;
    virtual QCoro::Task<void> cut() = 0;
    virtual QCoro::Task<void> paste() = 0;
    virtual QCoro::Task<std::vector<std::string>>
    importAudioFile(std::vector<std::filesystem::path> files, PTSLAudioOperation audioOperation,
                    PTSLMediaDestination destination, PTSLMediaLocation location,
                    std::optional<std::filesystem::path> destinationFolder,
                    std::optional<TimelineLocation> spotTime) = 0;
    virtual QCoro::Task<void> exportMix(BodyExportMix request) = 0;
    virtual QCoro::Task<void> setTimelineSelection(std::string inPoint, std::string outPoint) = 0;
    virtual QCoro::Task<std::optional<SelectionRange>> timelineSelectionIn(PTSLTimelineLocationType locationType) = 0;
    virtual QCoro::Task<void> setTimelineSelectionWithRolls(std::string inPoint, std::string outPoint,
                                                            std::string playStartMarkerTime,
                                                            std::optional<PTSLTimelineLocationType> locationType) = 0;
    virtual bool hostIsAtLeast2025_06() const = 0;
    virtual QCoro::Task<void> setTrackSoloState(std::vector<std::string> trackNames, bool enabled) = 0;
    virtual QCoro::Task<void> setTrackMuteState(std::vector<std::string> trackNames, bool enabled) = 0;
    virtual QCoro::Task<std::vector<TrackIsolationState>> isolationSnapshot() = 0;
    virtual QCoro::Task<void> togglePlayState() = 0;
    virtual QCoro::Task<PTSLTransportState> transportState() = 0;
    virtual QCoro::Task<void> renameTargetTrack(std::string currentName, std::string newName) = 0;
    virtual QCoro::Task<void> renameTargetClip(std::string clipName, std::string newName, bool renameFile) = 0;
    virtual QCoro::Task<std::vector<std::string>> colorPalette() = 0;
    virtual QCoro::Task<void> setTrackColor(std::vector<std::string> trackNames, int colorIndex) = 0;
    virtual QCoro::Task<void> selectTracksByName(std::vector<std::string> trackNames, PTSLSelectionMode mode) = 0;
    virtual QCoro::Task<void> setTrackOpenState(std::vector<std::string> trackNames, bool open) = 0;
    // Starts at once; the stream may end with an error. Stopping the consumer ends the call.
    virtual ProToolsSessionEventStream sessionEvents() = 0;

private:
    std::stop_token callStop_;
};

// Binds a job's stop to the client for the scope's length and puts the one bound before back
// when it ends:
//
//   const ptk::PTSLCallStop scope(client, stop);
//   co_await client.sessionInfo(); // a stop requested on `stop` cancels the call
//
// Scopes nest when they end in the reverse order they began, as they do within one job.
class PTSLCallStop {
public:
    PTSLCallStop(PTSLClient& client, std::stop_token stop)
        : client_(client)
        , previous_(client.exchangeCallStop(std::move(stop)))
    {
    }
    ~PTSLCallStop() { client_.exchangeCallStop(std::move(previous_)); }
    PTSLCallStop(const PTSLCallStop&) = delete;
    PTSLCallStop& operator=(const PTSLCallStop&) = delete;

private:
    PTSLClient& client_;
    std::stop_token previous_;
};

} // namespace ptk
