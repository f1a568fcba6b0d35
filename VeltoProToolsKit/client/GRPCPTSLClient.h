#pragma once

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLConnection.h>
#include <VeltoProToolsKit/client/RegistrationIdentity.h>

#include <SystemKit/time/Sleeper.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ptk {

// The production PTSL client: the operations, over a PTSLConnection that registers, sends and
// triages. Confined to the main thread.
//
// Its work may outlive it: every coroutine it starts holds the connection, never the client,
// and the destructor closes the connection. A call still waiting then ends with
// sk::CancellationError once its reply arrives, and an event feed finishes (its consumer's
// next() returns none) at once, its poll cancelled.
class GRPCPTSLClient final : public PTSLClient {
public:
    using Tolerate = PTSLConnection::Tolerate;

    // `identity` is what the event feed registers under when it is the first to connect.
    GRPCPTSLClient(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport, std::string label,
                   PTSLHeaderVersion headerVersion, RegistrationIdentity identity,
                   sk::Sleeper& sleeper = sk::systemSleeper());
    ~GRPCPTSLClient() override;
    GRPCPTSLClient(const GRPCPTSLClient&) = delete;
    GRPCPTSLClient& operator=(const GRPCPTSLClient&) = delete;

    // --- state the rest of the program reads ---
    const std::string& label() const { return connection_->label(); }
    const std::string& sessionId() const { return connection_->sessionId(); }
    const PTSLHeaderVersion& headerVersion() const { return connection_->headerVersion(); }
    const std::optional<PTSLVersion>& hostVersion() const { return connection_->hostVersion(); }
    bool hostWantsTimelineRolls() const { return connection_->hostWantsTimelineRolls(); }
    const std::vector<std::string>& warningsOfLastCommand() const { return connection_->warningsOfLastCommand(); }
    std::int64_t taskCounter() const { return connection_->taskCounter(); }

    // A newly started Pro Tools: reach it over a new connection (the transport's renewal), drop
    // the registration, re-choose the header version, forget the host version.
    void adoptNewHost(std::optional<std::string> proToolsVersion);

    // --- the send routine (every command but PollEvents) ---
    template <BodyMessage Body>
    QCoro::Task<PTSLResponse> send(PTSLCommand command, std::optional<Body> body, Tolerate tolerate = {},
                                   bool allowRetry = true)
    {
        return connection_->send(command, std::move(body), std::move(tolerate), allowRetry);
    }
    QCoro::Task<PTSLResponse> sendEmptyBody(PTSLCommand command);

    // Decodes a reply body into a coded type; throws only PTSLError.
    template <class T> static T decodeReply(const PTSLResponse& response)
    {
        return PTSLConnection::decodeReply<T>(response);
    }

    // --- PTSLClient ---
    // The bound stop is the connection's: every send takes it, the re-registration and resend
    // of a refused command included.
    std::stop_token exchangeCallStop(std::stop_token stop) override;
    std::stop_token callStop() const override;
    QCoro::Task<void> connect(std::string companyName, std::string applicationName) override;
    // Nothing to release: the registration is kept for the next unit of work.
    QCoro::Task<void> disconnect() override;
    QCoro::Task<void> detectHostVersion() override;
    bool hostIsAtLeast2025_06() const override;
    ProToolsSessionEventStream sessionEvents() override;

    // The event subscription's tolerance: a refusal that only says the events are already
    // subscribed (warnings and informational entries aside).
    static bool isAlreadySubscribed(const std::vector<PTSLCommandError>& errors);
    // The event of one PollEvents reply body; none for an unreadable or unmapped one.
    static std::optional<ProToolsSessionEvent> mapPolledEvent(std::string_view bodyJSON);

