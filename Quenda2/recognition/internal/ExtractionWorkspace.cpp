/*
 * Filters signals by multiplying block spectra, and keeps the costly objects of feature extraction
 * alive between files. LowPassFilter transforms its taps once in the constructor; apply then
 * reuses that spectrum and two scratch buffers, so one filter serves one call at a time. Workspace
 * hands out its converter and buffers as pointers or references it still owns, replacing them when
 * a request no longer fits, so a later request can invalidate an earlier result. Tensors work the
 * other way: takeTensor gives ownership to the caller, and giveBack returns it for reuse.
 */
#include <Quenda2/recognition/internal/ExtractionWorkspace.h>

#include <Quenda2/recognition/WaveformFeatureExtractor.h>
#include <Quenda2/recognition/internal/MonoDecoder.h>

#include <SystemKit/text/Text.h>

#include <kiss_fftr.h>
#include <soxr.h>

#include <algorithm>
#include <new>
#include <string>

namespace quenda::extraction {

using sk::inference::ElementType;
using sk::inference::Tensor;
using Extractor = WaveformFeatureExtractor;

namespace {

// Blocks of 4,096 give 3,776 outputs of a 321-tap filter each, at about the least transform work
// per output sample; the taps' spectrum is made once.
constexpr std::size_t blockLength = 4096;
// A real transform of N samples has N / 2 + 1 distinct complex bins, 2,049 here, so each spectrum
// vector holds 4,098 floats.
constexpr std::size_t spectrumBins = blockLength / 2 + 1;

// The windows of a long signal; a short clip's five placements take two new ones.
constexpr std::size_t keptTensors = Extractor::longSignalWindows;

// Views the floats in place as re, im pairs, without copying. The pointer lasts only while the
// vector keeps its storage.
kiss_fft_cpx* complexes(std::vector<float>& interleaved)
{
    return reinterpret_cast<kiss_fft_cpx*>(interleaved.data());
}

} // namespace

void LowPassFilter::FftDeleter::operator()(kiss_fftr_state* state) const
{
    kiss_fftr_free(state);
}

LowPassFilter::LowPassFilter(std::span<const float> taps)
    : tapCount_(taps.size())
    , forward_(kiss_fftr_alloc(static_cast<int>(blockLength), 0, nullptr, nullptr))
    , inverse_(kiss_fftr_alloc(static_cast<int>(blockLength), 1, nullptr, nullptr))
    , kernelSpectrum_(2 * spectrumBins)
    , block_(blockLength)
    , spectrum_(2 * spectrumBins)
{
    // An unusable tap count is reported in the same way as a failed allocation. Zero taps would
    // make the reach in apply wrap around, and the upper limit of 2,048 leaves at least 2,049 new
    // outputs per block.
    if (!forward_ || !inverse_ || tapCount_ == 0 || tapCount_ > blockLength / 2) {
        throw std::bad_alloc();
    }
    // Correlating with the taps is convolving with them reversed; the inverse transform's factor
    // of the block length is folded into the kernel.
    std::fill(block_.begin(), block_.end(), 0.0F);
    std::reverse_copy(taps.begin(), taps.end(), block_.begin());
    kiss_fftr(forward_.get(), block_.data(), complexes(kernelSpectrum_));
    for (float& value : kernelSpectrum_) {
        value /= static_cast<float>(blockLength);
    }
}

LowPassFilter::~LowPassFilter() = default;

// Each block overlaps the one before by the filter's reach, and only outputs free of circular
// wrap-around are copied. With 321 taps the reach is 320, the lead 160 and the step 3,776. The
// signal must not view `output`, which is resized and written while later blocks still have to be
// read.
void LowPassFilter::apply(std::span<const float> signal, std::vector<float>& output)
{
    const std::size_t n = signal.size();
    const std::size_t reach = tapCount_ - 1; // the circular convolution's first valid output
    const std::size_t lead = tapCount_ / 2;  // zeros before the signal
    const std::size_t step = blockLength - reach;
    output.resize(n);
    const kiss_fft_cpx* kernel = reinterpret_cast<const kiss_fft_cpx*>(kernelSpectrum_.data());
    kiss_fft_cpx* spectrum = complexes(spectrum_);
    for (std::size_t at = 0; at < n; at += step) {
        // block[j] = the padded signal at at + j, that is signal[at + j − lead] or zero.
        const std::size_t skip = at < lead ? lead - at : 0;
        // Adding skip before subtracting lead keeps the unsigned value from wrapping. For 321
        // taps, at = 0 gives skip 160 and from 0; at = 3,776 gives skip 0 and from 3,616.
        const std::size_t from = at + skip - lead;
        const std::size_t count = from < n ? std::min(blockLength - skip, n - from) : 0;
        // The inverse transform leaves its results in block_, so the whole block is refilled each
        // round: leading zeros, signal, then zeros past the end.
        std::fill(block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(skip), 0.0F);
        std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(from), count,
                    block_.begin() + static_cast<std::ptrdiff_t>(skip));
        std::fill(block_.begin() + static_cast<std::ptrdiff_t>(skip + count), block_.end(), 0.0F);

        kiss_fftr(forward_.get(), block_.data(), spectrum);
        // Multiplying the spectra convolves the block with the reversed taps; the product replaces
        // the block's spectrum in place.
        for (std::size_t k = 0; k < spectrumBins; ++k) {
            const kiss_fft_cpx x = spectrum[k];
            const kiss_fft_cpx h = kernel[k];
            spectrum[k] = {x.r * h.r - x.i * h.i, x.r * h.i + x.i * h.r};
        }
        kiss_fftri(inverse_.get(), spectrum, block_.data());
        // The last block may yield less than a full step: 5,000 samples are taken as 3,776 and
        // then 1,224.
        const std::size_t taken = std::min(step, n - at);
        std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(reach), taken,
                    output.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void Workspace::ConverterDeleter::operator()(soxr* converter) const
{
    soxr_delete(converter);
}

Workspace::Workspace() = default;
Workspace::~Workspace() = default;

soxr* Workspace::freshConverter(double rate, bool bandLimit)
{
    // soxr_clear returns null on success. If clearing fails, control falls through and a new
    // converter is built.
    if (converter_ && converterRate_ == rate && converterBandLimit_ == bandLimit
        && soxr_clear(converter_.get()) == nullptr) {
        return converter_.get();
    }
    // Released before the new one is made, so a failure below leaves no converter and the next
    // call builds again.
    converter_.reset();
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(bandLimit ? SOXR_VHQ : SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t converter = soxr_create(rate, Extractor::modelSampleRate, 1, &error, &io, &quality, nullptr);
    // Until converter_ takes ownership below, a converter that came with an error has to be
    // deleted by hand, since fail throws.
    if (converter == nullptr || error != nullptr) {
        if (converter != nullptr) {
            soxr_delete(converter);
        }
        fail("no converter from " + sk::text::formatDouble(rate) + " Hz to 32 kHz mono.");
    }
    converter_.reset(converter);
    // Recorded only after success, so the pair describes the converter actually held.
    converterRate_ = rate;
    converterBandLimit_ = bandLimit;
    return converter;
}

sk::audio::AudioBuffer& Workspace::readBuffer(int channelCount, std::int64_t frameCapacity)
{
    // Reuse needs exactly the same channel count and capacity; even a smaller request replaces the
    // buffer and ends earlier references to it.
    if (!read_ || read_->channelCount() != channelCount || read_->frameCapacity() != frameCapacity) {
        read_.reset();
        read_.emplace(channelCount, frameCapacity);
    }
    // Drops the frame length left by the previous use; the buffer's capacity is what gets reused.
    read_->setFrameLength(0);
    return *read_;
}

sk::audio::AudioBuffer& Workspace::monoBuffer(std::int64_t frameCapacity)
{
    if (!mono_ || mono_->frameCapacity() != frameCapacity) {
        mono_.reset();
        mono_.emplace(1, frameCapacity);
    }
    mono_->setFrameLength(0);
    return *mono_;
}

float* Workspace::convertedBuffer(std::size_t capacity)
{
    // Grows but never shrinks, and growing discards the old contents.
    if (convertedCapacity_ < capacity) {
        converted_.reset();
        // Zeroed before allocating, so that a failure is not remembered as available room. The
        // caller gets null, which MonoDecoder turns into a CoreError.
        convertedCapacity_ = 0;
        converted_.reset(new (std::nothrow) float[capacity]);
        if (!converted_) {
            return nullptr;
        }
        convertedCapacity_ = capacity;
    }
    return converted_.get();
}

LowPassFilter& Workspace::modelLowPass()
{
    // Built on first use and then kept; the taps depend only on constants, so the filter cannot go
    // stale.
    if (!lowPass_) {
        const std::vector<float> taps = Extractor::kaiserLowPassTaps(
            Extractor::lowPassTapCount, Extractor::lowPassCutoff, Extractor::modelSampleRate, Extractor::lowPassKaiserBeta);
        lowPass_ = std::make_unique<LowPassFilter>(taps);
    }
    return *lowPass_;
}

Tensor Workspace::takeTensor(std::int64_t length, ElementType type)
{
    for (auto it = tensors_.begin(); it != tensors_.end(); ++it) {
        // Only an exact match of type and shape will do; a longer tensor is not cut down.
        if (it->elementType() == type && it->shape() == std::vector<std::int64_t>{1, length}) {
            // Moved out first, because erasing the element invalidates the iterator.
            Tensor tensor = std::move(*it);
            tensors_.erase(it);
            return tensor;
        }
    }
    return Extractor::makeMultiArray({}, 0, length, type);
}

void Workspace::giveBack(std::vector<Tensor> tensors)
{
    for (Tensor& tensor : tensors) {
        // Once the store is full, the remaining tensors are destroyed with the by-value parameter.
        if (tensors_.size() >= keptTensors) {
            return;
        }
        // Tensors without elements are passed over, so they take up none of the few places.
        if (tensor.count() > 0) {
            tensors_.push_back(std::move(tensor));
        }
    }
}

} // namespace quenda::extraction
