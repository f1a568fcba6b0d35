// Snapshot undo: every change of a document property records the state before it as the pending
// step, and a later turn of the main loop commits it, so all changes of one turn are one step.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <cstddef>
#include <utility>

namespace ve {

namespace {

constexpr std::size_t historyLimit = 64;
// Measured from the latest merged change, not from the first one of the run.
constexpr double coalescingWindow = 0.75; // seconds, exclusive

} // namespace

// Read from a monotonic clock, so a change of the system time can't stretch or shrink the
// coalescing window.
double MultiTrackEngine::uptimeSeconds() const
{
    const auto sinceStart = clock_->monotonicNow().time_since_epoch();
    return std::chrono::duration<double>(sinceStart).count();
}

// Expects tracks_ to hold the new list already, with previous being the one it replaced.
// Renumbering lanes sets the tracks again; the guard keeps that inner change from recording a step
// or starting another renumbering.
void MultiTrackEngine::registerUndo(const TrackList& previous)
{
    if (isReindexingLanes_) {
        return;
    }
    captureUndo("Edit Timeline", [&previous](TimelineSnapshot& s) { s.tracks = previous; });
    reindexLanes();
    if (!isReindexingLanes_) {
        recomputeLanePeaks();
    }
}

void MultiTrackEngine::captureUndo(const std::string& defaultName,
                                   const std::function<void(TimelineSnapshot&)>& putBackPrevious)
{
    // Taken before the early returns, so a key is used up by the next change even if that change
    // records nothing, and can't attach itself to a later, unrelated edit.
    std::optional<TimelineSnapshot::CoalescingKey> key = std::exchange(nextUndoCoalescingKey_, std::nullopt);
    // A pending step already holds the state from before the first change, so later changes join
    // it and must not overwrite it.
    if (!isUndoEnabled_ || isRestoringUndo_ || pendingUndo_) {
        return;
    }
    // The snapshot is taken from the current state, in which the property has already changed;
    // putBackPrevious then restores that one property to its old value.
    TimelineSnapshot snapshot = makeSnapshot(undoGroupActionName_.value_or(defaultName), key);
    putBackPrevious(snapshot);
    pendingUndo_ = std::move(snapshot);
    scheduleUndoCommit();
}

void MultiTrackEngine::scheduleUndoCommit()
{
    // Queued to this object: a commit whose engine is gone never runs.
    QMetaObject::invokeMethod(
        this, [this] { commitPendingUndo(); }, Qt::QueuedConnection);
}

void MultiTrackEngine::commitPendingUndo()
{
    // Inside a group the step stays pending; the outermost endUndoGroup commits it.
    if (undoGroupDepth_ > 0 || !pendingUndo_) {
        return;
    }
    TimelineSnapshot snapshot = std::move(*pendingUndo_);
    pendingUndo_.reset();
    // Selection fields are left out of the comparison, so a step whose document content ended up
    // unchanged is dropped.
    if (snapshot.tracks == tracks_ && snapshot.markers == markers_ && snapshot.mutedTrackIDs == mutedTrackIDs_
        && snapshot.soloedTrackIDs == soloedTrackIDs_ && snapshot.faderDB == faderDB_) {
        return;
    }
    // Merging keeps the older snapshot and refreshes only its time. Changes with one key at 10.0,
    // 10.5 and 11.0 seconds become a single step, each gap being below 0.75, and one undo returns
    // to the state before 10.0.
    if (snapshot.coalescingKey && !undoStack_.empty() && undoStack_.back().coalescingKey == snapshot.coalescingKey
        && snapshot.timestamp - undoStack_.back().timestamp < coalescingWindow) {
        undoStack_.back().timestamp = snapshot.timestamp;
        return;
    }
    undoStack_.push_back(std::move(snapshot));
    if (undoStack_.size() > historyLimit) {
        // Drops the oldest steps and keeps the newest 64.
        undoStack_.erase(undoStack_.begin(), undoStack_.end() - static_cast<std::ptrdiff_t>(historyLimit));
    }
    redoStack_.clear();
    publishUndoState();
}

void MultiTrackEngine::publishUndoState()
{
    setCanUndo(!undoStack_.empty());
    setCanRedo(!redoStack_.empty());
    setUndoActionName(undoStack_.empty() ? OptionalText{} : OptionalText{undoStack_.back().actionName});
    setRedoActionName(redoStack_.empty() ? OptionalText{} : OptionalText{redoStack_.back().actionName});
}

void MultiTrackEngine::undo()
{
    restoreFromStack(undoStack_, redoStack_);
}

void MultiTrackEngine::redo()
{
    restoreFromStack(redoStack_, undoStack_);
}

void MultiTrackEngine::restoreFromStack(std::vector<TimelineSnapshot>& source,
                                        std::vector<TimelineSnapshot>& destination)
{
    // Must come before the stack is tested. A change still pending becomes the step that undo
    // takes back; for redo, committing a new step empties the redo stack, which is the source
    // here, so nothing is redone.
    commitPendingUndo();
    if (source.empty()) {
        return;
    }
    TimelineSnapshot restored = std::move(source.back());
    source.pop_back();
    // The current state goes to the other stack under the same action name, so undo and redo show
    // one name for the step. It carries no key, so later edits can't merge into it.
    destination.push_back(makeSnapshot(restored.actionName, std::nullopt));
    applySnapshot(restored);
    publishUndoState();
}

TimelineSnapshot MultiTrackEngine::makeSnapshot(const std::string& actionName,
                                                const std::optional<TimelineSnapshot::CoalescingKey>& key) const
{
    TimelineSnapshot snapshot;
    snapshot.tracks = tracks_;
    snapshot.markers = markers_;
    snapshot.mutedTrackIDs = mutedTrackIDs_;
    snapshot.soloedTrackIDs = soloedTrackIDs_;
    snapshot.faderDB = faderDB_;
    snapshot.selectedTrackID = selectedTrackID_;
    snapshot.selectedTrackIDs = selectedTrackIDs_;
    snapshot.selectedClipID = selectedClipID_;
    snapshot.selection = selection_;
    snapshot.actionName = actionName;
    snapshot.coalescingKey = key;
    snapshot.timestamp = uptimeSeconds();
    return snapshot;
}

void MultiTrackEngine::applySnapshot(const TimelineSnapshot& snapshot)
{
    // While this is set, captureUndo records nothing, so the setters below don't turn the restore
    // into a new step.
    isRestoringUndo_ = true;
    setTracks(snapshot.tracks);
    setMarkers(snapshot.markers);
    setMutedTrackIDs(snapshot.mutedTrackIDs);
    setSoloedTrackIDs(snapshot.soloedTrackIDs);
    setFaderDB(snapshot.faderDB);
    setSelectedTrackID(snapshot.selectedTrackID);
    setSelectedTrackIDs(snapshot.selectedTrackIDs);
    setSelectedClipID(snapshot.selectedClipID);
    setSelection(snapshot.selection);
    ++orderVersion_;
    // The player is updated by hand after the tracks, mutes, solos and faders are all back, so the
    // gains are computed from the complete restored state.
    player_->setTracks(tracks_);
    recomputeLaneGains();
    isRestoringUndo_ = false;
}

void MultiTrackEngine::reindexLanes()
{
    if (isReindexingLanes_) {
        return;
    }
    bool stale = false;
    // Checks first and stops at the first wrong index, so a list already numbered 0, 1, 2 is not
    // set again.
    for (std::size_t i = 0; i < tracks_.size() && !stale; ++i) {
        stale = tracks_[i].index != static_cast<std::int64_t>(i);
    }
    if (!stale) {
        return;
    }
    isReindexingLanes_ = true;
    TrackList renumbered = tracks_;
    for (std::size_t i = 0; i < renumbered.size(); ++i) {
        renumbered[i].index = static_cast<std::int64_t>(i);
    }
    setTracks(std::move(renumbered));
    isReindexingLanes_ = false;
}

void MultiTrackEngine::beginUndoGroup(const std::string& name)
{
    // Only the outermost group sets the name; nested groups merely count.
    if (undoGroupDepth_++ == 0) {
        undoGroupActionName_ = name;
    }
}

void MultiTrackEngine::endUndoGroup()
{
    // An end without a matching begin is ignored, so the depth never drops below zero.
    if (undoGroupDepth_ <= 0) {
        return;
    }
    if (--undoGroupDepth_ == 0) {
        undoGroupActionName_.reset();
        commitPendingUndo();
    }
}

void MultiTrackEngine::clearUndoHistory()
{
    undoStack_.clear();
    redoStack_.clear();
    // A commit already queued then finds nothing pending and returns.
    pendingUndo_.reset();
    nextUndoCoalescingKey_.reset();
    publishUndoState();
}

// Turning undo off discards the history, so turning it on again starts with empty stacks.
void MultiTrackEngine::setIsUndoEnabled(bool enabled)
{
    isUndoEnabled_ = enabled;
    if (!enabled) {
        clearUndoHistory();
    }
}

} // namespace ve
