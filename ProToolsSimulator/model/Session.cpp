/*
 * Looks up and changes a session's tracks, clips and playback state. Tracks form one flat list:
 * parentId names a track's folder, is empty at the top level, and members follow their folder, an
 * order moveTracks relies on and keeps. Clips refer to their track by id, so deleteTrack must
 * remove them as well. Playback has no ticking counter: startPlayback notes a time and a position,
 * and advancePlayback works out the playhead from them.
 */
#include <ProToolsSimulator/model/Session.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace ptsim {

int bits(BitDepth depth)
{
    switch (depth) {
    case BitDepth::bit16:
        return 16;
    case BitDepth::bit24:
        return 24;
    case BitDepth::bit32Float:
        return 32;
    }
    return 24;
}

// The first match wins. The pointer leads into the tracks vector, so adding, moving or deleting
// tracks can invalidate it.
Track* Session::findTrack(const std::string& trackName)
{
    const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.name == trackName; });
    return found == tracks.end() ? nullptr : &*found;
}

const Track* Session::findTrack(const std::string& trackName) const
{
    // The cast is sound because the other overload changes nothing, and the result is const again.
    return const_cast<Session*>(this)->findTrack(trackName);
}

const Track* Session::trackWithId(const std::string& id) const
{
    const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) { return t.id == id; });
    return found == tracks.end() ? nullptr : &*found;
}

const AudioFile* Session::fileWithId(const std::string& id) const
{
    const auto found = std::find_if(files.begin(), files.end(), [&](const AudioFile& f) { return f.id == id; });
    return found == files.end() ? nullptr : &*found;
}

std::optional<std::size_t> Session::trackIndex(const std::string& trackName) const
{
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].name == trackName) {
            return i;
        }
    }
    return std::nullopt;
}

// Sorted by start; clips with equal starts keep their order in the session. An empty id finds
// nothing, or it would match the clips held only in the clip list. The pointers lead into clips
// and go stale when that vector changes.
std::vector<const Clip*> Session::clipsOnTrack(const std::string& trackId) const
{
    std::vector<const Clip*> result;
    for (const Clip& clip : clips) {
        if (!trackId.empty() && clip.trackId == trackId) {
            result.push_back(&clip);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const Clip* a, const Clip* b) { return a->start < b->start; });
    return result;
}

std::string Session::uniqueTrackName(const std::string& wanted) const
{
    if (findTrack(wanted) == nullptr) {
        return wanted;
    }
    // Takes the lowest free number: with "Audio" and "Audio.2" present the result is "Audio.1".
    // The suffix is added to the name as given, so a taken "Audio.1" becomes "Audio.1.1".
    for (int n = 1;; ++n) {
        const std::string candidate = wanted + "." + std::to_string(n);
        if (findTrack(candidate) == nullptr) {
            return candidate;
        }
    }
}

