// Track order and track edits: removing a track, moving tracks by rows, imposing an order,
// renaming and recategorising. A change of the set or order of the tracks raises orderVersion and
// hands the player the new list and then the gains; all assignments of one operation are one undo
// step.

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <vEditorEngine/internal/DocumentLookup.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/text/Text.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ve {

namespace {

using internal::indexOfTrack;
using internal::without;

// Compares the ids alone, so a changed name or category still counts as the same order. Lists of
// different length never match.
bool sameOrder(const TrackList& a, const TrackList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Track& x, const Track& y) { return x.id == y.id; });
}

std::string joinedNames(const TrackList& tracks)
{
    std::vector<std::string> names;
    names.reserve(tracks.size());
    for (const Track& t : tracks) {
        names.push_back(t.name);
    }
    return sk::text::joined(names, "|");
}

// from + rows held within 0 … upper (from itself within it), without overflowing on the way for row
// counts far out of range.
std::int64_t movedWithin(std::int64_t from, std::int64_t rows, std::int64_t upper)
{
    // Neither test adds rows to from, which is what keeps huge counts from overflowing. With from
    // 2 and upper 5, rows 10 exceeds 3 and gives 5, rows -7 is below -2 and gives 0, and rows 1
    // gives 3.
    return rows > upper - from ? upper : (rows < -from ? 0 : from + rows);
}

} // namespace

// Raises the version even for an unchanged order, so callers compare with sameOrder first. The
// player is given tracks_ because order has been moved from by then.
void MultiTrackEngine::publishOrder(TrackList order)
{
    ++orderVersion_;
    setTracks(std::move(order));
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

// An unknown id returns before anything changes, so orderVersion_ rises only for a real removal.
void MultiTrackEngine::removeTrack(const QUuid& trackID)
{
    const QUuid track = trackID; // the argument may be a field this clears
    if (!indexOfTrack(tracks_, track)) {
        return;
    }
    ++orderVersion_;
    TrackList remaining;
    remaining.reserve(tracks_.size());
    std::copy_if(tracks_.begin(), tracks_.end(), std::back_inserter(remaining),
                 [&](const Track& t) { return t.id != track; });
    setTracks(std::move(remaining));

    // The anchor is dropped, not passed to another selected track as toggleTrackSelection does;
    // the other selected tracks stay selected.
    if (selectedTrackID_ == track) {
        setSelectedTrackID(std::nullopt);
    }
    setSelectedTrackIDs(without(selectedTrackIDs_, track));
    if (selectedClipID_) {
        // Works only after setTracks above: the search runs over the shortened list, so a selected
        // clip that went with its track is no longer found.
        if (!internal::findClip(tracks_, *selectedClipID_)) {
            setSelectedClipID(std::nullopt);
        }
    }

    setMutedTrackIDs(without(mutedTrackIDs_, track));
    setSoloedTrackIDs(without(soloedTrackIDs_, track));
    setFaderDB(without(faderDB_, track));
    lanePeaks_.erase(track);
    lanePeaksRevision_.reset();

    player_->setTracks(tracks_);
    recomputeLaneGains();
}

// Moves the whole selection when the track is part of a selection of two or more; otherwise moves
// this track alone and leaves the selection as it is.
void MultiTrackEngine::moveSelectedTracks(const QUuid& track, std::int64_t rows)
{
    const std::optional<std::size_t> found = indexOfTrack(tracks_, track);
    const bool inSelection = selectedTrackIDs_.contains(track);
    // Logged before any early return, so a move that changes nothing, or one for an unknown id
    // (shown as "?"), leaves a line too.
    logSelection("moveTrack(" + (found ? tracks_[*found].name : std::string("?")) + ", by: " + std::to_string(rows)
                 + ") inSelection=" + (inSelection ? "true" : "false"));

    if (selectedTrackIDs_.size() > 1 && inSelection) {
        moveSelection(rows);
        return;
    }
    if (!found) {
        return;
    }
    const auto i = static_cast<std::int64_t>(*found);
    const auto last = static_cast<std::int64_t>(tracks_.size()) - 1;
    // The target is a place in the list once the track has been taken out, and that list still
    // accepts an insert at last. Moving index 1 of five tracks by 2 gives 3: the track is erased,
    // inserted at 3 and ends up at index 3.
    const std::int64_t target = movedWithin(i, rows, last);
    if (target == i) {
        return;
    }

    ++orderVersion_;
    TrackList list = tracks_;
    Track moving = list[*found];
    list.erase(list.begin() + i);
    setTracks(list);
    // Read back instead of reusing the local list, because setting the tracks can renumber their
    // index fields through reindexLanes.
    list = tracks_;
    list.insert(list.begin() + target, std::move(moving));
    setTracks(std::move(list));
    player_->setTracks(tracks_);
    recomputeLaneGains();
}

// Gathers the selected tracks, even scattered ones, into one block in their current order and
// moves it. With B and D selected in A B C D E, rows 1 gives top 1, rest A C E and insertAt 2, so
// the result is A C B D E; rows -1 gives B D A C E.
void MultiTrackEngine::moveSelection(std::int64_t rows)
{
    // Without this, a move by zero rows would still pull a scattered selection together.
    if (rows == 0) {
        return;
    }
    TrackList block;
    TrackList rest;
    std::optional<std::size_t> top;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (selectedTrackIDs_.contains(tracks_[i].id)) {
            block.push_back(tracks_[i]);
            if (!top) {
                top = i;
            }
        } else {
            rest.push_back(tracks_[i]);
        }
    }
    if (block.empty()) {
        return;
    }
    // Every track above the first selected one is unselected, so top is also the block's place in
    // the rest.
    const auto topIndex = static_cast<std::int64_t>(*top);
    const auto restCount = static_cast<std::int64_t>(rest.size());
    const std::int64_t insertAt = movedWithin(topIndex, rows, restCount);

    TrackList order;
    order.reserve(tracks_.size());
    order.insert(order.end(), rest.begin(), rest.begin() + insertAt);
    order.insert(order.end(), block.begin(), block.end());
    order.insert(order.end(), rest.begin() + insertAt, rest.end());

    internal::selectionLogger().notice(
        "moveSelection by=", sk::log::pub(rows), " top=", sk::log::pub(topIndex), " insertAt=", sk::log::pub(insertAt),
        " before=[", sk::log::pub(joinedNames(tracks_)), "] after=[", sk::log::pub(joinedNames(order)), "]");

    // A block already against the edge it is pushed towards comes out unchanged; it must not raise
    // orderVersion_ or reach the player.
    if (sameOrder(order, tracks_)) {
        return;
    }
    publishOrder(std::move(order));
}

