#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ptsim {

enum class TrackType { audio, aux, midi, instrument, master, vca, basicFolder, routingFolder };
enum class TrackFormat { mono, stereo, none }; // none: tracks without audio channels (folders, VCA)
enum class Timebase { samples, ticks };
// Pro Tools' track heights, smallest first; stepping goes no further than either end.
enum class TrackHeight { micro, mini, small, medium, large, jumbo, extreme };

bool isFolder(TrackType type);

// The colour Pro Tools shows for a track without a palette colour.
inline constexpr std::uint32_t noneColour = 0xFF2A2A2A;

// One track of the session.
struct Track {
    std::string id; // a UUID text, stable for the track's life
    std::string name;
    TrackType type = TrackType::audio;
    TrackFormat format = TrackFormat::mono;
    Timebase timebase = Timebase::samples;
    std::string parentId;           // the folder track holding it; empty at the top level
    std::string input;              // the bus an auxiliary input listens to; empty otherwise
    std::string output = "Out 1-2"; // an output or a bus name
    int colorIndex = 0;             // 1-based palette position; 0 when set otherwise or none
    std::uint32_t argb = noneColour;
    bool soloed = false;
    bool muted = false;
    bool soloSafe = false;
    bool open = true; // folder tracks: members shown
    bool hidden = false;
    bool inactive = false;
    bool selected = false;
    TrackHeight height = TrackHeight::medium; // what a new track gets
    std::vector<std::string> inserts;         // plug-in names, first slot first
    // The pan as the Edit window's sliders show it, from -100 (hard left) to 100 (hard right), 0 for
    // a new track: a mono track's one pan in panLeft, a stereo track's two channels in both. PTSL
    // reports neither; the session file keeps them.
    int panLeft = 0;
    int panRight = 0;
};

// How far one AXIncrement or AXDecrement moves a pan slider: coarse enough that the whole range,
// from one end to the other, takes 50 actions.
inline constexpr int panStep = 4;
inline constexpr int panLimit = 100;

int channelCount(TrackFormat format);

// One step taller (up) or shorter, staying at micro and extreme.
TrackHeight steppedHeight(TrackHeight height, bool up);

// One pan step right (direction > 0) or left, staying within -panLimit ... panLimit.
int steppedPan(int pan, int direction);

// A new track with a fresh identity and Pro Tools' defaults for the rest.
Track makeTrack(std::string name, TrackType type = TrackType::audio, TrackFormat format = TrackFormat::mono);

} // namespace ptsim