std::string Session::uniqueClipName(const std::string& wanted) const
{
    const auto taken = [&](const std::string& name) {
        return std::any_of(clips.begin(), clips.end(), [&](const Clip& c) { return c.name == name; });
    };
    if (!taken(wanted)) {
        return wanted;
    }
    for (int n = 1;; ++n) {
        char suffix[16];
        // Numbers have at least two digits: "Kick" gives "Kick-01", and after "-99" comes "-100".
        std::snprintf(suffix, sizeof suffix, "-%02d", n);
        const std::string candidate = wanted + suffix;
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

// The position just past the last placed clip: start 48000 and length 24000 give 72000. It is 0
// when no clip is on a track.
long long Session::clipsEnd() const
{
    long long end = 0;
    for (const Clip& clip : clips) {
        if (!clip.trackId.empty()) {
            end = std::max(end, clip.end());
        }
    }
    return end;
}

// Climbs the parent links, so members at any depth count, but a track is not inside itself. The
// depth limit ends the walk should the links form a loop, and a parent id that matches no track
// gives false.
bool Session::isInside(const Track& track, const std::string& folderId) const
{
    const Track* current = &track;
    for (std::size_t depth = 0; depth <= tracks.size() && !current->parentId.empty(); ++depth) {
        if (current->parentId == folderId) {
            return true;
        }
        current = trackWithId(current->parentId);
        if (current == nullptr) {
            return false;
        }
    }
    return false;
}

// Gives folderIndex itself when the folder has no members, so callers can use the result as the
// end of the folder's run.
std::size_t Session::lastMemberIndex(std::size_t folderIndex) const
{
    std::size_t last = folderIndex;
    for (std::size_t i = folderIndex + 1; i < tracks.size(); ++i) {
        if (isInside(tracks[i], tracks[folderIndex].id)) {
            last = i;
        }
    }
    return last;
}

namespace {

std::optional<std::size_t> trackIndexOfId(const Session& session, const std::string& id)
{
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        if (session.tracks[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

// An empty folderId means the top level. False leaves the session unchanged; true is also the
// answer when there is nothing to move, and unknown track ids are ignored.
bool Session::moveTracks(const std::vector<std::string>& trackIds, const std::string& folderId)
{
    const auto chosen = [&](const Track& track) {
        return std::find(trackIds.begin(), trackIds.end(), track.id) != trackIds.end();
    };
    // The chosen tracks not inside another chosen one: each takes its members along.
    std::vector<std::string> roots;
    // Walks the session's list rather than trackIds, so the roots come out in list order without
    // duplicates, whatever the caller passed. With a folder and its member both chosen, only the
    // folder is a root.
    for (const Track& track : tracks) {
        if (chosen(track) && std::none_of(trackIds.begin(), trackIds.end(), [&](const std::string& other) {
                return other != track.id && isInside(track, other);
            })) {
            roots.push_back(track.id);
        }
    }
    std::string above; // "Top": the top-level track the first leaving track sits in
    if (folderId.empty()) {
        // Tracks already at the top level stay where they are.
        std::erase_if(roots, [&](const std::string& id) { return trackWithId(id)->parentId.empty(); });
        if (roots.empty()) {
            return true;
        }
        const Track* outer = trackWithId(roots.front());
        while (outer != nullptr && !outer->parentId.empty()) {
            outer = trackWithId(outer->parentId);
        }
        if (outer == nullptr) {
            return false;
        }
        above = outer->id;
    } else {
        const Track* folder = trackWithId(folderId);
        if (folder == nullptr || !isFolder(folder->type)) {
            return false;
        }
        // A folder cannot go into itself or into one of its own members, as the parent links would
        // then form a loop.
        for (const std::string& id : roots) {
            if (id == folderId || isInside(*folder, id)) {
                return false;
            }
        }
        if (roots.empty()) {
            return true;
        }
    }
    std::vector<Track> moving;
    std::vector<Track> staying;
    std::vector<bool> moves(tracks.size(), false);
    for (const std::string& id : roots) {
        const std::size_t at = *trackIndexOfId(*this, id);
        // The whole run from the root to its last member moves, which is why members must directly
        // follow their folder.
        for (std::size_t i = at; i <= lastMemberIndex(at); ++i) {
            moves[i] = true;
        }
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        Track& track = tracks[i];
        if (!moves[i]) {
            staying.push_back(std::move(track));
            continue;
        }
        // Only the roots get a new parent; their members keep theirs, so the nesting inside a
        // moved folder survives.
        if (std::find(roots.begin(), roots.end(), track.id) != roots.end()) {
            track.parentId = folderId;
        }
        moving.push_back(std::move(track));
    }
    tracks = std::move(staying);
    // Looked up again because the indexes shifted when the moving tracks left. For the top level
    // the tracks land just above the outermost folder: F, G in F and X in G become X, F, G. For a
    // folder they go behind its last remaining member: a folder at 2 with two members gives 5.
    std::size_t at = *trackIndexOfId(*this, folderId.empty() ? above : folderId);
    if (!folderId.empty()) {
        at = lastMemberIndex(at) + 1;
    }
    tracks.insert(tracks.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(moving.begin()),
                  std::make_move_iterator(moving.end()));
    return true;
}

// With withMembers, members at every depth go too; without it, direct members move up to the
// deleted track's own parent. Clips on the deleted tracks are removed altogether, not kept in the
// clip list, while the audio files stay. An unknown id does nothing.
void Session::deleteTrack(const std::string& trackId, bool withMembers)
{
    const Track* deleted = trackWithId(trackId);
    if (deleted == nullptr) {
        return;
    }
    std::vector<std::string> gone{trackId};
    const std::string parentId = deleted->parentId;
    for (Track& track : tracks) {
        // isInside needs the parent links intact; with withMembers set, direct members take this
        // branch, so none are rewritten during the walk.
        if (withMembers && isInside(track, trackId)) {
            gone.push_back(track.id);
        } else if (track.parentId == trackId) {
            track.parentId = parentId;
        }
    }
    for (const std::string& id : gone) {
        std::erase_if(clips, [&](const Clip& clip) { return clip.trackId == id; });
    }
    std::erase_if(tracks,
                  [&](const Track& track) { return std::find(gone.begin(), gone.end(), track.id) != gone.end(); });
}

std::string makeUuid()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // The masks set the version and variant bits of a random (version 4) UUID: the third group
    // starts with 4, the fourth with 8, 9, a or b. The generator is per thread, so no lock is
    // needed.
    const std::uint64_t high = (generator() & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    const std::uint64_t low = (generator() & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

// Rolls from the start of the selection, wherever the playhead was. `now` is in seconds and must
// come from the same clock as the one given to advancePlayback.
void startPlayback(Session& session, double now)
{
    session.transport = TransportState::playing;
    session.rollFrom = session.selection.in;
    session.rolledAt = now;
    session.playhead = session.rollFrom;
}

void stopPlayback(Session& session)
{
    session.transport = TransportState::stopped;
    session.playhead = session.selection.in;
}

void advancePlayback(Session& session, double now)
{
    if (session.transport == TransportState::stopped) {
        session.playhead = session.selection.in;
        return;
    }
    const double speed = session.transport == TransportState::playingHalfSpeed ? 0.5 : 1.0;
    // A clock reading earlier than the start counts as no time passed.
    const double elapsed = std::max(now - session.rolledAt, 0.0);
    // Worked out from the starting point each time, so rounding does not add up over many calls.
    // At 48000 Hz, two seconds at half speed move the playhead 48000 samples.
    session.playhead = session.rollFrom + std::llround(elapsed * speed * session.sampleRate);
    const TimelineSelection& selection = session.selection;
    // Playback ends at the selection's end only if it began before it. Rolling at full speed over
    // 48000 to 96000 at 48000 Hz stops after one second, and stopPlayback puts the playhead back
    // at 48000. With an empty selection it rolls on.
    if (!selection.isEmpty() && session.rollFrom < selection.out && session.playhead >= selection.out) {
        stopPlayback(session);
    }
}

} // namespace ptsim
