#include <SystemKit/audio/AudioFile.h>

#include <SystemKit/audio/internal/BufferedSoundFile.h>
#include <SystemKit/audio/internal/SampleConversion.h>
#include <SystemKit/audio/internal/SndfileDecoder.h>

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace sk::audio {

namespace fs = std::filesystem;
using internal::quotedName;

namespace {

// The most frames interleaved at once, whatever the buffer's size.
constexpr std::int64_t pieceFrames = 65536;
// How many frames are written between two requests to the kernel to start writing the file out
// (about 16 chunks): the file system writes everything out before a rename of the finished file
// may take effect, and would otherwise make whoever renames it wait for all of it then.
constexpr std::int64_t writebackFrames = 16 * pieceFrames;

[[noreturn]] void throwWriteError(const char* what, const fs::path& file, int error)
{
    throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

std::string rateText(double rate)
{
    std::ostringstream text;
    text << rate;
    return text.str();
}

// libsndfile's description of the settings, or an AudioFileError (write) when it cannot write them.
SF_INFO checkedInfo(const AudioFormatSettings& settings, const fs::path& file)
{
    SF_INFO info{};
    info.channels = settings.channelCount;
    info.format = settings.fileFormat;
    const double rate = settings.sampleRate;
    const bool wholeRate = std::isfinite(rate) && rate >= 1 && rate <= INT_MAX && std::floor(rate) == rate;
    info.samplerate = wholeRate ? static_cast<int>(rate) : 0;
    if (!wholeRate || settings.channelCount <= 0 || sf_format_check(&info) == SF_FALSE) {
        throw AudioFileError(AudioFileError::Kind::write,
                             "The file " + quotedName(file) + " could not be created: its format cannot hold "
                                 + std::to_string(settings.channelCount) + " channel(s) at " + rateText(rate) + " Hz.");
    }
    return info;
}

} // namespace

struct AudioFileWriter::Sink {
    fs::path path;
    AudioFormatSettings settings;
    std::unique_ptr<internal::BufferedSoundFile> io;
    SNDFILE* file = nullptr;
    int integerBits = 0;
    float fullScale = 1.0F;
    float highest = 0.0F; // of an integer encoding, as a float
    std::vector<float> scratch;
    std::vector<const float*> planes;
    std::int64_t framesWritten = 0;
    bool closed = false;

    ~Sink()
    {
        if (file != nullptr) {
            sf_close(file); // before the file under it goes
        }
    }

    void open(int descriptor, const SF_INFO& format)
    {
        io = std::make_unique<internal::BufferedSoundFile>(descriptor);
        SF_INFO info = format;
        file = io->open(SFM_WRITE, info);
        if (file == nullptr) {
            throw AudioFileError(AudioFileError::Kind::write,
                                 "The file " + quotedName(path) + " could not be created: " + sf_strerror(nullptr));
        }
        integerBits = internal::integerBits(format.format);
        if (integerBits > 0) {
            // Whole values go through libsndfile exactly; its own float conversion would drop the
            // fraction of a 16- or 24-bit value and write full scale one step short.
            sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
            fullScale = static_cast<float>(1LL << (integerBits - 1));
            highest = static_cast<float>((1LL << (integerBits - 1)) - 1);
            if (highest >= fullScale) { // 2^31 - 1 has no float: the float below 2^31
                highest = std::nextafter(fullScale, 0.0F);
            }
        } else if (!internal::isFloatFormat(format.format)) {
            // Other encodings built on integers hold what lies beyond full scale at full scale
            // rather than wrapping round; floats keep it.
            sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        }
        planes.resize(static_cast<std::size_t>(format.channels));
    }

    void writePiece(std::int64_t frames)
    {
        const sf_count_t wrote = sf_writef_float(file, scratch.data(), frames);
        if (io->error() != 0) {
            throwWriteError("The file could not be written", path, io->error());
        }
        if (wrote != frames) {
            throw AudioFileError(AudioFileError::Kind::write,
                                 "The file " + quotedName(path) + " could not be written: " + sf_strerror(file));
        }
        const std::int64_t before = framesWritten;
        framesWritten += frames;
        if (framesWritten / writebackFrames != before / writebackFrames) {
            ::sync_file_range(io->descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
        }
    }
};

AudioFileWriter::AudioFileWriter(const fs::path& file, const AudioFormatSettings& settings)
    : sink_(std::make_unique<Sink>())
{
    sink_->path = file;
    sink_->settings = settings;
    const SF_INFO info = checkedInfo(settings, file);
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        throwWriteError("The file could not be created", file, errno);
    }
    sink_->open(descriptor, info);
}

AudioFileWriter::AudioFileWriter(int descriptor, const fs::path& file, const AudioFormatSettings& settings)
    : sink_(std::make_unique<Sink>())
{
    sink_->path = file;
    sink_->settings = settings;
    SF_INFO info{};
    try {
        info = checkedInfo(settings, file);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    sink_->open(descriptor, info);
}

AudioFileWriter::~AudioFileWriter()
{
    if (sink_) {
        try {
            close();
        } catch (...) {
            // Closing on the way out has no one to tell; close() first to hear of a failure.
        }
    }
}

AudioFileWriter::AudioFileWriter(AudioFileWriter&&) noexcept = default;

AudioFileWriter& AudioFileWriter::operator=(AudioFileWriter&& other) noexcept
{
    if (this != &other) {
        if (sink_) {
            try {
                close();
            } catch (...) {
                // As the destructor.
            }
        }
        sink_ = std::move(other.sink_);
    }
    return *this;
}

const fs::path& AudioFileWriter::path() const
{
    return sink_->path;
}

const AudioFormatSettings& AudioFileWriter::formatSettings() const
{
    return sink_->settings;
}

std::int64_t AudioFileWriter::framesWritten() const
{
    return sink_->framesWritten;
}

void AudioFileWriter::write(const AudioBuffer& buffer)
{
    Sink& sink = *sink_;
    if (sink.closed) {
        throw AudioFileError(AudioFileError::Kind::write, "The file " + quotedName(sink.path) + " is already closed.");
    }
    const int channels = static_cast<int>(sink.planes.size());
    if (buffer.channelCount() != channels) {
        throw std::invalid_argument("AudioFileWriter: a buffer of " + std::to_string(buffer.channelCount())
                                    + " channel(s) for a file of " + std::to_string(channels));
    }
    for (std::int64_t done = 0; done < buffer.frameLength();) {
        const std::int64_t frames = std::min(buffer.frameLength() - done, pieceFrames);
        for (int channel = 0; channel < channels; ++channel) {
            sink.planes[static_cast<std::size_t>(channel)] = buffer.channel(channel) + done;
        }
        const auto samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
        if (sink.scratch.size() < samples) {
            sink.scratch.resize(samples);
        }
        if (sink.integerBits > 0) {
            internal::interleaveWhole(sink.planes.data(), frames, channels, sink.fullScale, sink.highest,
                                      sink.scratch.data());
        } else {
            internal::interleave(sink.planes.data(), frames, channels, sink.scratch.data());
        }
        sink.writePiece(frames);
        done += frames;
    }
}

void AudioFileWriter::close()
{
    Sink& sink = *sink_;
    if (sink.closed) {
        return;
    }
    sink.closed = true;
    // Closing finishes the file's header; the buffered bytes go out after it.
    const int status = sf_close(std::exchange(sink.file, nullptr));
    const bool flushed = sink.io->flush();
    const int error = sink.io->error();
    sink.io.reset();
    if (!flushed || error != 0) {
        throwWriteError("The file could not be written", sink.path, error != 0 ? error : EIO);
    }
    if (status != SF_ERR_NO_ERROR) {
        throw AudioFileError(AudioFileError::Kind::write, "The file " + quotedName(sink.path)
                                                              + " could not be finished: " + sf_error_number(status));
    }
}

} // namespace sk::audio
