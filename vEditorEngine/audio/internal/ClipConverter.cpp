/*
 * Pulls planes from a file, maps them to the output's channels and, when the rates differ, streams
 * them through soxr, handing out interleaved frames on demand. start() binds the file and chooses
 * the path; produce() then either maps straight into the caller's buffer or feeds the resampler
 * from an intermediate one. Input not yet taken and the resampler's own state carry over between
 * calls, so successive calls continue one stream. Failed reads and resampler errors show up as a
 * short count, which the caller has to fill.
 */
#include <vEditorEngine/audio/internal/ClipConverter.h>

#include <soxr.h>

#include <algorithm>

namespace ve::internal {

namespace {

// Reads stay short enough to keep a pass quick and the per-lane buffers small.
constexpr std::int64_t largestRead = 16384;

} // namespace

void mapChannels(const sk::audio::AudioBuffer& input, std::int64_t frames, int outputChannels, float* interleaved)
{
    const int inputChannels = input.channelCount();
    const auto stride = static_cast<std::ptrdiff_t>(outputChannels);
    // Comes before the mean below, so mono to mono is a plain copy.
    if (inputChannels == 1) {
        const float* mono = input.channel(0);
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            std::fill_n(interleaved + frame * stride, outputChannels, mono[frame]);
        }
        return;
    }
    if (outputChannels == 1) {
        // Dividing by the channel count keeps the sum in the inputs' range: 0.5 and 1.0 give 0.75.
        const float scale = 1.0F / static_cast<float>(inputChannels);
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            float sum = 0;
            for (int channel = 0; channel < inputChannels; ++channel) {
                sum += input.channel(channel)[frame];
            }
            interleaved[frame] = sum * scale;
        }
        return;
    }
    const int shared = std::min(inputChannels, outputChannels);
    for (int channel = 0; channel < shared; ++channel) {
        const float* plane = input.channel(channel);
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            interleaved[frame * stride + channel] = plane[frame];
        }
    }
    // The target buffer is reused, so spare channels must be overwritten: a stereo file on six
    // outputs zeroes channels 2 to 5.
    for (int channel = shared; channel < outputChannels; ++channel) {
        for (std::int64_t frame = 0; frame < frames; ++frame) {
            interleaved[frame * stride + channel] = 0.0F;
        }
    }
}

void ClipConverter::SoxrDeleter::operator()(soxr* resampler) const
{
    soxr_delete(resampler);
}

ClipConverter::~ClipConverter() = default;

void ClipConverter::start(sk::audio::AudioFileReader& file, double outputRate, int outputChannels,
                          std::int64_t chunkFrames)
{
    // Unbinds the old file first: an early return below then leaves the converter inactive, and
    // produce() gives 0.
    clear();
    // A chunk of 100,000 frames gets a buffer of 16,384, one of 10 a buffer of 64; the loops in
    // the produce functions make up larger requests from several reads.
    const std::int64_t capacity = std::clamp<std::int64_t>(chunkFrames, 64, largestRead);
    if (!input_ || input_->channelCount() != file.channelCount() || input_->frameCapacity() != capacity) {
        input_.emplace(file.channelCount(), capacity);
    }
    resampling_ = file.sampleRate() != outputRate;
    if (resampling_) {
        if (resampler_ && resamplerInputRate_ == file.sampleRate() && resamplerOutputRate_ == outputRate
            && resamplerChannels_ == outputChannels) {
            // A kept resampler still holds the previous clip's state, which would sound in this
            // one. If it cannot be cleared, it is dropped and made anew below.
            if (soxr_clear(resampler_.get()) != nullptr) {
                resampler_.reset();
            }
        } else {
            resampler_.reset();
        }
        if (!resampler_) {
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
            soxr_error_t error = nullptr;
            resampler_.reset(soxr_create(file.sampleRate(), outputRate, static_cast<unsigned>(outputChannels), &error,
                                         &io, &quality, nullptr));
            if (error != nullptr) {
                resampler_.reset();
            }
            if (!resampler_) {
                return; // no conversion between these rates: the clip stays silent
            }
            resamplerInputRate_ = file.sampleRate();
            resamplerOutputRate_ = outputRate;
            resamplerChannels_ = outputChannels;
        }
        // Holds one full read of input_, so mapping a read cannot overrun it.
        mapped_.resize(static_cast<std::size_t>(capacity * outputChannels));
    }
    // Bound only once everything it needs is ready, since a set file is what makes the converter
    // active.
    file_ = &file;
    outputChannels_ = outputChannels;
}

void ClipConverter::clear()
{
    file_ = nullptr;
    mappedFrames_ = 0;
    mappedOffset_ = 0;
    inputEnded_ = false;
    drained_ = false;
}

std::int64_t ClipConverter::readInput(std::int64_t frames)
{
    try {
        return file_->read(*input_, std::min(frames, input_->frameCapacity()));
    } catch (...) {
        // A failed read ends the clip's audio; what is missing plays as silence.
        return 0;
    }
}

std::int64_t ClipConverter::produce(float* output, std::int64_t frames)
{
    if (file_ == nullptr) {
        return 0;
    }
    if (resampling_) {
        return produceResampled(output, frames);
    }
    std::int64_t produced = 0;
    // The end is remembered in inputEnded_, so later calls return 0 without reading again.
    while (produced < frames && !inputEnded_) {
        const std::int64_t got = readInput(frames - produced);
        if (got <= 0) {
            inputEnded_ = true;
            break;
        }
        mapChannels(*input_, got, outputChannels_, output + produced * outputChannels_);
        produced += got;
    }
    return produced;
}

std::int64_t ClipConverter::produceResampled(float* output, std::int64_t frames)
{
    std::int64_t produced = 0;
    while (produced < frames && !drained_) {
        float* out = output + produced * outputChannels_;
        const auto room = static_cast<std::size_t>(frames - produced);
        std::size_t done = 0;
        // Leftover input goes first: the resampler may fill the room before it has taken
        // everything, and the offset keeps the rest for the next round or call.
        if (mappedOffset_ < mappedFrames_) {
            std::size_t taken = 0;
            const soxr_error_t error =
                soxr_process(resampler_.get(), mapped_.data() + mappedOffset_ * outputChannels_,
                             static_cast<std::size_t>(mappedFrames_ - mappedOffset_), &taken, out, room, &done);
            // Without this check, a step that neither takes nor gives frames would repeat forever.
            if (error != nullptr || (taken == 0 && done == 0)) {
                drained_ = true; // a resampler that makes no progress ends the clip's audio
            }
            mappedOffset_ += static_cast<std::int64_t>(taken);
        } else if (!inputEnded_) {
            // Runs only when the mapped buffer is used up, so overwriting it from the start loses
            // nothing.
            const std::int64_t got = readInput(input_->frameCapacity());
            if (got <= 0) {
                inputEnded_ = true;
            } else {
                mapChannels(*input_, got, outputChannels_, mapped_.data());
                mappedFrames_ = got;
                mappedOffset_ = 0;
            }
        } else {
            // No more input: the resampler gives up the tail it still holds, ending on time.
            const soxr_error_t error = soxr_process(resampler_.get(), nullptr, 0, nullptr, out, room, &done);
            // The tail may need several rounds or calls; a round that yields nothing shows it is
            // finished.
            if (error != nullptr || done == 0) {
                drained_ = true;
            }
        }
        produced += static_cast<std::int64_t>(done);
    }
    return produced;
}

} // namespace ve::internal
