#pragma once

// Multichannel files turned into mono files beside them in a fresh folder of the import temporary
// folder; the source is never touched.

#include <SystemKit/files/FileURL.h>

#include <optional>
#include <utility>

namespace quenda {

namespace ChannelDownmixer {

// Where the mono signal comes from: the average of all channels, the first, or the second.
enum class Mode { sum, left, right };

// A new mono file under the source's own name (".wav" for a source only FFmpeg reads) in a new
// folder; none when the source has fewer than two channels or no frames. Throws what opening,
// the folder, reading and writing report, and CoreError invalidState "ChannelDownmixer: could not
// allocate buffers". Blocking; any thread; calls never share a folder.
std::optional<sk::FileURL> downmix(const sk::FileURL& source, Mode mode);

struct SplitFiles {
    sk::FileURL left;
    sk::FileURL right;
    bool operator==(const SplitFiles&) const = default;
};

// The two channels of a stereo file as "<stem>.L.<ext>" and "<stem>.R.<ext>" in a new folder; none
// when the source has other than two channels or no frames. Throws as splitFile does.
std::optional<SplitFiles> splitFile(const sk::FileURL& source);

// splitFile with every failure a CoreError: others become automationFailed "ChannelDownmixer
// split '<file name>': <description>". Blocking; it never suspends, so it runs wherever its
// caller runs.
std::optional<SplitFiles> split(const sk::FileURL& source);

} // namespace ChannelDownmixer

} // namespace quenda
