#pragma once

#include <Quenda2/automation/windows/DAWWindowOps.h>
#include <Quenda2/model/StereoTrackPair.h>

#include <VeltoProToolsKit/client/PTSLClient.h>
#include <VeltoProToolsKit/model/SessionImport.h>
#include <VeltoProToolsKit/model/Track.h>

#include <SystemKit/files/FileURL.h>
#include <SystemKit/time/Sleeper.h>
#include <SystemKit/workspace/Workspace.h>

#include <QCoro/QCoroTask>

#include <cstddef>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace quenda {

class ClipboardGuard;
class ProToolsTrackDeletion;

// Mono left/right track pairs: found by their names, their source files interleaved for the
// editor, and folded into stereo tracks in Pro Tools. Main thread.
class ProToolsStereoCombine {
public:
    struct FileURLOrder {
        bool operator()(const sk::FileURL& a, const sk::FileURL& b) const { return a.native() < b.native(); }
    };
    struct CombineResult {
        // The pairs folded into one stereo track, each under the name that track has: the pair's
        // base, or the temporary name when the final rename failed.
        std::vector<StereoTrackPair> merged;
        std::vector<std::string> notes;
    };
    // One folded pair: the stereo track's name and the notes of a merge that succeeded with a warning.
    struct PairMerge {
        std::string name;
        std::vector<std::string> notes;
    };
    struct SessionPairs {
        std::vector<ptk::SessionTrackImport> tracks;
        std::vector<StereoTrackPair> pairs;
        std::map<sk::FileURL, sk::FileURL, FileURLOrder> originals; // merged file -> the left source it replaces
    };
    struct CollapsedTracks {
        std::vector<ptk::SessionTrackImport> tracks;
        std::vector<StereoTrackPair> pairs;
    };
    // Stereo name -> (left source file -> merged file).
    using MergedByBase = std::map<std::string, std::map<sk::FileURL, sk::FileURL, FileURLOrder>>;

    ProToolsStereoCombine(ptk::PTSLClient& ptsl, DAWWindowOps& windowOps, sk::Sleeper& sleeper = sk::systemSleeper(),
                          sk::Workspace& workspace = sk::Workspace::shared());

    // --- Folding pairs in Pro Tools ---
    // Never throws; a stop ends it early with what it has.
    QCoro::Task<CombineResult> combine(std::vector<StereoTrackPair> pairs, std::vector<ptk::Track> tracks,
                                       std::stop_token stop = {});
    // Folds one pair; the mono tracks go only once the session report shows the clips on the new
    // stereo track. Throws the failed step's error. A pair with clips is not begun while the
    // client's clipboard guard holds clips (a Cut would replace them), and clips it cannot put
    // back go into that guard.
    QCoro::Task<PairMerge> mergePair(StereoTrackPair pair);

    // --- Finding pairs (no Pro Tools needed) ---
    static std::vector<StereoTrackPair> detectPairs(const std::vector<std::string>& names);
    static QCoro::Task<SessionPairs> detectPairsInSession(std::vector<ptk::SessionTrackImport> tracks, bool interleave);
    static CollapsedTracks collapsePairs(const std::vector<ptk::SessionTrackImport>& tracks,
                                         const MergedByBase& mergedByBase, bool interleave);
    static std::vector<std::string> memberNames(const std::string& name, const std::vector<StereoTrackPair>& pairs);
    // The most file merges at one time: 2 below 4 processors, else half of them.
    static std::size_t mergeConcurrency();

private:
    // --- The steps of mergePair, in order ---
    // Refuses the pair's Cut while clips an earlier step could not put back are on the clipboard.
    QCoro::Task<void> refuseWhileClipsHeld(const StereoTrackPair& pair);
    // The stereo track created above the left one; its name.
    QCoro::Task<std::string> createStereoTrack(const StereoTrackPair& pair);
    // Both tracks' clips cut and pasted onto the new track and looked for there; on a failure
    // they are put back and the new track deleted again.
    QCoro::Task<void> moveClipsOntoStereoTrack(const StereoTrackPair& pair, const std::string& newName,
                                               ProToolsTrackDeletion& deletion);
    // The emptied mono tracks deleted; notes naming those still in the session.
    QCoro::Task<std::vector<std::string>> deleteMonoTracks(const StereoTrackPair& pair,
                                                           ProToolsTrackDeletion& deletion);
    QCoro::Task<PairMerge> renameToBase(const StereoTrackPair& pair, const std::string& newName,
                                        std::vector<std::string> notes);

    ptk::PTSLClient& ptsl_;
    DAWWindowOps& windowOps_;
    sk::Sleeper& sleeper_;
    sk::Workspace& workspace_;
    std::shared_ptr<ClipboardGuard> clipboard_;
};

} // namespace quenda
