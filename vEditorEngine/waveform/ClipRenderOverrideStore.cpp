/*
 * Keeps the list of clip previews and calls onChange when what is drawn changes. A gesture calls
 * setLive as it moves, then either cancel, which drops its entry at once, or commit, which keeps
 * it until releasePendingCommit or the posted clearPendingCommit removes it. Cards on their way
 * back use setReturning and endReturn on the same list. Each method looks its entry up afresh and
 * checks its phase, so a commit, cancel or release that comes at the wrong time does nothing.
 */
#include <vEditorEngine/waveform/ClipRenderOverrideStore.h>

#include <SystemKit/concurrency/MainThread.h>

#include <algorithm>

namespace ve {

// self_ is a shared cell holding this store's address. Posted jobs keep only a weak hold on it, so
// they can tell when the store is gone.
ClipRenderOverrideStore::ClipRenderOverrideStore(Post post)
    : post_(std::move(post)), self_(std::make_shared<ClipRenderOverrideStore*>(this))
{
    if (!post_) {
        post_ = [](std::function<void()> job) { sk::postToMain(std::move(job)); };
    }
}

ClipRenderOverrideStore::~ClipRenderOverrideStore()
{
    *self_ = nullptr;
}

namespace {

using Phase = ClipRenderOverrideStore::Phase;
using PhaseCase = ClipRenderOverrideStore::PhaseCase;

template <class Entries>
auto entryOf(Entries& entries, const QUuid& clipID)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const Phase& entry) { return entry.carried.clipID == clipID; });
}

// The entry of the gesture: the one live or waiting for its edit.
template <class Entries>
auto gestureEntry(Entries& entries)
{
    return std::find_if(entries.begin(), entries.end(), [](const Phase& entry) {
        return entry.kind == PhaseCase::live || entry.kind == PhaseCase::pendingCommit;
    });
}

} // namespace

ClipRenderOverrideStore::Phase ClipRenderOverrideStore::phase() const
{
    const auto found = gestureEntry(entries_);
    return found == entries_.end() ? Phase{} : *found;
}

ClipRenderOverrideStore::Phase ClipRenderOverrideStore::phase(const QUuid& clipID) const
{
    const auto found = entryOf(entries_, clipID);
    return found == entries_.end() ? Phase{} : *found;
}

// Entries waiting for their edit or returning are included along with the live one.
std::vector<ClipRenderOverrideStore::Override> ClipRenderOverrideStore::activeOverrides() const
{
    std::vector<Override> overrides;
    overrides.reserve(entries_.size());
    for (const Phase& entry : entries_) {
        overrides.push_back(entry.carried);
    }
    return overrides;
}

void ClipRenderOverrideStore::changed()
{
    if (onChange) {
        onChange();
    }
}

void ClipRenderOverrideStore::setLive(const Override& preview)
{
    const auto gesture = gestureEntry(entries_);
    // An unchanged preview is not reported again. One that holds a NaN never compares equal, so it
    // is reported each time.
    if (gesture != entries_.end() && gesture->kind == PhaseCase::live && gesture->carried == preview) {
        return;
    }
    // The old gesture goes before the clip is looked up, since erasing would make an iterator
    // found earlier invalid.
    if (gesture != entries_.end()) {
        entries_.erase(gesture);
    }
    // The drag takes its clip over from a card of it still on its way back.
    if (const auto own = entryOf(entries_, preview.clipID); own != entries_.end()) {
        *own = {PhaseCase::live, preview};
    } else {
        entries_.push_back({PhaseCase::live, preview});
    }
    changed();
}

void ClipRenderOverrideStore::commit()
{
    const auto gesture = gestureEntry(entries_);
    if (gesture == entries_.end() || gesture->kind != PhaseCase::live) {
        return;
    }
    // No call to changed here: the phase moves on, but the clip is drawn just as before.
    gesture->kind = PhaseCase::pendingCommit;
    // The number ties the posted job to this commit. If commit 5 is followed by a new drag and
    // commit 6, the job of 5 finds 6 and leaves the newer entry alone.
    ++generation_;
    const std::int64_t generation = generation_;
    std::weak_ptr<ClipRenderOverrideStore*> weak = self_;
    // The job takes its own copy of the poster, because the store may be destroyed before the
    // first turn runs.
    Post post = post_;
    post_([weak, post, generation] {
        // The second turn: the host's update that follows the edit gets one turn to release it.
        post([weak, generation] {
            if (const auto self = weak.lock(); self && *self != nullptr) {
                (*self)->clearPendingCommit(generation);
            }
        });
    });
}

void ClipRenderOverrideStore::clearPendingCommit(std::int64_t generation)
{
    const auto gesture = gestureEntry(entries_);
    if (generation != generation_ || gesture == entries_.end() || gesture->kind != PhaseCase::pendingCommit) {
        return;
    }
    entries_.erase(gesture);
    changed();
}

// Drops a live preview only; one already committed stays until its edit is shown or its wait runs
// out.
void ClipRenderOverrideStore::cancel()
{
    const auto gesture = gestureEntry(entries_);
    if (gesture == entries_.end() || gesture->kind != PhaseCase::live) {
        return;
    }
    entries_.erase(gesture);
    changed();
}

// Leaves a live preview alone, so an update that arrives during a new drag does not remove it.
void ClipRenderOverrideStore::releasePendingCommit()
{
    const auto gesture = gestureEntry(entries_);
    if (gesture == entries_.end() || gesture->kind != PhaseCase::pendingCommit) {
        return;
    }
    entries_.erase(gesture);
    changed();
}

void ClipRenderOverrideStore::setReturning(const Override& shown)
{
    const auto own = entryOf(entries_, shown.clipID);
    if (own == entries_.end()) {
        entries_.push_back({PhaseCase::returning, shown});
        changed();
        return;
    }
    // A live drag wins over the card's motion, and a repeat of the place already shown is no
    // change.
    if (own->kind == PhaseCase::live || (own->kind == PhaseCase::returning && own->carried == shown)) {
        return;
    }
    // Also ends the clip's pending commit: the motion now says where it is drawn until it ends.
    *own = {PhaseCase::returning, shown};
    changed();
}

void ClipRenderOverrideStore::endReturn(const QUuid& clipID)
{
    // A card back at its place at once (no motion) also ends the wait for its edit.
    const auto own = entryOf(entries_, clipID);
    if (own == entries_.end() || (own->kind != PhaseCase::returning && own->kind != PhaseCase::pendingCommit)) {
        return;
    }
    entries_.erase(own);
    changed();
}

} // namespace ve
