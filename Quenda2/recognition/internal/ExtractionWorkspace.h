#pragma once

// What one thread's feature extractions keep from file to file, so that a batch of takes does not
// allocate, fault in and build afresh the same large buffers for every file: the rate converter
// (cleared, not rebuilt, while the rate and quality stay), the read and converter buffers, the
// decoded signal of a file short enough to hold, the window stretches, the low-pass and the window
// tensors the caller gives back. Everything it holds is bounded by the window sizes, whatever the
// files' lengths. One decode at a time; not shared between threads.

#include <SystemKit/audio/AudioFile.h>
#include <SystemKit/inference/Tensor.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct soxr;
struct kiss_fftr_state;

namespace quenda::extraction {

// The 321-tap Kaiser low-pass as a fast convolution (overlap-save over blocks of 4,096): the
// signal with zeros beyond its ends, correlated with the taps, so that output i is
// Σ_p x[i + p − 160] · taps[p], as the time-domain sum gives it to within float rounding.
class LowPassFilter {
public:
    explicit LowPassFilter(std::span<const float> taps);
    ~LowPassFilter();
    LowPassFilter(const LowPassFilter&) = delete;
    LowPassFilter& operator=(const LowPassFilter&) = delete;

    // `output` is resized to the signal's length and filled.
    void apply(std::span<const float> signal, std::vector<float>& output);

private:
    struct FftDeleter {
        void operator()(kiss_fftr_state* state) const;
    };

    std::size_t tapCount_;
    std::unique_ptr<kiss_fftr_state, FftDeleter> forward_;
    std::unique_ptr<kiss_fftr_state, FftDeleter> inverse_;
    std::vector<float> kernelSpectrum_; // interleaved re, im, scaled by 1 / block length
    std::vector<float> block_;
    std::vector<float> spectrum_;
};

class Workspace {
public:
    // Samples of a decoded file held whole, so that its windows need no second decode: the three
    // windows a long signal takes at most.
    static constexpr std::size_t heldSignalLimit = 960000;

    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // A converter from `rate` to 32 kHz mono, high quality or (bandLimit) very high quality, as a
    // new one starts: the kept one cleared when it converts the same way, else a new one. It stays
    // the workspace's; the next call restarts it. Throws CoreError when none can be made.
    soxr* freshConverter(double rate, bool bandLimit);

    // Buffers of at least the room asked for, kept while they are big enough.
    sk::audio::AudioBuffer& readBuffer(int channelCount, std::int64_t frameCapacity);
    sk::audio::AudioBuffer& monoBuffer(std::int64_t frameCapacity);
    float* convertedBuffer(std::size_t capacity);

    // The decoded signal held whole (empty after a file too long to hold) and the stretches the
    // windows are cut from.
    std::vector<float>& heldSignal() { return heldSignal_; }
    std::vector<std::vector<float>>& stretches() { return stretches_; }

    // The 7,700 Hz low-pass at 32 kHz and the buffer it writes to.
    LowPassFilter& modelLowPass();
    std::vector<float>& filtered() { return filtered_; }

    // A [1, length] tensor of `type` with unspecified contents: one given back, or a new one
    // (whose failures are those of WaveformFeatureExtractor::makeMultiArray).
    sk::inference::Tensor takeTensor(std::int64_t length, sk::inference::ElementType type);
    // Tensors done with, kept for the next file's windows (a few at most).
    void giveBack(std::vector<sk::inference::Tensor> tensors);

private:
    struct ConverterDeleter {
        void operator()(soxr* converter) const;
    };

    std::unique_ptr<soxr, ConverterDeleter> converter_;
    double converterRate_ = 0;
    bool converterBandLimit_ = false;
    std::optional<sk::audio::AudioBuffer> read_;
    std::optional<sk::audio::AudioBuffer> mono_;
    std::unique_ptr<float[]> converted_;
    std::size_t convertedCapacity_ = 0;
    std::vector<float> heldSignal_;
    std::vector<std::vector<float>> stretches_;
    std::unique_ptr<LowPassFilter> lowPass_;
    std::vector<float> filtered_;
    std::vector<sk::inference::Tensor> tensors_;
};

} // namespace quenda::extraction
