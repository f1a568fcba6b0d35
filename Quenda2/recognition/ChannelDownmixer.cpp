/*
 * Streams a multichannel file through one pair of reused buffers into new mono files, so memory
 * use does not grow with the file's length. Each pass reads a chunk, derives a mono chunk from it
 * and writes that out; downmix does this once per chunk, splitFile twice, for left and right.
 * Writers are closed only after the loop, and the URLs are returned after that. split adds nothing
 * but the translation of errors.
 */
#include <Quenda2/recognition/ChannelDownmixer.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/model/internal/PlaneLoops.h>

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/errors/Describe.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>

namespace quenda::ChannelDownmixer {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileReader;
using sk::audio::AudioFileWriter;

namespace {

// At 4 bytes a float sample this is 256 KiB per channel, so a stereo source needs 768 KiB with the
// mono buffer.
constexpr std::int64_t chunkFrames = 65536;

// The source's chunk and the one mono chunk made from it, each with room for one chunk.
struct Buffers {
    AudioBuffer input;
    AudioBuffer mono;
};

Buffers makeBuffers(int channels)
{
    try {
        return Buffers{AudioBuffer(channels, chunkFrames), AudioBuffer(1, chunkFrames)};
    } catch (const std::bad_alloc&) {
        throw CoreError::invalidState("ChannelDownmixer: could not allocate buffers");
    }
}

void copyChannel(const AudioBuffer& input, int channel, AudioBuffer& mono, std::int64_t frames)
{
    std::copy_n(input.channel(channel), frames, mono.channel(0));
    // The writer is handed the buffer without a count, so the length must be set for every chunk.
    // With full reads, 70000 frames end in a chunk of 4464, and a stale length would write old
    // samples again.
    mono.setFrameLength(frames);
}

// The channels' sum scaled by 1 / channel count, as a vector add per further channel and one
// vector-scalar multiply.
void averageChannels(const AudioBuffer& input, AudioBuffer& mono, std::int64_t frames)
{
    float* out = mono.channel(0);
    const auto count = static_cast<std::size_t>(frames);
    // Channel 0 seeds the sum, which is why the loop starts at 1. Samples 0.9, 0.3 and 0.0 add up
    // to 1.2 and scale to 0.4; passing 1.0 on the way does no harm in floats.
    std::copy_n(input.channel(0), count, out);
    for (int channel = 1; channel < input.channelCount(); ++channel) {
        planes::add(out, input.channel(channel), count);
    }
    planes::scale(out, count, 1.0F / static_cast<float>(input.channelCount()));
    mono.setFrameLength(frames);
}

} // namespace

std::optional<sk::FileURL> downmix(const sk::FileURL& source, Mode mode)
{
    AudioFileReader reader(source.path());
    // Also guarantees that channel 1 exists for Mode::right, and returns before any output is set
    // up.
    if (reader.channelCount() < 2 || reader.frameCount() <= 0) {
        return std::nullopt;
    }
    const auto settings = reader.formatSettings().withChannelCount(1);
    const fs::path output = SystemInfo::uniqueImportTempURL() / settings.outputFileName(source.path().filename());
    AudioFileWriter writer(output, settings);
    Buffers buffers = makeBuffers(reader.channelCount());

    while (!reader.atEnd()) {
        const std::int64_t frames = reader.read(buffers.input);
        // Ends the loop when a read yields nothing although atEnd() is still false; otherwise it
        // would spin forever.
        if (frames == 0) {
            break;
        }
        switch (mode) {
        case Mode::sum:
            averageChannels(buffers.input, buffers.mono, frames);
            break;
        case Mode::left:
            copyChannel(buffers.input, 0, buffers.mono, frames);
            break;
        case Mode::right:
            copyChannel(buffers.input, 1, buffers.mono, frames);
            break;
        }
        writer.write(buffers.mono);
    }
    // Closed explicitly so that a failure reported here reaches the caller instead of a returned
    // URL.
    writer.close();
    return sk::FileURL(output);
}

std::optional<SplitFiles> splitFile(const sk::FileURL& source)
{
    AudioFileReader reader(source.path());
    // Exactly two, unlike downmix: a source with six channels would silently lose four of them.
    if (reader.channelCount() != 2 || reader.frameCount() <= 0) {
        return std::nullopt;
    }
    const auto settings = reader.formatSettings().withChannelCount(1);
    const fs::path folder = SystemInfo::uniqueImportTempURL();
    // The extension the outputs carry: the source's, or the one its format must be written in.
    const fs::path extension = settings.outputFileName(source.path().filename()).extension();
    // Only the last extension is cut: "take.one.wav" has the stem "take.one" and, if the extension
    // stays, gives "take.one.L.wav".
    const std::string stem = source.path().stem().string();
    const fs::path leftPath = folder / (stem + ".L" + extension.string());
    const fs::path rightPath = folder / (stem + ".R" + extension.string());

    AudioFileWriter left(leftPath, settings);
    AudioFileWriter right(rightPath, settings);
    Buffers buffers = makeBuffers(reader.channelCount());

    while (!reader.atEnd()) {
        const std::int64_t frames = reader.read(buffers.input);
        if (frames == 0) {
            break;
        }
        // Both sides share the one mono buffer, so the left chunk must be written before the right
        // one overwrites it.
        copyChannel(buffers.input, 0, buffers.mono, frames);
        left.write(buffers.mono);
        copyChannel(buffers.input, 1, buffers.mono, frames);
        right.write(buffers.mono);
    }
    left.close();
    right.close();
    return SplitFiles{sk::FileURL(leftPath), sk::FileURL(rightPath)};
}

std::optional<SplitFiles> split(const sk::FileURL& source)
{
    // The CoreError handler has to come first, or the general one would wrap such errors again; a
    // failed buffer allocation thus stays invalidState. An empty result is no failure and passes
    // through.
    try {
        return splitFile(source);
    } catch (const CoreError&) {
        throw;
    } catch (...) {
        throw CoreError::automationFailed("ChannelDownmixer split '" + source.path().filename().string()
                                          + "': " + sk::describe(std::current_exception()));
    }
}

} // namespace quenda::ChannelDownmixer