    QCoro::Task<void> openSession(std::string path) override;
    QCoro::Task<void> closeSession(bool saveOnClose) override;
    QCoro::Task<void> createSession(std::string name, std::string location, PTSLSampleRate sampleRate,
                                    PTSLBitDepth bitDepth, std::optional<PTSLSessionTemplate> templ) override;
    QCoro::Task<std::string> sessionName() override;
    QCoro::Task<SessionInfo> sessionInfo() override;
    // The open session's file in a single read (GetSessionPath), for telling which session is open:
    // a name read apart from it may come from another moment. None when Pro Tools reports none.
    QCoro::Task<std::optional<std::filesystem::path>> sessionPath();
    QCoro::Task<std::vector<std::filesystem::path>> fileLocations() override;
    QCoro::Task<std::string> exportSessionInfoAsText() override;

    QCoro::Task<std::vector<Track>> trackList() override;
    QCoro::Task<std::vector<Track>> selectedTracks() override;
    QCoro::Task<std::vector<std::string>> createNewTracks(int numberOfTracks, std::string trackName,
                                                          PTSLTrackFormat format, PTSLNewTrackType type,
                                                          PTSLTrackTimebase timebase,
                                                          PTSLTrackInsertionPoint insertionPoint,
                                                          std::optional<std::string> insertionTrackName) override;
    QCoro::Task<void> deleteTracks(std::vector<std::string> trackNames) override;
    QCoro::Task<void> setTrackSoloState(std::vector<std::string> trackNames, bool enabled) override;
    QCoro::Task<void> setTrackMuteState(std::vector<std::string> trackNames, bool enabled) override;
    QCoro::Task<std::vector<TrackIsolationState>> isolationSnapshot() override;
    QCoro::Task<void> renameTargetTrack(std::string currentName, std::string newName) override;
    QCoro::Task<std::vector<std::string>> colorPalette() override;
    QCoro::Task<void> setTrackColor(std::vector<std::string> trackNames, int colorIndex) override;
    QCoro::Task<void> selectTracksByName(std::vector<std::string> trackNames, PTSLSelectionMode mode) override;
    QCoro::Task<void> setTrackOpenState(std::vector<std::string> trackNames, bool open) override;

    QCoro::Task<std::optional<SelectionRange>> timelineSelection() override;
    QCoro::Task<std::optional<SelectionRange>> timelineSelectionIn(PTSLTimelineLocationType locationType) override;
    QCoro::Task<void> setTimelineSelection(std::string inPoint, std::string outPoint) override;
    QCoro::Task<void> setTimelineSelectionWithRolls(std::string inPoint, std::string outPoint,
                                                    std::string playStartMarkerTime,
                                                    std::optional<PTSLTimelineLocationType> locationType) override;
    QCoro::Task<std::vector<PTSLClip>> clipList(double sampleRate) override;
    QCoro::Task<std::vector<PTSLMemoryLocation>> memoryLocations() override;
    QCoro::Task<void> selectAllClipsOnTrack(std::string trackName) override;
    QCoro::Task<void> cut() override;
    QCoro::Task<void> paste() override;
    QCoro::Task<void> togglePlayState() override;
    QCoro::Task<PTSLTransportState> transportState() override;
    QCoro::Task<void> renameTargetClip(std::string clipName, std::string newName, bool renameFile) override;

    QCoro::Task<void> importSessionData(std::string sessionPath, PTSLMatchTrackOptions matchOptions,
                                        PTSLMainPlaylistOptions mainPlaylistOptions,
                                        PTSLAudioMediaOptions audioMediaOptions,
                                        std::optional<std::string> trackDataPresetPath, bool clipGain,
                                        bool clipsAndMedia, bool volumeAutomation) override;
    QCoro::Task<std::vector<std::string>> importAudioFile(std::vector<std::filesystem::path> files,
                                                          PTSLAudioOperation audioOperation,
                                                          PTSLMediaDestination destination, PTSLMediaLocation location,
                                                          std::optional<std::filesystem::path> destinationFolder,
                                                          std::optional<TimelineLocation> spotTime) override;
    QCoro::Task<void> exportMix(BodyExportMix request) override;

private:
    using Connection = std::shared_ptr<PTSLConnection>;

    const Connection connection_;
    const RegistrationIdentity identity_;
};

} // namespace ptk
