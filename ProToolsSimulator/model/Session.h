#pragma once

#include <ProToolsSimulator/model/Clip.h>
#include <ProToolsSimulator/model/IOSetup.h>
#include <ProToolsSimulator/model/Timeline.h>
#include <ProToolsSimulator/model/Track.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {

enum class SessionFileType { wave, aiff };
enum class BitDepth { bit16, bit24, bit32Float };

int bits(BitDepth depth);

// A meter (time signature): `beats` to the bar, each the note value `noteValue` (6/8: 6 and 8).
struct TimeSignature {
    long long beats = 4;
    long long noteValue = 4;

    bool operator==(const TimeSignature&) const = default;
};

// An open Pro Tools session: a folder holding "<name>.ptx", "Audio Files" and "Bounced Files".
struct Session {
    std::string name;
    std::filesystem::path folder;
    int sampleRate = 48000;
    BitDepth bitDepth = BitDepth::bit24;
    SessionFileType fileType = SessionFileType::wave;
    bool interleaved = true;
    std::vector<Track> tracks; // in Edit window order; folder members follow their folder
    std::vector<AudioFile> files;
    std::vector<Clip> clips;
    std::vector<MemoryLocation> memoryLocations;
    TimelineSelection selection;
    TransportState transport = TransportState::stopped;
    IOSetup io = IOSetup::defaults();
    TimeSignature meter;  // from bar 1
    double tempo = 120.0; // beats per minute, constant over the session
    // The playhead: while the transport rolls it moves on from `rollFrom` (samples), which it left
    // at `rolledAt` (the clock's wall time, seconds); `playhead` is where it stood when last moved.
    long long rollFrom = 0;
    double rolledAt = 0;
    long long playhead = 0;

    std::filesystem::path sessionFile() const { return folder / (name + ".ptx"); }
    std::filesystem::path audioFolder() const { return folder / "Audio Files"; }
    std::filesystem::path bouncedFolder() const { return folder / "Bounced Files"; }

    Track* findTrack(const std::string& name);
    const Track* findTrack(const std::string& name) const;
    const Track* trackWithId(const std::string& id) const;
    const AudioFile* fileWithId(const std::string& id) const;
    std::optional<std::size_t> trackIndex(const std::string& name) const;
    std::vector<const Clip*> clipsOnTrack(const std::string& trackId) const;
    // The name itself when free, else the name followed by ".1", ".2", ... as Pro Tools does.
    std::string uniqueTrackName(const std::string& wanted) const;
    std::string uniqueClipName(const std::string& wanted) const;
    // The end of the last placed clip, 0 without clips.
    long long clipsEnd() const;
    // Where a folder's last member (at any depth) sits; the folder itself when it has none.
    std::size_t lastMemberIndex(std::size_t folderIndex) const;
    bool isInside(const Track& track, const std::string& folderId) const; // at any depth

    // The track menu's "Move to": the tracks (each with its members, in session order) go to the
    // end of the folder `folderId`, from wherever they are, a folder inside that one included. An
    // empty folder id is "Top": the tracks inside folders go to the top level, just above the
    // top-level track (folder) that held the first of them; tracks already there stay. False, and
    // nothing moved, when the folder is not a folder or is among the tracks or inside one of them.
    bool moveTracks(const std::vector<std::string>& trackIds, const std::string& folderId);
    // Deletes the track; a folder's members move up to its own parent, or go with it.
    void deleteTrack(const std::string& trackId, bool withMembers);
};

// The transport as time passes (`now`: the clock's wall time, seconds). Playback starts at the
// selection's start; with a selection of some length it stops by itself at the selection's end.
// Once stopped the playhead is back at the selection's start, as Pro Tools leaves it when the
// insertion does not follow playback.
void startPlayback(Session& session, double now);
void stopPlayback(Session& session);
void advancePlayback(Session& session, double now);

// A new random (version 4) UUID in lower-case text.
std::string makeUuid();

} // namespace ptsim
