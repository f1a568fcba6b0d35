#pragma once

#include <ProToolsSimulator/model/Session.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptsim {

// What Track ▸ Duplicate copies, as its dialog's options say.
struct DuplicateOptions {
    int count = 1;                 // copies of each selected track
    bool activePlaylist = false;   // the clips of the track's playlist come along
    bool inserts = false;          // the plug-ins come along
    bool afterLastSelected = true; // false: the copies go to the end of the session, at the top level
    // Pro Tools gets it wrong: this many copies more (or fewer) than asked for, or copies of
    // another type than their track's.
    int extraCopies = 0;
    std::optional<TrackType> copyType;
};

// Copies every selected track: type, format, timebase, colour, output and input, the options'
// parts, named "<name>.dup<n>" with the first n that is free. The copies of all selected tracks go,
// in order, after the last selected track (after its members when it is a folder) and into the
// folder that holds it; they end up selected in place of their tracks. A folder is copied without
// its members. The copies' names, in session order.
std::vector<std::string> duplicateSelectedTracks(Session& session, const DuplicateOptions& options);

// Track ▸ Change Track Width: the selected audio, auxiliary and instrument tracks take the width,
// except those named in `unchanged`. Their clips stay where they are. The names of the tracks
// whose width changed.
std::vector<std::string> changeSelectedTracksWidth(Session& session, TrackFormat width,
                                                   const std::set<std::string>& unchanged = {});

} // namespace ptsim
