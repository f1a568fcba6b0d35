#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/internal/PlaneLoops.h>

#include <SystemKit/errors/Describe.h>
#include <SystemKit/text/Text.h>

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace quenda {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;
using sk::inference::ElementType;
using sk::inference::Tensor;

namespace {

const std::string prefix = "WaveformFeatureExtractor: ";

[[noreturn]] void fail(const std::string& text)
{
    throw CoreError::invalidState(prefix + text);
}

std::string rateText(double rate)
{
    return sk::text::formatDouble(rate);
}

AudioFileReader openReader(const sk::FileURL& file, const std::string& name)
{
    try {
        return AudioFileReader(file.path());
    } catch (...) {
        fail("cannot open '" + name + "': " + sk::describe(std::current_exception()));
    }
}

struct SoxrDeleter {
    void operator()(soxr_t converter) const { soxr_delete(converter); }
};
using Converter = std::unique_ptr<soxr, SoxrDeleter>;

// A streaming converter to 32 kHz mono floats: high quality, or very high quality where the input
// is to be band-limited as well.
Converter makeConverter(double rate, bool bandLimit)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(bandLimit ? SOXR_VHQ : SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    Converter converter(
        soxr_create(rate, WaveformFeatureExtractor::modelSampleRate, 1, &error, &io, &quality, nullptr));
    if (!converter || error != nullptr) {
        fail("no converter from " + rateText(rate) + " Hz to 32 kHz mono.");
    }
    return converter;
}

// How many samples the result may be expected to hold: the declared length at 32 kHz with room to
// spare, but never more than the file's bytes can carry, so that a damaged header cannot ask for
// an absurd amount of memory. Stored samples take at least a byte each; coded ones (FLAC, MP3,
// AAC, ...) are taken to pack at most 16 samples into a byte.
std::size_t expectedSamples(const AudioFileReader& reader, double rate)
{
    const double ratio = WaveformFeatureExtractor::modelSampleRate / rate;
    const double declared = std::ceil(static_cast<double>(reader.frameCount()) * ratio);
    std::error_code error;
    const auto bytes = fs::file_size(reader.path(), error);
    double held = std::numeric_limits<double>::infinity();
    if (!error) {
        const int bits = reader.formatSettings().bitsPerChannel;
        const double samplesPerByte = bits > 0 ? 1.0 / std::max(bits / 8, 1) : 16.0;
        const double frames = static_cast<double>(bytes) * samplesPerByte / std::max(reader.channelCount(), 1);
        held = std::ceil(frames * ratio);
    }
    const double spare = static_cast<double>(WaveformFeatureExtractor::toleratedShortfallFrames);
    const double expected = std::min(declared, held) + spare;
    return static_cast<std::size_t>(std::min(expected, 1e15));
}

// Appends to the result, which may have to grow beyond what was reserved.
void append(std::vector<float>& result, const float* samples, std::size_t count)
{
    try {
        result.insert(result.end(), samples, samples + count);
    } catch (const std::bad_alloc&) {
        fail("cannot allocate output buffer.");
    } catch (const std::length_error&) {
        fail("cannot allocate output buffer.");
    }
}

// Runs one chunk through the converter (null input: the end), appending what comes out, until
// the chunk is consumed or, at the end, until nothing more comes.
void convert(soxr_t converter, const float* input, std::size_t count, float* output, std::size_t capacity,
             std::vector<float>& result, const std::string& name)
{
    std::size_t consumed = 0;
    for (;;) {
        std::size_t taken = 0;
        std::size_t produced = 0;
        const soxr_error_t error =
            input != nullptr
                ? soxr_process(converter, input + consumed, count - consumed, &taken, output, capacity, &produced)
                : soxr_process(converter, nullptr, 0, nullptr, output, capacity, &produced);
        if (error != nullptr) {
            fail("resample failed for '" + name + "': " + error);
        }
        append(result, output, produced);
        consumed += taken;
        if (input == nullptr ? produced == 0 : consumed >= count) {
            return;
        }
        if (taken == 0 && produced == 0) {
            fail("resample failed for '" + name + "': the converter took no input.");
        }
    }
}

} // namespace

WaveformFeatureExtractor::ConverterSource::ConverterSource(AudioFileReader& file)
    : file_(file)
    , buffer_(file.channelCount(), readChunkFrames)
    , mono_(1, readChunkFrames)
{
}

std::span<const float> WaveformFeatureExtractor::ConverterSource::next()
{
    if (atEOF_) {
        return {};
    }
    std::int64_t frames = 0;
    try {
        frames = file_.read(buffer_);
    } catch (const AudioFileError& error) {
        readError_ = error;
    } catch (const std::exception& error) {
        readError_ = AudioFileError(AudioFileError::Kind::read, error.what());
    }
    if (readError_ || frames == 0) {
        atEOF_ = true;
        return {};
    }
    framesRead_ += frames;
    const int channels = buffer_.channelCount();
    const auto count = static_cast<std::size_t>(frames);
    float* mono = mono_.channel(0);
    std::memcpy(mono, buffer_.channel(0), count * sizeof(float));
    if (channels > 1) {
        for (int channel = 1; channel < channels; ++channel) {
            planes::add(mono, buffer_.channel(channel), count);
        }
        planes::scale(mono, count, 1.0F / static_cast<float>(channels));
    }
    mono_.setFrameLength(frames);
    return {mono, count};
}

std::vector<float> WaveformFeatureExtractor::decodeMono32k(const sk::FileURL& file, bool bandLimit)
{
    const std::string name = file.path().filename().string();
    AudioFileReader reader = openReader(file, name);
    const std::int64_t declaredLength = reader.frameCount();
    const bool lengthIsEstimate = reader.frameCountIsEstimate();
    if (declaredLength < 1) {
        return {};
    }
    const double rate = reader.sampleRate();
    if (!std::isfinite(rate) || rate <= 0) {
        fail("cannot build mono format at " + rateText(rate) + " Hz.");
    }
    // Every rate goes through the converter, 32 kHz too, so that all input sees the same filter.
    const Converter converter = makeConverter(rate, bandLimit);

    std::optional<ConverterSource> source;
    try {
        source.emplace(reader);
    } catch (const std::bad_alloc&) {
        fail("cannot allocate read buffers.");
    }
    const double scaledChunk = std::floor(readChunkFrames * modelSampleRate / rate) + converterHeadroomFrames;
    if (scaledChunk > std::numeric_limits<std::uint32_t>::max()) {
        fail("cannot allocate output buffer.");
    }
    const auto capacity = static_cast<std::size_t>(scaledChunk);
    // Not zero-filled: only what the converter writes is ever touched.
    const std::unique_ptr<float[]> output(new (std::nothrow) float[capacity]);
    if (!output) {
        fail("cannot allocate output buffer.");
    }

    std::vector<float> result;
    try {
        result.reserve(expectedSamples(reader, rate));
    } catch (const std::bad_alloc&) {
        fail("cannot allocate output buffer.");
    } catch (const std::length_error&) {
        fail("cannot allocate output buffer.");
    }
    for (;;) {
        const std::span<const float> chunk = source->next();
        if (chunk.empty()) {
            break;
        }
        convert(converter.get(), chunk.data(), chunk.size(), output.get(), capacity, result, name);
    }
    convert(converter.get(), nullptr, 0, output.get(), capacity, result, name);

    // An estimated length (raw AAC, MP3) is settled by a clean end of the stream: the reader then
    // knows the true one. A declared length must be met within the tolerance.
    const std::int64_t length = lengthIsEstimate ? reader.frameCount() : declaredLength;
    if (length - source->framesRead() > toleratedShortfallFrames) {
        const auto& readError = source->readError();
        fail("decode stopped after " + std::to_string(source->framesRead()) + " of " + std::to_string(length)
             + " frames of '" + name + "'" + (readError ? ": " + readError->message() : std::string(".")));
    }
    return result;
}

WaveformFeatureExtractor::Windows WaveformFeatureExtractor::windows(const sk::FileURL& file, ElementType dataType,
                                                                    bool bandLimit, bool detectLowFrequency)
{
    std::vector<float> trimmed;
    {
        const std::vector<float> samples = decodeMono32k(file, bandLimit);
        if (!samples.empty() && planes::maxMagnitude(samples.data(), samples.size()) >= audiblePeak) {
            trimmed = trimSilentFrames(samples, trimMarginDb);
        }
    }
    if (trimmed.empty()) {
        fail("'" + file.path().filename().string() + "' has no audible audio to classify.");
    }

    Windows result;
    if (detectLowFrequency) {
        const auto shares = lowFrequencyShares(trimmed, modelSampleRate);
        result.isLowFrequencyHeavy = shares && shares->below300 > 0.8F && shares->below150 >= 0.5F;
    }
    // The 7,700 Hz low-pass when band-limiting; otherwise the samples as they are, uncopied.
    std::vector<float> filtered;
    const auto condition = [&](std::span<const float> samples) -> std::span<const float> {
        if (!bandLimit) {
            return samples;
        }
        filtered = lowPass(samples, modelSampleRate, lowPassCutoff);
        return filtered;
    };

    const auto length = static_cast<std::int64_t>(trimmed.size());
    if (length < shortClipLimit) {
        const std::span<const float> clip = condition(trimmed);
        std::vector<float> window(static_cast<std::size_t>(windowLength));
        for (const std::int64_t offset : windowOffsets(length, windowLength, shortClipPlacements)) {
            std::fill(window.begin(), window.end(), 0.0F);
            const std::int64_t at = std::min(std::max<std::int64_t>(offset, 0), windowLength - length);
            std::copy(clip.begin(), clip.end(), window.begin() + at);
            result.windows.push_back(makeMultiArray(window, 0, windowLength, dataType));
        }
        result.isShortClip = true;
        return result;
    }
    const std::span<const float> signal(trimmed);
    for (const std::int64_t start : windowStarts(length, windowLength, longSignalWindows)) {
        const std::span<const float> part = signal.subspan(
            static_cast<std::size_t>(start), static_cast<std::size_t>(std::min(start + windowLength, length) - start));
        result.windows.push_back(makeMultiArray(condition(part), 0, windowLength, dataType));
    }
    return result;
}

Tensor WaveformFeatureExtractor::makeMultiArray(std::span<const float> samples, std::int64_t start, std::int64_t length,
                                                ElementType dataType)
{
    const bool isFloat = dataType == ElementType::float32 || dataType == ElementType::float16;
    Tensor tensor;
    try {
        tensor = Tensor({1, length}, dataType);
    } catch (const std::bad_alloc& error) {
        fail(std::string("cannot allocate MLMultiArray: ") + error.what());
    } catch (const std::invalid_argument& error) {
        // A type of no fixed width cannot be made at all; it is refused below like any other.
        if (isFloat) {
            fail(std::string("cannot allocate MLMultiArray: ") + error.what());
        }
    }
    if (!isFloat) {
        fail("unsupported model input dataType (raw " + std::to_string(static_cast<int>(dataType))
             + "); expected float32 or float16.");
    }
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(start, 0));
    const std::size_t available = samples.size() > from ? samples.size() - from : 0;
    const std::size_t count = std::min(available, static_cast<std::size_t>(std::max<std::int64_t>(length, 0)));
    const std::span<const float> taken = samples.subspan(std::min(from, samples.size()), count);
    if (dataType == ElementType::float16) {
        sk::inference::halvesFromFloats(taken, tensor.halves().first(count));
    } else {
        std::copy(taken.begin(), taken.end(), tensor.floats().begin());
    }
    return tensor; // the rest stays zero, as made
}

} // namespace quenda
