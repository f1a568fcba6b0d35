#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ptsim {

// An audio file the session refers to (it may be missing on disk: an offline file).
struct AudioFile {
    std::string id;
    std::filesystem::path path;
    int channels = 1;
    long long frames = 0;
    int sampleRate = 48000;
    // The unique identifier embedded in the file; empty when it carries none.
    std::string identifier{};
};

// A clip: a stretch of an audio file, placed on a track or only held in the clip list.
// Positions are in samples at the session's rate.
struct Clip {
    std::string id;
    std::string name;
    std::string trackId; // empty: in the clip list only
    std::string fileId;
    long long start = 0;       // timeline position
    long long sourceStart = 0; // offset into the file
    long long length = 0;
    std::optional<std::uint32_t> argb{}; // a colour given in the Color Palette; none: its track's

    long long end() const { return start + length; }
};

} // namespace ptsim
