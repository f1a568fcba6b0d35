#pragma once

#include <Quenda2/automation/windows/DAWWindowOps.h>

#include <VeltoProToolsKit/client/PTSLClient.h>

#include <SystemKit/accessibility/Element.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {

class ClipboardGuard;

// Deletes tracks by name: PTSL's DeleteTracks from Pro Tools 2025.10, else per track through the
// Track menu, the track emptied of its clips first (unless the session report lists it without
// any) and the track list checked until it is gone. Clips it cannot put back onto a surviving
// track are held on the clipboard by the client's ClipboardGuard. Main thread; built by its
// callers for each use.
class ProToolsTrackDeletion {
public:
    ProToolsTrackDeletion(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper = sk::systemSleeper(),
                          sk::Workspace& workspace = sk::Workspace::shared());

    // Called right before each write of the Track menu's sequence (select, Cut, select, Delete,
    // and a paste back), and after each read of whether a track went; it throws to end the
    // deletion there, e.g. JobInterrupted when the job's session is no longer the one open. A
    // JobInterrupted thrown while a Cut's clips are neither deleted with their track nor pasted
    // back leaves with a note that the track's clip is on the clipboard.
    using StepCheck = std::function<QCoro::Task<void>(std::string step)>;
    void setStepCheck(StepCheck check) { stepCheck_ = std::move(check); }

    // Deletes the tracks with exactly these names (empty names dropped). Throws the client's
    // error on the PTSL path, PTSLError::commandFailed on the legacy path. With `keepClipboard`,
    // or while the clipboard guard holds clips an earlier step could not put back, the legacy
    // path cuts nothing: it deletes the tracks whole, so that those clips stay on the clipboard.
    QCoro::Task<void> deleteTracks(std::vector<std::string> names, bool keepClipboard = false);

    // Steps a slider by its increment and decrement actions towards `target`; the value it ends
    // on, none when it reported no number at the start.
    static std::optional<int> stepSlider(const sk::ax::Element& slider, int target);

private:
    // Whole timeline (samples 0 to 2147483647) on this one track.
    QCoro::Task<void> selectWholeTrack(const std::string& name);
    // Cuts the track's clips to the clipboard; true when the Cut went through. Throws only what
    // the step check throws. Only for a track that may hold clips: a Cut of an empty one puts
    // nothing there to paste back.
    QCoro::Task<bool> clearTrackClips(const std::string& name);
    // Track ▸ Delete until the track list no longer has the name, three attempts. Throws only what
    // the step check throws.
    QCoro::Task<bool> deleteWithRetries(const std::string& name);
    // Pastes the clipboard back where clearTrackClips cut it from. Throws only what the step
    // check throws.
    QCoro::Task<bool> pasteClipsBack(const std::string& name);
    // The step check at `step` (before a write, or after a read or a Cut whose reply was lost);
    // when it throws JobInterrupted, the clips a Cut left on the clipboard are named.
    QCoro::Task<void> checkStep(std::string step);

    // Clips a Cut took from a track that has neither been deleted nor had them pasted back;
    // `confirmed` unless the Cut's reply was lost with the connection.
    struct CutClips {
        std::string track;
        bool confirmed = true;
    };

    ptk::PTSLClient& ptsl_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    std::shared_ptr<ClipboardGuard> clipboard_;
    StepCheck stepCheck_;
    std::optional<CutClips> cutClips_;
};

} // namespace quenda
