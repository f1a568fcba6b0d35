/*
 * Copies a session's selected tracks and changes their width. Duplication works in two stages: it
 * builds the copies and their clips in local lists while the session stays as it is, then clears
 * the old selection and inserts the lists. Indices and clip pointers taken from the session in the
 * first stage therefore stay valid until it ends.
 */
#include <ProToolsSimulator/model/SessionDuplicate.h>

#include <algorithm>

namespace ptsim {

namespace {

// Names are taken as they are given out, so two copies never share one.
std::string copyName(const Session& session, const std::string& name, std::set<std::string>& given)
{
    // The copies are not in the session yet, so findTrack alone would hand out one name twice.
    // With "Kick.dup1" in the session, two copies of "Kick" become "Kick.dup2" and "Kick.dup3".
    for (int n = 1;; ++n) {
        const std::string candidate = name + ".dup" + std::to_string(n);
        if (session.findTrack(candidate) == nullptr && given.insert(candidate).second) {
            return candidate;
        }
    }
}

bool hasWidth(TrackType type)
{
    return type == TrackType::audio || type == TrackType::aux || type == TrackType::instrument;
}

} // namespace

std::vector<std::string> duplicateSelectedTracks(Session& session, const DuplicateOptions& options)
{
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < session.tracks.size(); ++i) {
        if (session.tracks[i].selected) {
            selected.push_back(i);
        }
    }
    // A count of 2 with -1 extra gives one copy each. A negative sum counts as none, and the
    // return below then leaves even the selection as it was.
    const int perTrack = std::max(0, options.count + options.extraCopies);
    if (selected.empty() || perTrack == 0) {
        return {};
    }
    const std::string parentId = options.afterLastSelected ? session.tracks[selected.back()].parentId : std::string();
    // For a folder at index 2 whose last member sits at 4 the copies start at 5, so they do not
    // come between the folder and its members.
    std::size_t insertAt =
        options.afterLastSelected ? session.lastMemberIndex(selected.back()) + 1 : session.tracks.size();

    std::vector<Track> copies;
    std::vector<Clip> clips;
    std::set<std::string> given;
    for (const std::size_t index : selected) {
        const Track source = session.tracks[index];
        for (int n = 0; n < perTrack; ++n) {
            Track copy = source;
            copy.id = makeUuid();
            copy.name = copyName(session, source.name, given);
            copy.parentId = parentId;
            copy.selected = true;
            if (options.copyType) {
                copy.type = *options.copyType;
                // A type that has no width must not keep the format of the track it was copied
                // from.
                copy.format = hasWidth(copy.type) ? copy.format : TrackFormat::none;
            }
            if (!options.inserts) {
                copy.inserts.clear();
            }
            if (options.activePlaylist) {
                for (const Clip* clip : session.clipsOnTrack(source.id)) {
                    Clip copied = *clip;
                    copied.id = makeUuid();
                    copied.trackId = copy.id;
                    clips.push_back(std::move(copied));
                }
            }
            copies.push_back(std::move(copy));
        }
    }
    for (Track& track : session.tracks) {
        track.selected = false;
    }
    std::vector<std::string> names;
    for (Track& copy : copies) {
        // The name is read first, since the insertion moves the copy out; stepping insertAt keeps
        // the copies in the order they were built.
        names.push_back(copy.name);
        session.tracks.insert(session.tracks.begin() + static_cast<std::ptrdiff_t>(insertAt++), std::move(copy));
    }
    session.clips.insert(session.clips.end(), clips.begin(), clips.end());
    return names;
}

std::vector<std::string> changeSelectedTracksWidth(Session& session, TrackFormat width,
                                                   const std::set<std::string>& unchanged)
{
    std::vector<std::string> changed;
    for (Track& track : session.tracks) {
        if (!track.selected || !hasWidth(track.type) || unchanged.contains(track.name) || track.format == width) {
            continue;
        }
        track.format = width;
        changed.push_back(track.name);
    }
    return changed;
}

} // namespace ptsim
