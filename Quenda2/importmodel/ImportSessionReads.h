#pragma once
// What the import screen reads from Pro Tools as its choices need it: the timeline selection for
// Selection, the markers for Marker, and the session's track list for Below a Track, each after
// registering with PTSL. One read per choice at a time: a new key cancels the read it replaces,
// and a read writes into the model only while its task stands and its choice still holds.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/model/SessionInfo.h>

#include <optional>
#include <stop_token>
#include <string>

namespace quenda {

class ImportSessionReads {
public:
    static constexpr std::string_view anchorsFailure =
        "Couldn\u2019t read this session\u2019s tracks from Pro Tools \u2014 try again, or pick another placement.";

    // Both must outlive the reads.
    ImportSessionReads(ptk::PTSLClient& client, ProToolsImportSessionViewModel& model);
    ~ImportSessionReads();
    ImportSessionReads(const ImportSessionReads&) = delete;
    ImportSessionReads& operator=(const ImportSessionReads&) = delete;

    // The open session as the track list is keyed: its standardised path, else its name; none
    // without a session.
    static std::optional<std::string> sessionKey(const std::optional<ptk::SessionInfo>& session);

    // The screen came on screen, or the choice changed: Selection reads the selection; Marker
    // reads the markers while none are listed (also after a failed read).
    void importTypeChanged();
    // The open session changed: its track list is read unless it is in hand.
    void sessionChanged(const std::optional<ptk::SessionInfo>& session);
    // Below a Track reads the track list again.
    void placeTracksChanged();
    // The screen went away: every read stops and stores nothing.
    void cancelAll();

    QCoro::Task<void> loadTimelineSelection(std::stop_token stop);
    QCoro::Task<void> loadMarkers(std::stop_token stop);
    QCoro::Task<void> loadPlacementAnchors(std::optional<std::string> key, bool force, std::stop_token stop);

private:
    QCoro::Task<bool> registered();

    ptk::PTSLClient& client_;
    ProToolsImportSessionViewModel& model_;
    std::optional<std::string> sessionKey_;
    std::optional<std::string> anchorsReadKey_; // the session whose track list is being read
    sk::TaskHandle<void> importTypeRead_;
    sk::TaskHandle<void> anchorsRead_;
};

} // namespace quenda
