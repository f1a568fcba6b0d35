/*
 * Moves audio between files and interleaved float buffers through libsndfile, and converts rates
 * through libsoxr. Opening a file fills an SF_INFO, whose format bits are mapped to the program's
 * own container and sample format; writing maps them back. The probe reports failure as an empty
 * optional, while the reading, writing and converting functions throw AudioFileError.
 * AudioFileReader keeps one handle open between calls and positions it anew for each non-empty
 * read, so stretches can be requested in any order.
 */
#include <ProToolsSimulator/audio/AudioFiles.h>

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>

namespace ptsim {

namespace {

// Ties sf_close to the smart pointer, so early returns and exceptions close the file too.
// unique_ptr skips the deleter for null, so a failed open closes nothing.
struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFile = std::unique_ptr<SNDFILE, FileCloser>;

AudioContainer containerOf(int format)
{
    // The container and the sample encoding share one int, so each is masked out before comparing.
    // A container with no case of its own, such as FLAC, is reported as wav.
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_AIFF:
        return AudioContainer::aiff;
    case SF_FORMAT_MPEG:
        return AudioContainer::mp3;
    default:
        return AudioContainer::wav;
    }
}

SampleFormat sampleFormatOf(int format)
{
    // Maps to the nearest of three formats: 8-bit counts as pcm16 and double as float32.
    // Everything else, including 32-bit integers and MP3 data, is reported as pcm24.
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return SampleFormat::pcm16;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return SampleFormat::float32;
    default:
        return SampleFormat::pcm24;
    }
}

int sndFormat(AudioWriteFormat format)
{
    // MP3 has no PCM sample format, so format.sampleFormat plays no part here.
    if (format.container == AudioContainer::mp3) {
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    const int container = format.container == AudioContainer::aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV;
    switch (format.sampleFormat) {
    case SampleFormat::pcm16:
        return container | SF_FORMAT_PCM_16;
    case SampleFormat::pcm24:
        return container | SF_FORMAT_PCM_24;
    case SampleFormat::float32:
        return container | SF_FORMAT_FLOAT;
    }
    return container | SF_FORMAT_PCM_24;
}

// The rates an MPEG-1, 2 or 2.5 layer III stream can carry; the encoder takes no other.
bool isMp3Rate(int rate)
{
    constexpr int rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    return std::find(std::begin(rates), std::end(rates), rate) != std::end(rates);
}

} // namespace

std::optional<AudioFileInfo> probeAudioFile(const std::filesystem::path& path)
{
    // libsndfile expects the format field to be zero when opening for reading, hence the braces.
    SF_INFO info{};
    SndFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        return std::nullopt;
    }
    return AudioFileInfo{info.channels, static_cast<long long>(info.frames), info.samplerate, containerOf(info.format),
                         sampleFormatOf(info.format)};
}

AudioBuffer readAudioFile(const std::filesystem::path& path)
{
    SF_INFO info{};
    SndFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        // With no handle to ask, passing null fetches the error of the failed open.
        throw AudioFileError("cannot read " + path.string() + ": " + sf_strerror(nullptr));
    }
    AudioBuffer audio;
    audio.channels = info.channels;
    audio.sampleRate = info.samplerate;
    audio.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file.get(), audio.samples.data(), info.frames);
    // Trims the buffer to what was decoded: a stereo file announcing 1000 frames but yielding 900
    // shrinks from 2000 samples to 1800.
    audio.samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    return audio;
}

// Defined here so that the header needs no libsndfile types.
struct AudioFileReader::Handle {
    SndFile file;
};

AudioFileReader::AudioFileReader(const std::filesystem::path& path) : path_(path)
{
    SF_INFO info{};
    SndFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        throw AudioFileError("cannot read " + path.string() + ": " + sf_strerror(nullptr));
    }
    handle_ = std::make_unique<Handle>(Handle{std::move(file)});
    info_ = AudioFileInfo{info.channels, static_cast<long long>(info.frames), info.samplerate, containerOf(info.format),
                          sampleFormatOf(info.format)};
}

// Defaulted here because destroying the unique_ptr needs the complete Handle type.
AudioFileReader::~AudioFileReader() = default;

