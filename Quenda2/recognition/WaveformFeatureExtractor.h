#pragma once

// Any audio file the audio layer can open, turned into the instrument model's input: mono 32 kHz
// float samples with the quiet stretches trimmed away, cut or placed into windows of 320,000
// samples (10 s) and packed as tensors of the model input's element type. Stateless: every
// operation may run on any thread.

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/files/FileURL.h>
#include <SystemKit/inference/Tensor.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quenda {

namespace extraction {
class Workspace;
}

class WaveformFeatureExtractor {
public:
    static constexpr double modelSampleRate = 32000;
    static constexpr std::int64_t windowLength = 320000;
    static constexpr std::uint32_t readChunkFrames = 65536;
    static constexpr std::uint32_t converterHeadroomFrames = 1024;
    static constexpr std::int64_t toleratedShortfallFrames = 65536;
    static constexpr float audiblePeak = 0.0031622776F; // -50 dBFS; equal counts as audible
    static constexpr double trimMarginDb = 35;
    static constexpr std::int64_t shortClipLimit = 96000;
    static constexpr int shortClipPlacements = 5;
    static constexpr int longSignalWindows = 3;
    static constexpr double lowPassCutoff = 7700;
    static constexpr int lowPassTapCount = 321;
    static constexpr double lowPassKaiserBeta = 9;

    struct Windows {
        std::vector<sk::inference::Tensor> windows; // shape [1, 320000] each, in order
        bool isShortClip = false;                   // placements of one short clip
        bool isLowFrequencyHeavy = false;           // false when not asked for
    };

    struct LowFrequencyShares {
        float below150 = 0;
        float below300 = 0;
    };

    // The whole file as 32 kHz mono floats; empty for a file of no frames. `bandLimit` picks the
    // converter's very-high-quality setting instead of its high-quality one. Throws CoreError.
    static std::vector<float> decodeMono32k(const sk::FileURL& file, bool bandLimit);

    // Decodes, refuses silence, trims, optionally measures the low frequencies, windows and
    // packs. `bandLimit` is passed to the decoder and also switches the 7,700 Hz low-pass on.
    // Throws CoreError.
    // The windows are those of the whole decoded file, but the file is never held whole: a first
    // pass through it keeps only its peak and frame energies, which say what trimming keeps and so
    // where the windows lie; a second decodes just the spans the windows (or the low-frequency
    // measure) take, seeking over the rest.
    // A file whose decode is short enough is held whole from the first pass, and its windows are cut
    // from it without a second.
    static Windows windows(const sk::FileURL& file, sk::inference::ElementType dataType, bool bandLimit,
                           bool detectLowFrequency);
    // The same through buffers kept from file to file by a caller that extracts many, on one thread;
    // the windows are those of the call above, whatever the workspace held before.
    static Windows windows(const sk::FileURL& file, sk::inference::ElementType dataType, bool bandLimit,
                           bool detectLowFrequency, extraction::Workspace& workspace);

    // `length` samples from `start` as a [1, length] tensor, zeros where the samples run out.
    // Throws CoreError for an element type other than float32 or float16, or when the tensor
    // cannot be allocated.
    static sk::inference::Tensor makeMultiArray(std::span<const float> samples, std::int64_t start, std::int64_t length,
                                                sk::inference::ElementType dataType);

    // --- Signal routines ---
    // ⌊n / 512⌋ + 1 frames of 2,048 samples centred on 512·k, sums of squares over 2,048.
    static std::vector<float> frameEnergies(std::span<const float> signal);
    static std::vector<float> trimSilentFrames(std::span<const float> signal, double marginDb);
    static std::optional<LowFrequencyShares> lowFrequencyShares(std::span<const float> signal, double sampleRate);
    static std::vector<float> kaiserLowPassTaps(int tapCount, double cutoff, double sampleRate, double beta);
    static std::vector<float> lowPass(std::span<const float> signal, double sampleRate, double cutoff);
    static std::vector<std::int64_t> windowOffsets(std::int64_t clipLength, std::int64_t windowLength, int count);
    static std::vector<std::int64_t> windowStarts(std::int64_t signalLength, std::int64_t windowLength,
                                                  int maximumCount);

    // Feeds the rate converter from the file, one chunk of up to 65,536 frames at a time (fewer
    // when the file cannot hold that many), mixed down to mono as the equal-weight average of all
    // channels, from the file's position up to `endFrame`. Lives for one decode; its buffers are its
    // own, or the workspace's when one is given.
    class ConverterSource {
    public:
        explicit ConverterSource(sk::audio::AudioFileReader& file,
                                 std::int64_t endFrame = std::numeric_limits<std::int64_t>::max(),
                                 extraction::Workspace* workspace = nullptr);

        // The next chunk's mono samples, or empty once the file is exhausted or a read failed
        // (and from then on).
        std::span<const float> next();
        // Moves the file to `frame` and reads on from there; a seek that fails is kept as the
        // read error and ends the source.
        void seek(std::int64_t frame);

        // The most frames one chunk holds.
        std::int64_t chunkCapacity() const { return buffer_->frameCapacity(); }
        bool atEOF() const { return atEOF_; }
        const std::optional<sk::audio::AudioFileError>& readError() const { return readError_; }
        std::int64_t framesRead() const { return framesRead_; }

    private:
        sk::audio::AudioFileReader& file_;
        std::int64_t endFrame_;
        std::optional<sk::audio::AudioBuffer> ownBuffer_;
        std::optional<sk::audio::AudioBuffer> ownMono_;
        sk::audio::AudioBuffer* buffer_ = nullptr;
        sk::audio::AudioBuffer* mono_ = nullptr;
        bool atEOF_ = false;
        std::optional<sk::audio::AudioFileError> readError_{};
        std::int64_t framesRead_ = 0;
    };
};

} // namespace quenda
