#include <SystemKit/audio/AudioFile.h>

#include <SystemKit/audio/AudioFileLimits.h>
#include <SystemKit/audio/internal/Decoder.h>
#include <SystemKit/audio/internal/SndfileDecoder.h>
#include <SystemKit/text/Text.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace sk::audio {

namespace fs = std::filesystem;
using internal::quotedName;

void internal::refuseUnreadableFormat(const fs::path& file, double sampleRate, int channelCount)
{
    const std::string refused = "The file " + quotedName(file) + " could not be opened as audio: ";
    if (!(sampleRate >= minimumFileSampleRate && sampleRate <= maximumFileSampleRate)) {
        const bool whole =
            std::isfinite(sampleRate) && std::fabs(sampleRate) < 1e15 && std::trunc(sampleRate) == sampleRate;
        const std::string rate =
            whole ? text::formatInteger(static_cast<std::int64_t>(sampleRate)) : text::formatDouble(sampleRate);
        throw AudioFileError(AudioFileError::Kind::cannotOpen, refused + "its sample rate of " + rate
                                                                   + " Hz lies outside "
                                                                   + std::to_string(minimumFileSampleRate) + " to "
                                                                   + std::to_string(maximumFileSampleRate) + " Hz.");
    }
    if (channelCount < 1 || channelCount > maximumFileChannelCount) {
        throw AudioFileError(AudioFileError::Kind::cannotOpen, refused + "it declares " + std::to_string(channelCount)
                                                                   + " channels, and a file has 1 to "
                                                                   + std::to_string(maximumFileChannelCount) + ".");
    }
}

AudioFormatSettings AudioFormatSettings::withChannelCount(int channels) const
{
    AudioFormatSettings settings = *this;
    settings.channelCount = channels;
    return settings;
}

fs::path AudioFormatSettings::outputFileName(const fs::path& sourceName) const
{
    if (requiredExtension.empty()) {
        return sourceName;
    }
    fs::path name = sourceName;
    name.replace_extension(requiredExtension);
    return name;
}

AudioBuffer::AudioBuffer(int channelCount, std::int64_t frameCapacity)
    : channelCount_(std::max(channelCount, 0))
    , frameCapacity_(std::max<std::int64_t>(frameCapacity, 0))
{
    samples_.resize(static_cast<std::size_t>(channelCount_) * static_cast<std::size_t>(frameCapacity_));
}

void AudioBuffer::setFrameLength(std::int64_t frames)
{
    frameLength_ = std::clamp<std::int64_t>(frames, 0, frameCapacity_);
}

struct AudioFileReader::Source {
    fs::path path;
    std::unique_ptr<internal::Decoder> decoder;
    AudioFormatSettings settings;
    std::int64_t frameCount = 0;
    bool frameCountIsEstimate = false;
    std::int64_t position = 0;
    std::vector<float*> planes; // where the next read goes, one pointer per channel
};

