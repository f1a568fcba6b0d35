#pragma once

#include <string>

namespace ptsim {

// Positions are in samples at the session's rate.
struct TimelineSelection {
    long long playStart = 0;
    long long in = 0;
    long long out = 0;
    long long preRollStart = 0;
    long long postRollStop = 0;
    bool preRollEnabled = false;
    bool postRollEnabled = false;

    bool isEmpty() const { return out <= in; }
};

struct MemoryLocation {
    int number = 0;
    std::string name;
    long long start = 0;
    long long end = 0;
    bool isMarker = true; // false: a stored selection
    std::string trackName;
    int colorIndex = 0;
    std::string comments;
};

enum class TransportState { stopped, playing, recording, playingHalfSpeed };

} // namespace ptsim
