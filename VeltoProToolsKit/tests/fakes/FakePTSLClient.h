#pragma once

// A scripted PTSL client for tests of the services built on PTSLClient. Main thread only.
//
//   ptk::FakePTSLClient client;
//   client.sessionInfoResult = ptk::SessionInfo{"Song", "/S/Song.ptx", 48000, 24};
//   client.fail("connect", ptk::PTSLError::timeout("t"));
//   const auto hold = client.hold("sessionInfo");   // answer only after hold->open()
//   ... client.calls lists the operations in the order they began.

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <SystemKit/concurrency/AsyncLatch.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ptk {

class FakePTSLClient final : public PTSLClient {
public:
    using Hold = std::shared_ptr<sk::AsyncLatch>;

    // --- script ---
    std::string sessionNameResult = "Song";
    SessionInfo sessionInfoResult{"Song", std::filesystem::path("/Sessions/Song/Song.ptx"), 48000, 24};
    std::string reportResult;
    std::vector<PTSLClip> clipListResult;
    std::vector<std::filesystem::path> fileLocationsResult;
    std::vector<Track> trackListResult;
    std::vector<std::string> colorPaletteResult;
    std::vector<TrackIsolationState> isolationSnapshotResult;
    std::vector<PTSLMemoryLocation> memoryLocationsResult;
    std::optional<SelectionRange> timelineSelectionResult;
    bool host2025_06 = true;

    // Every later call of `operation` (its name as in PTSLClient) fails with `error`.
    template <class E> void fail(const std::string& operation, E error)
    {
        failures_[operation] = std::make_exception_ptr(std::move(error));
    }
    void fail(const std::string& operation, std::exception_ptr error) { failures_[operation] = std::move(error); }
    void succeed(const std::string& operation) { failures_.erase(operation); }
    // Every later call of `operation` waits for the returned latch before it answers.
    Hold hold(const std::string& operation);

    // Answers every trackList call that is not failed (a test scripting the list read by read);
    // unset: trackListResult.
    std::function<std::vector<Track>()> onTrackList;

    // Runs as every call begins, with the operation's name, before its hold and failure (a test
    // changing the script as Pro Tools would change its answers).
    std::function<void(const std::string&)> onCall;

    // Runs when a selectTracksByName call succeeds, with its arguments (a test giving the names to
    // a simulated Pro Tools' selection).
    std::function<void(const std::vector<std::string>&, PTSLSelectionMode)> onSelectTracksByName;
    // The names of every selectTracksByName call, in order.
    std::vector<std::vector<std::string>> selectedNames;
    // One importAudioFile call as it came in.
    struct ImportCall {
        std::vector<std::filesystem::path> files;
        PTSLAudioOperation operation = PTSLAudioOperation::add;
        PTSLMediaDestination destination = PTSLMediaDestination::none;
        PTSLMediaLocation location = PTSLMediaLocation::none;
        std::optional<std::filesystem::path> destinationFolder;
        std::optional<TimelineLocation> spotTime;
    };
    // Every importAudioFile call, in order, failed ones included.
    std::vector<ImportCall> importCalls;
    // Answers every importAudioFile call that is not failed with Pro Tools' warnings (a test adding
    // the created tracks to its track list here); unset: no warnings.
    std::function<std::vector<std::string>(const ImportCall&)> onImportAudioFile;
    // (clip, new name) of every renameTargetClip call, in order.
    std::vector<std::pair<std::string, std::string>> renamedClips;
    // (current, new name) of every renameTargetTrack call, in order, refused ones included.
    std::vector<std::pair<std::string, std::string>> renamedTracks;
    // Runs when a renameTargetTrack call succeeds, with the current and the new name.
    std::function<void(const std::string&, const std::string&)> onRenameTargetTrack;

    // Answers every transportState call that is not failed; unset: stopped.
    std::function<PTSLTransportState()> onTransportState;
    // Answers every timelineSelectionIn call that is not failed, with the units asked for;
    // unset: no selection.
    std::function<std::optional<SelectionRange>(PTSLTimelineLocationType)> onTimelineSelectionIn;
    // Run when a togglePlayState, setTrackSoloState or setTrackMuteState call succeeds (a test
    // keeping a session's transport and isolation as Pro Tools would).
    std::function<void()> onTogglePlayState;
    std::function<void(const std::vector<std::string>&, bool)> onSetTrackSoloState;
    std::function<void(const std::vector<std::string>&, bool)> onSetTrackMuteState;
    // One setTimelineSelectionWithRolls call as it came in.
    struct SelectionWrite {
        std::string inPoint;
        std::string outPoint;
        std::string playStart;
        std::optional<PTSLTimelineLocationType> locationType;
    };
    // Every setTimelineSelectionWithRolls call, in order, failed ones included.
    std::vector<SelectionWrite> selectionWrites;
    // Runs when a setTimelineSelection or setTimelineSelectionWithRolls call succeeds, with its
    // in and out points.
    std::function<void(const std::string&, const std::string&)> onSetTimelineSelection;

    // --- record ---
    // Operation names in the order the calls began; openSession and createSession add their
    // arguments: "openSession /a/b.ptx", "createSession Name /folder sr48000 bit24 -",
    // "setTrackOpenState open A | B", "setTrackColor -1 A | B", "setTrackSoloState on A | B",
    // "setTrackMuteState off A", "setTimelineSelection 0:10.000 1:00.000".
    std::vector<std::string> calls;
    // The body of every exportMix call, in order, failed ones included.
    std::vector<BodyExportMix> exportMixBodies;
    // The names every connect() registered under: "company / application".
    std::vector<std::string> registrations;
    // The producing end of every event stream handed out by sessionEvents(), oldest first.
    std::vector<sk::AsyncChannel<ProToolsSessionEvent>::Producer> eventFeeds;

    // --- PTSLClient ---
    QCoro::Task<void> connect(std::string companyName, std::string applicationName) override;
    QCoro::Task<void> disconnect() override;
    QCoro::Task<void> detectHostVersion() override;
    QCoro::Task<void> openSession(std::string path) override;
    QCoro::Task<void> closeSession(bool saveOnClose) override;
    QCoro::Task<void> createSession(std::string name, std::string location, PTSLSampleRate sampleRate,
                                    PTSLBitDepth bitDepth, std::optional<PTSLSessionTemplate> templ) override;
    QCoro::Task<std::string> sessionName() override;
    QCoro::Task<SessionInfo> sessionInfo() override;
    QCoro::Task<std::vector<Track>> trackList() override;
    QCoro::Task<std::vector<Track>> selectedTracks() override;
    QCoro::Task<std::optional<SelectionRange>> timelineSelection() override;
    QCoro::Task<std::vector<std::string>> createNewTracks(int, std::string, PTSLTrackFormat, PTSLNewTrackType,
                                                          PTSLTrackTimebase, PTSLTrackInsertionPoint,
                                                          std::optional<std::string>) override;
    QCoro::Task<void> deleteTracks(std::vector<std::string>) override;
    QCoro::Task<void> importSessionData(std::string, PTSLMatchTrackOptions, PTSLMainPlaylistOptions,
                                        PTSLAudioMediaOptions, std::optional<std::string>, bool, bool, bool) override;
    QCoro::Task<std::vector<std::filesystem::path>> fileLocations() override;
    QCoro::Task<std::string> exportSessionInfoAsText() override;
    QCoro::Task<std::vector<PTSLClip>> clipList(double sampleRate) override;
    QCoro::Task<std::vector<PTSLMemoryLocation>> memoryLocations() override;
    QCoro::Task<void> selectAllClipsOnTrack(std::string) override;
    QCoro::Task<void> cut() override;
    QCoro::Task<void> paste() override;
    QCoro::Task<std::vector<std::string>> importAudioFile(std::vector<std::filesystem::path>, PTSLAudioOperation,
                                                          PTSLMediaDestination, PTSLMediaLocation,
                                                          std::optional<std::filesystem::path>,
                                                          std::optional<TimelineLocation>) override;
    QCoro::Task<void> exportMix(BodyExportMix) override;
    QCoro::Task<void> setTimelineSelection(std::string, std::string) override;
    QCoro::Task<std::optional<SelectionRange>> timelineSelectionIn(PTSLTimelineLocationType) override;
    QCoro::Task<void> setTimelineSelectionWithRolls(std::string, std::string, std::string,
                                                    std::optional<PTSLTimelineLocationType>) override;
    bool hostIsAtLeast2025_06() const override { return host2025_06; }
    QCoro::Task<void> setTrackSoloState(std::vector<std::string>, bool) override;
    QCoro::Task<void> setTrackMuteState(std::vector<std::string>, bool) override;
    QCoro::Task<std::vector<TrackIsolationState>> isolationSnapshot() override;
    QCoro::Task<void> togglePlayState() override;
    QCoro::Task<PTSLTransportState> transportState() override;
    QCoro::Task<void> renameTargetTrack(std::string, std::string) override;
    QCoro::Task<void> renameTargetClip(std::string, std::string, bool) override;
    QCoro::Task<std::vector<std::string>> colorPalette() override;
    QCoro::Task<void> setTrackColor(std::vector<std::string>, int) override;
    QCoro::Task<void> selectTracksByName(std::vector<std::string>, PTSLSelectionMode) override;
    QCoro::Task<void> setTrackOpenState(std::vector<std::string>, bool) override;
    ProToolsSessionEventStream sessionEvents() override;

private:
    // Records the call, waits for its hold, throws its scripted failure.
    QCoro::Task<void> enter(std::string operation, std::string record = {});
    std::map<std::string, std::exception_ptr> failures_;
    std::map<std::string, Hold> holds_;
};

} // namespace ptk
