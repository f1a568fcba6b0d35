#pragma once

// Turns a file's planes into the prefetcher's interleaved output: channels mapped first, then
// the rate converted by a streaming resampler when the file's rate is not the output's.

#include <SystemKit/audio/AudioFile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct soxr;

namespace ve::internal {

// Equal counts pass as they are, a mono file plays on every output channel, a mono output gets
// the mean of the file's channels; otherwise the first channels pass and the rest are silent.
void mapChannels(const sk::audio::AudioBuffer& input, std::int64_t frames, int outputChannels, float* interleaved);

class ClipConverter {
public:
    ClipConverter() = default;
    ~ClipConverter();
    ClipConverter(const ClipConverter&) = delete;
    ClipConverter& operator=(const ClipConverter&) = delete;

    // Converts `file` from its current position on; the file must outlive the conversion (until
    // clear() or the next start()). `chunkFrames` is the most a caller asks for at once.
    void start(sk::audio::AudioFileReader& file, double outputRate, int outputChannels, std::int64_t chunkFrames);
    void clear();
    bool isActive() const { return file_ != nullptr; }

    // Writes up to `frames` interleaved frames into `output`: fewer only once the file's audio
    // has run out (the end, or a failed read), after the resampler has given up what it held.
    std::int64_t produce(float* output, std::int64_t frames);

private:
    struct SoxrDeleter {
        void operator()(soxr* resampler) const;
    };

    std::int64_t readInput(std::int64_t frames);
    std::int64_t produceResampled(float* output, std::int64_t frames);

    sk::audio::AudioFileReader* file_ = nullptr;
    int outputChannels_ = 0;
    // Planes read from the file; kept from clip to clip while the file's channel count holds.
    std::optional<sk::audio::AudioBuffer> input_;

    // Only while the rates differ. The resampler is kept for the next clip of the same rates.
    std::unique_ptr<soxr, SoxrDeleter> resampler_;
    double resamplerInputRate_ = 0;
    double resamplerOutputRate_ = 0;
    int resamplerChannels_ = 0;
    bool resampling_ = false;
    // Mapped input the resampler has not taken yet, interleaved in the output's channels.
    std::vector<float> mapped_;
    std::int64_t mappedFrames_ = 0;
    std::int64_t mappedOffset_ = 0;

    bool inputEnded_ = false;
    bool drained_ = false;
};

} // namespace ve::internal
