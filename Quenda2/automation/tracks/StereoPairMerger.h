#pragma once

#include <SystemKit/files/FileURL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quenda {

// A stereo source that arrived as two mono files ("Kick_L.wav", "Kick_R.wav"): found in a list of
// files and joined into one two-channel file, so that it is imported as one stereo track.
// Merged files go to a folder of this running instance's own, removed by a start-up after the
// instance has ended.
namespace StereoPairMerger {

// One thing to import: a file alone, or a left and right file with the name they share.
struct ImportSource {
    struct Single {
        sk::FileURL file;
        bool operator==(const Single&) const = default;
    };
    struct StereoPair {
        sk::FileURL left;
        sk::FileURL right;
        std::string baseName;
        bool operator==(const StereoPair&) const = default;
    };

    static ImportSource single(sk::FileURL file) { return {Single{std::move(file)}}; }
    static ImportSource stereoPair(sk::FileURL left, sk::FileURL right, std::string baseName)
    {
        return {StereoPair{std::move(left), std::move(right), std::move(baseName)}};
    }

    std::variant<Single, StereoPair> value;
    bool operator==(const ImportSource&) const = default;
};

// The files in order, each left/right pair of one folder standing where the earlier of its two
// files stood. Never fails.
std::vector<ImportSource> pairSources(const std::vector<sk::FileURL>& files);

// A new file "<baseName>.<left's extension>" in a fresh folder of the temporary root: two
// channels (left first), or with `mono` one channel holding their average. The shorter input is
// padded with silence. Throws CoreError::invalidState for inputs that cannot be merged, and the
// file errors of reading and writing. Safe to run on several threads at once.
sk::FileURL merge(const sk::FileURL& left, const sk::FileURL& right, const std::string& baseName, bool mono = false);

// Deletes this instance's temporary root with everything in it; never fails.
void removeTemporaryDirectory();

// "Kick_L" → {"Kick", left}, "Kick.r" → {"Kick", right}; none without a channel marker.
struct ChannelSuffix {
    std::string stem;
    bool isRight = false;
    bool operator==(const ChannelSuffix&) const = default;
};
std::optional<ChannelSuffix> splitChannelSuffix(std::string_view base);

// "Quenda2-StereoMerge" in this instance's temporary folder (SystemInfo::instanceTemporaryDirectory),
// unless a test put it elsewhere. Throws std::filesystem::filesystem_error when the instance has
// no folder.
std::filesystem::path temporaryRoot();
// Tests only, before any merge: another root, or none to return to the instance's.
void setTemporaryRootForTesting(std::optional<std::filesystem::path> root);

} // namespace StereoPairMerger

} // namespace quenda
