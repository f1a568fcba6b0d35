#pragma once

#include <VeltoProToolsKit/client/BodyEncoding.h>
#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLEnvelope.h>
#include <VeltoProToolsKit/client/PTSLError.h>
#include <VeltoProToolsKit/client/PTSLVersion.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ptk {

// The tests of a decoded error payload that the reply triage makes; each is true as soon as
// one entry matches, and an entry without the examined field never matches.
namespace PTSLResponseError {
bool mentionsVersionMismatch(const std::vector<PTSLCommandError>& errors);    // type, any case
bool mentionsRegisterConnection(const std::vector<PTSLCommandError>& errors); // message, any case
bool mentionsNoOpenedSession(const std::vector<PTSLCommandError>& errors);    // type, exact case
} // namespace PTSLResponseError

// The production PTSL client: registration, the one send routine with its reply triage and
// single re-registration retry, and every operation. Confined to the main thread.
class GRPCPTSLClient final : public PTSLClient {
public:
    using Tolerate = std::function<bool(const std::vector<PTSLCommandError>&)>;

    GRPCPTSLClient(std::string host, std::int64_t port, std::shared_ptr<PTSLTransport> transport, std::string label,
                   PTSLHeaderVersion headerVersion, sk::Sleeper& sleeper = sk::systemSleeper());
    ~GRPCPTSLClient() override;

    // --- state the rest of the program reads ---
    const std::string& label() const { return label_; }
    const std::string& sessionId() const { return sessionId_; }
    const PTSLHeaderVersion& headerVersion() const { return headerVersion_; }
    const std::optional<PTSLVersion>& hostVersion() const { return hostVersion_; }
    bool hostWantsTimelineRolls() const { return hostWantsTimelineRolls_; }
    const std::vector<std::string>& warningsOfLastCommand() const { return warningsOfLastCommand_; }
    std::int64_t taskCounter() const { return taskCounter_; }

    // A newly started Pro Tools: drop the registration, re-choose the header version, forget
    // the host version.
    void adoptNewHost(std::optional<std::string> proToolsVersion);

    // --- the send routine (every command but PollEvents) ---
    template <BodyMessage Body>
    QCoro::Task<PTSLResponse> send(PTSLCommand command, std::optional<Body> body, Tolerate tolerate = {},
                                   bool allowRetry = true)
    {
        // The body is encoded on every attempt, before the request is built; its encoding
        // error passes through unchanged.
        return sendEncoded(command, [body = std::move(body)] { return encodeBody(body); }, std::move(tolerate),
                           allowRetry);
    }
    QCoro::Task<PTSLResponse> sendEmptyBody(PTSLCommand command);

    // Decodes a reply body into a coded type; throws only PTSLError.
    template <class T> T decodeReply(const PTSLResponse& response) const;

    // --- PTSLClient ---
    QCoro::Task<void> connect(std::string companyName, std::string applicationName) override;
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
    // Tasks that outlive a call (the handshake, an event producer) hold the client through
    // this, weakly: a client that is gone is not touched.
    class WeakRef {
    public:
        explicit WeakRef(GRPCPTSLClient& client) : life_(client.life_), client_(&client) {}
        GRPCPTSLClient* get() const { return life_.expired() ? nullptr : client_; }

    private:
        std::weak_ptr<void> life_;
        GRPCPTSLClient* client_;
    };
    using EventProducer = sk::AsyncChannel<ProToolsSessionEvent>::Producer;

    // The one error decodeReply throws: the body does not read as the type asked for.
    static PTSLError malformedReplyBody(const std::exception& decodingError);

    QCoro::Task<PTSLResponse> sendEncoded(PTSLCommand command, std::function<std::string()> encode, Tolerate tolerate,
                                          bool allowRetry);
    void noteTransportFailure(PTSLCommand command, const std::exception_ptr& failure);
    std::optional<std::string> retryRefusal(PTSLCommand command, bool allowRetry) const;
    QCoro::Task<PTSLResponse> reregisterAndResend(PTSLCommand command, std::function<std::string()> encode,
                                                  Tolerate tolerate);
    QCoro::Task<void> registerConnection(std::string companyName, std::string applicationName);
    QCoro::Task<void> learnHostVersion(PTSLResponse registration);
    // One text member of the reply to a command without a body; a reply without it fails with
    // "PTSL <command> response missing '<member>'". Also polls the session name for the events.
    QCoro::Task<std::string> readStringField(PTSLCommand command, std::string member);

    static QCoro::Task<void> produceSessionEvents(WeakRef ref, EventProducer out, std::stop_token stop);
    QCoro::Task<void> streamSubscribedEvents(EventProducer out, std::stop_token stop);
    QCoro::Task<void> pollSessionNameEvents(EventProducer out, std::stop_token stop);
    QCoro::Task<std::optional<std::string>> sessionNameIfOpen();

    std::string host_;
    std::int64_t port_;
    std::shared_ptr<PTSLTransport> transport_;
    std::string label_;
    std::string sessionId_;
    std::int64_t taskCounter_ = 0;
    PTSLHeaderVersion headerVersion_;
    sk::TaskHandle<void> handshake_;
    std::optional<std::string> registeredCompanyName_;
    std::optional<std::string> registeredApplicationName_;
    bool registering_ = false;
    std::optional<PTSLVersion> hostVersion_;
    bool hostVersionProbed_ = false;
    bool hostWantsTimelineRolls_ = false;
    std::vector<std::string> warningsOfLastCommand_;
    sk::Sleeper& sleeper_;
    std::shared_ptr<void> life_; // expires with the client; see WeakRef
};

template <class T> T GRPCPTSLClient::decodeReply(const PTSLResponse& response) const
{
    try {
        return sk::coding::fromJson<T>(response.bodyJSON);
    } catch (const std::exception& error) {
        throw malformedReplyBody(error);
    }
}

} // namespace ptk
