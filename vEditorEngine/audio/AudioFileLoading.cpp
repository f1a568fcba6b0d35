#include <vEditorEngine/audio/AudioFileLoading.h>

#include <SystemKit/audio/AudioFile.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace ve {

namespace {

namespace fs = std::filesystem;
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

// The most frames a byte of a coded encoding is taken to hold, to cap the length a header claims.
// Lossy codecs at the lowest rates their encoders offer stay below 64 (Opus at 6 kb/s gives
// 48,000 frames for 750 bytes); lossless ones of real material below 1. Only near-silence coded
// losslessly goes past it, and then the bins simply grow as they are appended.
constexpr std::int64_t codedFramesPerByte = 128;

// The frames a file of `fileBytes` bytes can hold at most. Stored samples take their bytes per
// frame, header and all counted as samples; coded ones at most codedFramesPerByte frames a byte.
// A damaged header may claim anything (a Vorbis stream cut short claims 2^63 frames), and the
// builders reserve bins for the claim before the first sample: this keeps that within reason.
std::int64_t framesTheFileCanHold(const AudioFileReader& reader, std::uintmax_t fileBytes)
{
    const auto bytes = static_cast<std::int64_t>(std::min<std::uintmax_t>(fileBytes, largest));
    const int bits = reader.formatSettings().bitsPerChannel;
    // The FFmpeg decoder's settings give the depth of the WAV it would be written as, not its own.
    if (reader.decoder() == AudioFileReader::Decoder::sndfile && bits > 0) {
        const std::int64_t bytesPerFrame = std::int64_t{(bits + 7) / 8} * std::max(reader.channelCount(), 1);
        return bytes / bytesPerFrame;
    }
    return bytes > largest / codedFramesPerByte ? largest : bytes * codedFramesPerByte;
}

AudioFileReader openReader(const fs::path& path)
{
    try {
        return AudioFileReader(path);
    } catch (const fs::filesystem_error& error) {
        throw AudioFileLoadingError(AudioFileLoadingError::Case::couldNotOpen, error.code().value());
    } catch (const AudioFileError& error) {
        // A file that declares no channels has a format the reader could not take.
        const auto failed = error.kind() == AudioFileError::Kind::noChannels
                                ? AudioFileLoadingError::Case::couldNotReadFormat
                                : AudioFileLoadingError::Case::couldNotOpen;
        throw AudioFileLoadingError(failed, error.status());
    }
}

std::int64_t readChunk(AudioFileReader& reader, sk::audio::AudioBuffer& buffer, std::int64_t frames)
{
    try {
        return reader.read(buffer, frames);
    } catch (const AudioFileError& error) {
        throw AudioFileLoadingError(AudioFileLoadingError::Case::readFailed, error.status());
    } catch (const fs::filesystem_error& error) {
        throw AudioFileLoadingError(AudioFileLoadingError::Case::readFailed, error.code().value());
    }
}

} // namespace

const char* nameOf(AudioFileLoadingError::Case errorCase)
{
    switch (errorCase) {
    case AudioFileLoadingError::Case::couldNotOpen:
        return "couldNotOpen";
    case AudioFileLoadingError::Case::couldNotReadFormat:
        return "couldNotReadFormat";
    case AudioFileLoadingError::Case::couldNotSetClientFormat:
        return "couldNotSetClientFormat";
    case AudioFileLoadingError::Case::couldNotReadLength:
        return "couldNotReadLength";
    case AudioFileLoadingError::Case::readFailed:
        return "readFailed";
    }
    return "unknown";
}

AudioFileLoadingError::AudioFileLoadingError(Case errorCase, std::int32_t status) : case_(errorCase), status_(status)
{
    std::snprintf(text_, sizeof text_, "%s (status %d)", nameOf(errorCase), static_cast<int>(status));
}

const char* AudioFileLoadingError::what() const noexcept
{
    return text_;
}

ExtAudioFileLoader::ExtAudioFileLoader(std::int64_t chunkFrames, bool computesRMS, MakeBuilder makeBuilder)
    : chunkFrames_(chunkFrames)
    , makeBuilder_(std::move(makeBuilder))
{
    // Each channel's chunk is one buffer whose byte count is a 32-bit number.
    if (chunkFrames <= 0 || chunkFrames > std::int64_t{std::numeric_limits<std::uint32_t>::max()} / 4) {
        throw std::invalid_argument("ExtAudioFileLoader: " + std::to_string(chunkFrames)
                                    + " frames per chunk (1 to 1,073,741,823)");
    }
    if (!makeBuilder_) {
        makeBuilder_ = [computesRMS](std::int64_t binSize) -> std::unique_ptr<PyramidBuilding> {
            return std::make_unique<VDSPPyramidBuilder>(binSize, computesRMS);
        };
    }
}

TrackModel ExtAudioFileLoader::load(const sk::FileURL& url, std::int64_t baseBinSize) const
{
    AudioFileReader reader = openReader(url.path());
    const double sampleRate = reader.sampleRate();
    const int channels = reader.channelCount();

    std::vector<std::unique_ptr<PyramidBuilding>> builders;
    builders.reserve(static_cast<std::size_t>(channels));
    for (int channel = 0; channel < channels; ++channel) {
        builders.push_back(makeBuilder_(baseBinSize));
    }
    if (baseBinSize > 0) {
        std::error_code sizeUnknown;
        const std::uintmax_t fileBytes = fs::file_size(url.path(), sizeUnknown);
        const std::int64_t claimed = reader.frameCount();
        const std::int64_t hint = sizeUnknown ? 0 : std::min(claimed, framesTheFileCanHold(reader, fileBytes));
        for (const auto& builder : builders) {
            builder->reserve(hint / baseBinSize + 1);
        }
    }

    // One chunk of planes for the whole load; the builders read it in place.
    sk::audio::AudioBuffer chunk(channels, chunkFrames_);
    std::int64_t decoded = 0;
    while (const std::int64_t got = readChunk(reader, chunk, chunkFrames_)) {
        for (int channel = 0; channel < channels; ++channel) {
            builders[static_cast<std::size_t>(channel)]->append(chunk.channel(channel), got);
        }
        decoded += got;
    }

    std::vector<PeakPyramid> pyramids;
    pyramids.reserve(builders.size());
    for (const auto& builder : builders) {
        pyramids.push_back(builder->finish());
    }
    // The length is what decoded, not what the header claimed: a file cut short, or one whose
    // length the reader could only estimate, must not give clips that run past its audio.
    return TrackModel(sampleRate, decoded, channels, std::move(pyramids));
}

} // namespace ve