namespace {

[[noreturn]] void throwSystemError(const char* what, const fs::path& file, int error)
{
    throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

// A regular file, open for reading with blocking reads. O_NONBLOCK keeps the open itself from
// waiting on a FIFO or a device that is no file at all.
int openRegularFile(const fs::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        throwSystemError("The file could not be opened", file, errno);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        throwSystemError("The file could not be opened", file, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        throw AudioFileError(AudioFileError::Kind::cannotOpen,
                             "The file " + quotedName(file) + " could not be opened as audio: it is no regular file.");
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(descriptor);
        throwSystemError("The file could not be opened", file, error);
    }
    return descriptor;
}

std::unique_ptr<internal::Decoder> openDecoder(const fs::path& file)
{
    const int descriptor = openRegularFile(file);
    internal::SndfileOpening opening = internal::openWithSndfile(descriptor, file);
    if (opening.decoder) {
        // Refused here, the decoder closes the file with it: no other decoder is asked.
        internal::refuseUnreadableFormat(file, opening.decoder->sampleRate(), opening.decoder->channelCount());
        return std::move(opening.decoder);
    }
    // libsndfile knows the file but finds no channels in it: no other decoder would do better.
    if (opening.reason == std::string_view("Channel count is zero.")) {
        ::close(descriptor);
        throw AudioFileError(AudioFileError::Kind::noChannels,
                             "The file " + quotedName(file) + " declares no channels.", opening.status);
    }
    return internal::openWithFFmpeg(descriptor, file);
}

} // namespace

AudioFileReader::AudioFileReader(const fs::path& file) : source_(std::make_unique<Source>())
{
    source_->path = file;
    source_->decoder = openDecoder(file);
    const internal::Decoder& decoder = *source_->decoder;
    source_->settings = decoder.formatSettings();
    source_->frameCount = std::max<std::int64_t>(decoder.frameCount(), 0);
    source_->frameCountIsEstimate = decoder.frameCountIsEstimate();
    source_->planes.resize(static_cast<std::size_t>(std::max(decoder.channelCount(), 0)));
}

AudioFileReader::~AudioFileReader() = default;
AudioFileReader::AudioFileReader(AudioFileReader&&) noexcept = default;
AudioFileReader& AudioFileReader::operator=(AudioFileReader&&) noexcept = default;

const fs::path& AudioFileReader::path() const
{
    return source_->path;
}

AudioFileReader::Decoder AudioFileReader::decoder() const
{
    return source_->decoder->kind();
}

int AudioFileReader::channelCount() const
{
    return source_->decoder->channelCount();
}

double AudioFileReader::sampleRate() const
{
    return source_->decoder->sampleRate();
}

std::int64_t AudioFileReader::frameCount() const
{
    return source_->frameCount;
}

bool AudioFileReader::frameCountIsEstimate() const
{
    return source_->frameCountIsEstimate;
}

const AudioFormatSettings& AudioFileReader::formatSettings() const
{
    return source_->settings;
}

std::int64_t AudioFileReader::position() const
{
    return source_->position;
}

bool AudioFileReader::atEnd() const
{
    return !source_->frameCountIsEstimate && source_->position >= source_->frameCount;
}

void AudioFileReader::seek(std::int64_t frame)
{
    Source& source = *source_;
    if (frame < 0 || frame > source.frameCount) {
        throw AudioFileError(AudioFileError::Kind::read, "The file " + quotedName(source.path)
                                                             + " could not be read from frame " + std::to_string(frame)
                                                             + ": it has " + std::to_string(source.frameCount)
                                                             + " frames.");
    }
    source.decoder->seek(frame);
    source.position = frame;
}

std::int64_t AudioFileReader::read(AudioBuffer& buffer, std::int64_t frames)
{
    Source& source = *source_;
    if (buffer.channelCount() != static_cast<int>(source.planes.size())) {
        throw std::invalid_argument("AudioFileReader: a buffer of " + std::to_string(buffer.channelCount())
                                    + " channel(s) for a file of " + std::to_string(source.planes.size()));
    }
    buffer.setFrameLength(0);
    frames = std::clamp<std::int64_t>(frames, 0, buffer.frameCapacity());
    if (!source.frameCountIsEstimate) {
        frames = std::min(frames, source.frameCount - source.position);
    }
    if (frames <= 0) {
        return 0;
    }
    for (std::size_t channel = 0; channel < source.planes.size(); ++channel) {
        source.planes[channel] = buffer.channel(static_cast<int>(channel));
    }
    const std::int64_t got = source.decoder->read(source.planes.data(), frames);
    source.position += got;
    if (got == 0) {
        // The true end, wherever the file said it would be.
        source.frameCount = source.position;
        source.frameCountIsEstimate = false;
    } else if (source.position > source.frameCount) {
        source.frameCount = source.position; // an estimate fell short
    }
    buffer.setFrameLength(got);
    return got;
}

} // namespace sk::audio