AudioBuffer AudioFileReader::read(long long firstFrame, long long frames)
{
    AudioBuffer audio;
    audio.channels = info_.channels;
    audio.sampleRate = info_.sampleRate;
    // A negative start moves to 0 without shortening the request. The count is then cut at the
    // file's end: in a file of 1000 frames, read(900, 300) yields 100. A start at or past the end
    // gives zero or less, and so an empty buffer that still carries the channels and rate.
    firstFrame = std::max(0LL, firstFrame);
    frames = std::min(frames, info_.frames - firstFrame);
    if (frames <= 0) {
        return audio;
    }
    SNDFILE* file = handle_->file.get();
    const auto channels = static_cast<std::size_t>(info_.channels);
    if (sf_seek(file, firstFrame, SEEK_SET) < 0) {
        // A stream the library cannot seek in is read again from its start up to the first frame.
        if (sf_seek(file, 0, SEEK_SET) < 0) {
            throw AudioFileError("cannot read " + path_.string() + ": " + sf_strerror(file));
        }
        std::vector<float> skipped(static_cast<std::size_t>(std::min(firstFrame, 65536LL)) * channels);
        // Decodes and discards in blocks: a first frame of 150000 takes reads of 65536, 65536 and
        // 18928 when each is filled. If the stream ends before that frame, the result is empty.
        for (long long left = firstFrame; left > 0;) {
            const sf_count_t read = sf_readf_float(file, skipped.data(), std::min(left, 65536LL));
            if (read <= 0) {
                return audio;
            }
            left -= read;
        }
    }
    audio.samples.resize(static_cast<std::size_t>(frames) * channels);
    const sf_count_t read = sf_readf_float(file, audio.samples.data(), frames);
    // A negative count must become 0 before the cast to an unsigned size, which would otherwise
    // turn it into a huge one.
    audio.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(0, read)) * channels);
    return audio;
}

void writeAudioFile(const std::filesystem::path& path, const AudioBuffer& audio, AudioWriteFormat format)
{
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.sampleRate;
    info.format = sndFormat(format);
    // Tested before opening, because opening for writing truncates a file already at that path. An
    // MP3 at 96000 Hz is refused here, for example.
    if (!sf_format_check(&info) || (format.container == AudioContainer::mp3 && !isMp3Rate(audio.sampleRate))) {
        throw AudioFileError("cannot write " + path.string() + ": the format is not possible at "
                             + std::to_string(audio.sampleRate) + " Hz with " + std::to_string(audio.channels)
                             + " channels");
    }
    std::filesystem::create_directories(path.parent_path());
    SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        throw AudioFileError("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    }
    if (format.sampleFormat == SampleFormat::float32) {
        // Floats outside [-1, 1] must stay as they are, not be clipped by the library.
        sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_FALSE);
    } else {
        // Integer formats have no room above full scale; with clipping on, a sample of 1.2 is held
        // at the maximum instead of wrapping round.
        sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    const sf_count_t written = sf_writef_float(file.get(), audio.samples.data(), audio.frames());
    if (written != audio.frames()) {
        throw AudioFileError("cannot write " + path.string() + ": " + sf_strerror(file.get()));
    }
}

AudioBuffer resampled(const AudioBuffer& audio, int sampleRate)
{
    // Audio without frames skips the converter and just takes the new rate.
    if (audio.sampleRate == sampleRate || audio.frames() == 0) {
        AudioBuffer same = audio;
        same.sampleRate = sampleRate;
        return same;
    }
    const double ratio = static_cast<double>(sampleRate) / audio.sampleRate;
    // Rounded up so the last partial frame has room: 1000 frames from 44100 to 48000 Hz give
    // 1088.4, so 1089.
    const auto outFrames = static_cast<std::size_t>(std::ceil(static_cast<double>(audio.frames()) * ratio));
    AudioBuffer out;
    out.channels = audio.channels;
    out.sampleRate = sampleRate;
    out.samples.resize(outFrames * static_cast<std::size_t>(audio.channels));
    std::size_t done = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // Lengths here are frames per channel, not samples; done receives the number of frames
    // produced, to which the buffer is then cut.
    const soxr_error_t error = soxr_oneshot(audio.sampleRate, sampleRate, static_cast<unsigned>(audio.channels),
                                            audio.samples.data(), static_cast<std::size_t>(audio.frames()), nullptr,
                                            out.samples.data(), outFrames, &done, &io, &quality, nullptr);
    if (error != nullptr) {
        throw AudioFileError(std::string("cannot convert the sample rate: ") + error);
    }
    out.samples.resize(done * static_cast<std::size_t>(audio.channels));
    return out;
}

AudioBuffer sineToneFrames(double frequency, long long frames, int sampleRate, int channels, double amplitude)
{
    AudioBuffer tone;
    tone.channels = channels;
    tone.sampleRate = sampleRate;
    // A negative length gives an empty tone.
    const auto count = static_cast<std::size_t>(std::max(0LL, frames));
    tone.samples.resize(count * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < count; ++frame) {
        // The phase comes from the frame index rather than a running sum, so rounding errors do
        // not build up. At 12000 Hz, 48000 Hz rate and amplitude 0.5, the frames are about 0, 0.5,
        // 0, -0.5.
        const auto value = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / sampleRate));
        for (int channel = 0; channel < channels; ++channel) {
            tone.samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] = value;
        }
    }
    return tone;
}

AudioBuffer sineTone(double frequency, double seconds, int sampleRate, int channels, double amplitude)
{
    // Rounds to the nearest whole frame: 0.0001 s at 44100 Hz is 4.41, so 4 frames.
    return sineToneFrames(frequency, std::llround(seconds * sampleRate), sampleRate, channels, amplitude);
}

} // namespace ptsim
