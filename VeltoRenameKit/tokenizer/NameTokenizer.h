#pragma once

// Turns a track or file name into what the classifier matches: the audio extension cut off,
// tempo, bit-depth and sample-rate tags removed, accents folded to ASCII, and every run of other
// characters made one space. Pure functions; any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vrk {

struct NormalizedName {
    // The name after the extension cut and the tag removal, before any folding.
    std::string stripped;
    // ASCII letters (case kept), digits and single spaces. A leading or trailing run of other
    // characters leaves one leading or trailing space.
    std::vector<std::uint8_t> normalized;

    bool operator==(const NormalizedName&) const = default;
};

NormalizedName normalizeName(std::string_view name);

// "Drums 120bpm" → "Drums ", "Vox 24bit 48k" → "Vox  ", "Vox 44.1khz" → "Vox ". Names of two
// bytes or fewer and names without a digit come back unchanged.
std::string stripTechnicalTokens(std::string_view text);

// The 14 lower-case audio extensions that are cut off ("wav", "aiff", "mp3", ...); built once.
const std::unordered_set<std::string>& audioFileExtensions();

} // namespace vrk