void MultiTrackEngine::applyTrackOrder(const std::vector<QUuid>& order)
{
    // A repeated id counts at its first place.
    std::map<QUuid, std::size_t> rank;
    for (std::size_t i = 0; i < order.size(); ++i) {
        rank.try_emplace(order[i], i);
    }
    // Tracks the order doesn't name share the largest key, and the stable sort keeps them in their
    // current sequence at the end. For tracks A B C D the order C, A gives C A B D. Ids that match
    // no track have no effect.
    const auto keyOf = [&](const Track& t) {
        const auto found = rank.find(t.id);
        return found != rank.end() ? found->second : std::numeric_limits<std::size_t>::max();
    };
    TrackList sorted = tracks_;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Track& a, const Track& b) { return keyOf(a) < keyOf(b); });
    if (sameOrder(sorted, tracks_)) {
        return;
    }
    publishOrder(std::move(sorted));
}

// A name that is blank after trimming, or canonically equal to the current one, changes nothing.
void MultiTrackEngine::renameTrack(const QUuid& track, const std::string& name)
{
    const std::string trimmed = sk::text::trimmingWhitespaceAndNewlines(name);
    if (trimmed.empty()) {
        return;
    }
    const std::optional<std::size_t> i = indexOfTrack(tracks_, track);
    if (!i) {
        return;
    }
    if (sk::text::equalCanonical(tracks_[*i].name, trimmed)) {
        return;
    }
    // Holds the lowercased names of the other tracks only. The track's own name is left out so
    // that changing just its case, such as "bass" to "Bass", doesn't collide with itself.
    std::set<std::string> taken;
    for (const Track& t : tracks_) {
        if (t.id != track) {
            taken.insert(sk::text::lowercased(t.name));
        }
    }
    TrackList list = tracks_;
    list[*i].name = uniqueTrackName(trimmed, taken);
    setTracks(std::move(list));
}

// Applies to the whole selection when the track belongs to a selection of two or more, else to
// this track alone. If at least one category changed, all targets are regrouped, including those
// that already had the category.
void MultiTrackEngine::setTrackCategory(const QUuid& track, const TrackCategory& category)
{
    const TrackIDSet targets =
        selectedTrackIDs_.size() > 1 && selectedTrackIDs_.contains(track) ? selectedTrackIDs_ : TrackIDSet{track};
    bool changed = false;
    for (const QUuid& id : targets) {
        const std::optional<std::size_t> i = indexOfTrack(tracks_, id);
        // The selection may hold ids that name no track; they are skipped here.
        if (!i || tracks_[*i].category == category) {
            continue;
        }
        TrackList list = tracks_;
        list[*i].category = category;
        setTracks(std::move(list));
        changed = true;
    }
    if (changed) {
        regroupByCategory(targets, category);
    }
}

// Moves the given tracks, in their current order, to just behind the last other track of the
// category. If A and C have the category in A B C D and M joins it, the result is A B C M D,
// wherever M stood before.
void MultiTrackEngine::regroupByCategory(const std::set<QUuid>& tracks, const TrackCategory& category)
{
    TrackList moved;
    TrackList rest;
    for (const Track& t : tracks_) {
        (tracks.contains(t.id) ? moved : rest).push_back(t);
    }
    if (rest.empty()) {
        return;
    }
    // Searched from the back to find the last match. When no other track has the category, there
    // is no group to join and the tracks stay where they are.
    const auto last = std::find_if(rest.rbegin(), rest.rend(), [&](const Track& t) { return t.category == category; });
    if (last == rest.rend()) {
        return;
    }
    const auto after = last.base(); // just past the last track of the category
    TrackList order;
    order.reserve(tracks_.size());
    order.insert(order.end(), rest.begin(), after);
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), after, rest.end());
    if (sameOrder(order, tracks_)) {
        return;
    }
    publishOrder(std::move(order));
}

} // namespace ve
