#include <Quenda2/recognition/WaveformFeatureExtractor.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/recognition/internal/ExtractionWorkspace.h>
#include <Quenda2/recognition/internal/MonoDecoder.h>
#include <Quenda2/model/internal/PlaneLoops.h>
#include <Quenda2/recognition/internal/SignalMeters.h>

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
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;
using sk::inference::ElementType;
using sk::inference::Tensor;

namespace extraction {
namespace {

// How many frames the file's bytes can carry, so that a damaged header cannot ask for an absurd
// amount of memory: stored samples take at least a byte each; coded ones (FLAC, MP3, AAC, ...) are
// taken to pack at most 16 samples into a byte. Infinite when the size cannot be had.
double framesTheFileCarries(const AudioFileReader& reader)
{
    std::error_code error;
    const auto bytes = fs::file_size(reader.path(), error);
    if (error) {
        return std::numeric_limits<double>::infinity();
    }
    const int bits = reader.formatSettings().bitsPerChannel;
    const double samplesPerByte = bits > 0 ? 1.0 / std::max(bits / 8, 1) : 16.0;
    return static_cast<double>(bytes) * samplesPerByte / std::max(reader.channelCount(), 1);
}

// The frames of one read: a full chunk, or fewer where the file cannot hold that many (its length
// when that is exact, or what its stored samples' bytes can carry), so that a small file declaring
// many channels is read through small buffers. The reads are the same either way.
std::int64_t chunkFramesOf(const AudioFileReader& reader)
{
    double frames = WaveformFeatureExtractor::readChunkFrames;
    if (!reader.frameCountIsEstimate()) {
        frames = std::min(frames, static_cast<double>(std::max<std::int64_t>(reader.frameCount(), 1)));
    }
    const bool stored =
        reader.decoder() == AudioFileReader::Decoder::sndfile && reader.formatSettings().bitsPerChannel > 0;
    if (stored) {
        frames = std::min(frames, std::max(std::floor(framesTheFileCarries(reader)), 1.0));
    }
    return static_cast<std::int64_t>(frames);
}

// How many samples the whole decode may be expected to hold: the declared length at 32 kHz with
// room to spare, but never more than the file's bytes can carry.
std::size_t expectedSamples(const AudioFileReader& reader, double rate)
{
    const double ratio = WaveformFeatureExtractor::modelSampleRate / rate;
    const double declared = std::ceil(static_cast<double>(reader.frameCount()) * ratio);
    const double held = std::ceil(framesTheFileCarries(reader) * ratio);
    const double spare = static_cast<double>(WaveformFeatureExtractor::toleratedShortfallFrames);
    const double expected = std::min(declared, held) + spare;
    return static_cast<std::size_t>(std::min(expected, 1e15));
}

// Appends to the whole decode, which may have to grow beyond what was reserved.
void appendDecoded(std::vector<float>& result, std::span<const float> samples)
{
    try {
        result.insert(result.end(), samples.begin(), samples.end());
    } catch (const std::bad_alloc&) {
        fail("cannot allocate output buffer.");
    } catch (const std::length_error&) {
        fail("cannot allocate output buffer.");
    }
}

// What a first pass through the file finds: the stretches of its 32 kHz signal that trimming
// keeps (none when nothing is audible), how many file frames were read, and whether the whole
// signal is held in the workspace.
struct Survey {
    std::vector<SampleRun> kept;
    std::int64_t framesRead = 0;
    bool held = false;
};

// Decodes the whole file once, keeping its peak and frame energies, and the signal itself while it
// fits the workspace's held signal.
Survey surveyFile(AudioFileReader& reader, bool bandLimit, const std::string& name, Workspace& workspace)
{
    Survey survey;
    std::vector<float>& held = workspace.heldSignal();
    held.clear();
    const std::int64_t declaredLength = reader.frameCount();
    const bool lengthIsEstimate = reader.frameCountIsEstimate();
    if (declaredLength < 1) {
        return survey;
    }
    // Reserved once for every file to come: pages that are never written cost nothing.
    held.reserve(Workspace::heldSignalLimit);
    bool holding = true;
    MonoDecoder decoder(reader, bandLimit, name, workspace);
    float peak = 0;
    FrameEnergyMeter energies;
    decoder.decode({&wholeSignal, 1}, [&](std::int64_t, std::span<const float> samples) {
        const float chunkPeak = planes::maxMagnitude(samples.data(), samples.size());
        peak = peak < chunkPeak ? chunkPeak : peak;
        energies.add(samples);
        if (holding && held.size() + samples.size() <= Workspace::heldSignalLimit) {
            held.insert(held.end(), samples.begin(), samples.end());
        } else if (holding) {
            holding = false;
            held.clear();
        }
    });
    decoder.requireWholeFile(declaredLength, lengthIsEstimate);
    survey.framesRead = decoder.source().framesRead();
    const std::int64_t length = energies.sampleCount();
    if (length == 0 || !(peak >= WaveformFeatureExtractor::audiblePeak)) {
        return survey;
    }
    if (length < static_cast<std::int64_t>(energyFrameLength)) {
        survey.kept = {{0, length}}; // too short to trim
    } else {
        survey.kept = loudRuns(energies.finish(), length, WaveformFeatureExtractor::trimMarginDb);
    }
    survey.held = holding;
    return survey;
}

// The held signal trimmed in place: the kept stretches moved to the front, end to end, in order
// (each moves no further right than it was, so none is overwritten before it moves).
void trimHeld(std::vector<float>& signal, const std::vector<SampleRun>& kept)
{
    std::size_t joined = 0;
    for (const SampleRun& run : kept) {
        const auto from = static_cast<std::size_t>(run.from);
        const auto count = static_cast<std::size_t>(run.to - run.from);
        if (joined != from) {
            std::memmove(signal.data() + joined, signal.data() + from, count * sizeof(float));
        }
        joined += count;
    }
    signal.resize(joined);
}

// `samples` placed at `at` in the tensor ([1, length] of float32 or float16), zeros elsewhere.
void pack(Tensor& tensor, std::span<const float> samples, std::int64_t at)
{
    const auto total = static_cast<std::size_t>(tensor.count());
    const auto start = std::min(static_cast<std::size_t>(std::max<std::int64_t>(at, 0)), total);
    const std::size_t count = std::min(samples.size(), total - start);
    if (tensor.elementType() == ElementType::float16) {
        const std::span<std::uint16_t> halves = tensor.halves();
        std::fill(halves.begin(), halves.begin() + static_cast<std::ptrdiff_t>(start), std::uint16_t{0});
        sk::inference::halvesFromFloats(samples.first(count), halves.subspan(start, count));
        std::fill(halves.begin() + static_cast<std::ptrdiff_t>(start + count), halves.end(), std::uint16_t{0});
    } else {
        const std::span<float> floats = tensor.floats();
        std::fill(floats.begin(), floats.begin() + static_cast<std::ptrdiff_t>(start), 0.0F);
        std::copy_n(samples.begin(), count, floats.begin() + static_cast<std::ptrdiff_t>(start));
        std::fill(floats.begin() + static_cast<std::ptrdiff_t>(start + count), floats.end(), 0.0F);
    }
}

// The ranges of the signal that make up [from, to) of the trimmed signal (the kept stretches
// joined end to end), appended in order, each going to its place in the trimmed signal.
void appendRanges(const std::vector<SampleRun>& kept, std::int64_t from, std::int64_t to,
                  std::vector<SignalRange>& ranges)
{
    std::int64_t joined = 0; // where the run starts in the trimmed signal
    for (const SampleRun& run : kept) {
        const std::int64_t runEnd = joined + (run.to - run.from);
        const std::int64_t start = std::max(from, joined);
        const std::int64_t end = std::min(to, runEnd);
        if (start < end) {
            ranges.push_back({run.from + (start - joined), run.from + (end - joined), start});
        }
        if (runEnd >= to) {
            return;
        }
        joined = runEnd;
    }
}

// A stretch of the trimmed signal that a window is made from.
struct WindowStretch {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

} // namespace
} // namespace extraction

WaveformFeatureExtractor::ConverterSource::ConverterSource(AudioFileReader& file, std::int64_t endFrame,
                                                           extraction::Workspace* workspace)
    : file_(file)
    , endFrame_(endFrame)
{
    const std::int64_t frames = extraction::chunkFramesOf(file);
    if (workspace != nullptr) {
        buffer_ = &workspace->readBuffer(file.channelCount(), frames);
        mono_ = &workspace->monoBuffer(frames);
    } else {
        buffer_ = &ownBuffer_.emplace(file.channelCount(), frames);
        mono_ = &ownMono_.emplace(1, frames);
    }
}

std::span<const float> WaveformFeatureExtractor::ConverterSource::next()
{
    if (atEOF_) {
        return {};
    }
    const std::int64_t wanted = std::min(buffer_->frameCapacity(), endFrame_ - file_.position());
    std::int64_t frames = 0;
    try {
        frames = wanted > 0 ? file_.read(*buffer_, wanted) : 0;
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
    const int channels = buffer_->channelCount();
    const auto count = static_cast<std::size_t>(frames);
    float* mono = mono_->channel(0);
    std::memcpy(mono, buffer_->channel(0), count * sizeof(float));
    if (channels > 1) {
        for (int channel = 1; channel < channels; ++channel) {
            planes::add(mono, buffer_->channel(channel), count);
        }
        planes::scale(mono, count, 1.0F / static_cast<float>(channels));
    }
    mono_->setFrameLength(frames);
    return {mono, count};
}

void WaveformFeatureExtractor::ConverterSource::seek(std::int64_t frame)
{
    if (readError_) {
        return; // a failed source stays ended
    }
    try {
        file_.seek(frame);
        atEOF_ = false;
    } catch (const AudioFileError& error) {
        readError_ = error;
        atEOF_ = true;
    } catch (const std::exception& error) {
        readError_ = AudioFileError(AudioFileError::Kind::read, error.what());
        atEOF_ = true;
    }
}

std::vector<float> WaveformFeatureExtractor::decodeMono32k(const sk::FileURL& file, bool bandLimit)
{
    const std::string name = file.path().filename().string();
    AudioFileReader reader = extraction::openReader(file, name);
    const std::int64_t declaredLength = reader.frameCount();
    const bool lengthIsEstimate = reader.frameCountIsEstimate();
    if (declaredLength < 1) {
        return {};
    }
    extraction::Workspace workspace;
    extraction::MonoDecoder decoder(reader, bandLimit, name, workspace);
    std::vector<float> result;
    try {
        result.reserve(extraction::expectedSamples(reader, reader.sampleRate()));
    } catch (const std::bad_alloc&) {
        extraction::fail("cannot allocate output buffer.");
    } catch (const std::length_error&) {
        extraction::fail("cannot allocate output buffer.");
    }
    decoder.decode({&extraction::wholeSignal, 1},
                   [&](std::int64_t, std::span<const float> samples) { extraction::appendDecoded(result, samples); });
    decoder.requireWholeFile(declaredLength, lengthIsEstimate);
    return result;
}

WaveformFeatureExtractor::Windows WaveformFeatureExtractor::windows(const sk::FileURL& file, ElementType dataType,
                                                                    bool bandLimit, bool detectLowFrequency)
{
    extraction::Workspace workspace;
    return windows(file, dataType, bandLimit, detectLowFrequency, workspace);
}

WaveformFeatureExtractor::Windows WaveformFeatureExtractor::windows(const sk::FileURL& file, ElementType dataType,
                                                                    bool bandLimit, bool detectLowFrequency,
                                                                    extraction::Workspace& workspace)
{
    const std::string name = file.path().filename().string();
    AudioFileReader reader = extraction::openReader(file, name);
    const extraction::Survey survey = extraction::surveyFile(reader, bandLimit, name, workspace);
    if (survey.kept.empty()) {
        extraction::fail("'" + name + "' has no audible audio to classify.");
    }
    std::int64_t length = 0; // of the trimmed signal
    for (const extraction::SampleRun& run : survey.kept) {
        length += run.to - run.from;
    }

    // The stretches of the trimmed signal the windows are made from: a short clip whole, or the
    // samples from each window start up to 320,000 later or the end.
    const bool isShortClip = length < shortClipLimit;
    std::vector<extraction::WindowStretch> stretches;
    if (isShortClip) {
        stretches.push_back({0, length});
    } else {
        for (const std::int64_t start : windowStarts(length, windowLength, longSignalWindows)) {
            stretches.push_back({start, std::min(start + windowLength, length) - start});
        }
    }
    std::optional<extraction::LowFrequencyMeter> lowFrequencies;
    if (detectLowFrequency) {
        lowFrequencies.emplace(modelSampleRate);
    }
    std::vector<std::span<const float>> pieces; // each stretch's samples
    if (survey.held) {
        std::vector<float>& trimmed = workspace.heldSignal();
        extraction::trimHeld(trimmed, survey.kept);
        if (lowFrequencies) {
            lowFrequencies->add(trimmed);
        }
        for (const extraction::WindowStretch& stretch : stretches) {
            pieces.push_back(std::span<const float>(trimmed).subspan(static_cast<std::size_t>(stretch.start),
                                                                     static_cast<std::size_t>(stretch.length)));
        }
    } else {
        // The low-frequency measure takes the whole trimmed signal; otherwise only the stretches
        // are decoded again. What the second pass does not reach stays zero.
        std::vector<std::vector<float>>& buffers = workspace.stretches();
        buffers.resize(stretches.size());
        std::vector<extraction::SignalRange> ranges;
        for (std::size_t k = 0; k < stretches.size(); ++k) {
            buffers[k].assign(static_cast<std::size_t>(stretches[k].length), 0.0F);
            if (!detectLowFrequency) {
                extraction::appendRanges(survey.kept, stretches[k].start, stretches[k].start + stretches[k].length,
                                         ranges);
            }
        }
        if (detectLowFrequency) {
            extraction::appendRanges(survey.kept, 0, length, ranges);
        }
        extraction::MonoDecoder decoder(reader, bandLimit, name, workspace, survey.framesRead);
        decoder.decode(ranges, [&](std::int64_t at, std::span<const float> samples) {
            if (lowFrequencies) {
                lowFrequencies->add(samples);
            }
            const std::int64_t end = at + static_cast<std::int64_t>(samples.size());
            for (std::size_t k = 0; k < stretches.size(); ++k) {
                const extraction::WindowStretch& stretch = stretches[k];
                const std::int64_t from = std::max(at, stretch.start);
                const std::int64_t to = std::min(end, stretch.start + stretch.length);
                if (from < to) {
                    std::copy(samples.begin() + (from - at), samples.begin() + (to - at),
                              buffers[k].begin() + (from - stretch.start));
                }
            }
        });
        if (const auto& readError = decoder.source().readError()) {
            extraction::fail("decode stopped after " + std::to_string(reader.position()) + " of "
                             + std::to_string(survey.framesRead) + " frames of '" + name
                             + "': " + readError->message());
        }
        for (std::size_t k = 0; k < stretches.size(); ++k) {
            pieces.emplace_back(buffers[k]);
        }
    }

    Windows result;
    if (lowFrequencies) {
        const auto shares = lowFrequencies->finish();
        result.isLowFrequencyHeavy = shares && shares->below300 > 0.8F && shares->below150 >= 0.5F;
    }
    // The 7,700 Hz low-pass when band-limiting; otherwise the samples as they are, uncopied.
    const auto condition = [&](std::span<const float> samples) -> std::span<const float> {
        if (!bandLimit) {
            return samples;
        }
        workspace.modelLowPass().apply(samples, workspace.filtered());
        return workspace.filtered();
    };

    if (isShortClip) {
        const std::span<const float> clip = condition(pieces.front());
        for (const std::int64_t offset : windowOffsets(length, windowLength, shortClipPlacements)) {
            Tensor window = workspace.takeTensor(windowLength, dataType);
            extraction::pack(window, clip, std::min(std::max<std::int64_t>(offset, 0), windowLength - length));
            result.windows.push_back(std::move(window));
        }
        result.isShortClip = true;
        return result;
    }
    for (const std::span<const float> piece : pieces) {
        Tensor window = workspace.takeTensor(windowLength, dataType);
        extraction::pack(window, condition(piece), 0);
        result.windows.push_back(std::move(window));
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
        extraction::fail(std::string("cannot allocate MLMultiArray: ") + error.what());
    } catch (const std::invalid_argument& error) {
        // A type of no fixed width cannot be made at all; it is refused below like any other.
        if (isFloat) {
            extraction::fail(std::string("cannot allocate MLMultiArray: ") + error.what());
        }
    }
    if (!isFloat) {
        extraction::fail("unsupported model input dataType (raw " + std::to_string(static_cast<int>(dataType))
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
