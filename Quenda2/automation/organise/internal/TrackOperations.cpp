#include <Quenda2/automation/organise/ProToolsOrganize.h>

#include <Quenda2/automation/reorder/ProToolsTrackReorder.h>
#include <Quenda2/automation/JobSessionGuard.h>
#include <Quenda2/automation/tracks/ProToolsTrackDeletion.h>

#include <utility>

// The track operations the organise run uses, each built on the spot from this object's client
// and window operations and dropped after use, unless a test put its own in their place.
namespace quenda {

void ProToolsOrganize::setTrackOperations(TrackOperations operations)
{
    trackOperations_ = std::move(operations);
}

QCoro::Task<void> ProToolsOrganize::deleteTracks(std::vector<std::string> names)
{
    if (trackOperations_.deleteTracks) {
        auto deleting = trackOperations_.deleteTracks(std::move(names));
        co_await std::move(deleting);
        co_return;
    }
    ProToolsTrackDeletion deletion(ptsl_, windowOps_, sleeper_, workspace_);
    deletion.setStepCheck([this](std::string step) { return confirmDeletionStep(std::move(step)); });
    auto deleting = deletion.deleteTracks(std::move(names));
    co_await std::move(deleting);
}

QCoro::Task<void> ProToolsOrganize::confirmDeletionStep(std::string step)
{
    // A look, not a check: once the job's stop is requested its calls are cancelled, and a read
    // would fail as a lost connection and hide the cancellation the job ends with.
    co_await sessionGuard_.confirmRead(std::move(step));
}

QCoro::Task<ProToolsStereoCombine::CombineResult>
ProToolsOrganize::combinePairs(std::vector<StereoTrackPair> pairs, std::vector<ptk::Track> tracks, std::stop_token stop)
{
    if (trackOperations_.combinePairs) {
        auto combining = trackOperations_.combinePairs(std::move(pairs), std::move(tracks), stop);
        co_return co_await std::move(combining);
    }
    ProToolsStereoCombine combine(ptsl_, windowOps_, sleeper_, workspace_);
    auto combining = combine.combine(std::move(pairs), std::move(tracks), stop);
    co_return co_await std::move(combining);
}

QCoro::Task<std::vector<std::string>> ProToolsOrganize::placeInFolder(std::vector<std::string> tracks,
                                                                      std::string folder)
{
    if (trackOperations_.placeInFolder) {
        auto placing = trackOperations_.placeInFolder(std::move(tracks), std::move(folder));
        co_return co_await std::move(placing);
    }
    ProToolsTrackReorder reorder(ptsl_, windowOps_, sleeper_, workspace_, clock_);
    auto placing = reorder.placeInFolders(std::move(tracks), std::move(folder));
    co_return co_await std::move(placing);
}

QCoro::Task<std::vector<std::string>> ProToolsOrganize::reorderToEditorOrder(std::vector<std::string> desired)
{
    if (trackOperations_.reorderToEditorOrder) {
        auto reordering = trackOperations_.reorderToEditorOrder(std::move(desired));
        co_return co_await std::move(reordering);
    }
    ProToolsTrackReorder reorder(ptsl_, windowOps_, sleeper_, workspace_, clock_);
    auto reordering = reorder.reorderToEditorOrder(std::move(desired));
    co_return co_await std::move(reordering);
}

} // namespace quenda
