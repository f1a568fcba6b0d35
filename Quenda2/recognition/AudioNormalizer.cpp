#include <Quenda2/recognition/AudioNormalizer.h>
#include <Quenda2/recognition/AudioNormalizerTesting.h>

#include <Quenda2/model/CoreError.h>
#include <SystemKit/audio/internal/BufferedSoundFile.h>
#include <Quenda2/recognition/internal/SampleLoops.h>

#include <QUuid>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace quenda {

namespace fs = std::filesystem;
using sk::audio::internal::BufferedSoundFile;

namespace {

constexpr sf_count_t chunkFrames = 65536;
constexpr float silenceFloor = 1e-9F;
constexpr float unityTolerance = 1e-4F;

std::function<void(const fs::path&)>& betweenPassesHook()
{
    static std::function<void(const fs::path&)> hook;
    return hook;
}

struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFile = std::unique_ptr<SNDFILE, FileCloser>;

// “Kick.wav”
std::string quoted(const fs::path& file)
{
    return "\u201c" + file.filename().string() + "\u201d";
}

std::runtime_error audioError(const std::string& what, const fs::path& file, const char* reason)
{
    return std::runtime_error("The file " + quoted(file) + " " + what + ": " + reason);
}

[[noreturn]] void throwSystemError(const std::string& what, const fs::path& file, int error)
{
    throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

// Integer PCM goes through libsndfile as its raw integer values, so that a sample comes back
// exactly as it was read: libsndfile's normalised floats are read at 1/2^(n-1) per step but
// written at 2^(n-1) - 1, which would shrink the whole file by a hair on every rewrite. The
// level is then measured against full scale, 2^(n-1). Other encodings use normalised floats.
std::optional<double> rawFullScale(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 128.0;
    case SF_FORMAT_PCM_16:
        return 32768.0;
    case SF_FORMAT_PCM_24:
        return 8388608.0;
    case SF_FORMAT_PCM_32:
        return 2147483648.0;
    default:
        return std::nullopt;
    }
}

bool isFloatingPoint(int format)
{
    const int subtype = format & SF_FORMAT_SUBMASK;
    return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
}

// libsndfile's handle on a file and the buffered file under it, closed in that order.
struct SoundFile {
    std::unique_ptr<BufferedSoundFile> io;
    SndFile file;
    SF_INFO info{};
};

struct Source : SoundFile {
    std::optional<double> fullScale;
};

// None when the file's format reports no channels: libsndfile refuses to open such a file, and
// it is left as it is like any file without audio.
std::optional<Source> openSource(const fs::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        throwSystemError("The file could not be opened", path, error);
    }
    Source source;
    source.io = std::make_unique<BufferedSoundFile>(descriptor);
    source.file.reset(source.io->open(SFM_READ, source.info));
    if (!source.file) {
        const char* reason = sf_strerror(nullptr);
        if (std::string_view(reason) == "Channel count is zero.") {
            return std::nullopt;
        }
        throw audioError("could not be opened as audio", path, reason);
    }
    source.fullScale = rawFullScale(source.info.format);
    if (source.fullScale) {
        sf_command(source.file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    }
    return source;
}

// Up to one chunk of frames; 0 at the end of the file.
sf_count_t readChunk(const Source& source, float* buffer, const fs::path& path)
{
    const sf_count_t got = sf_readf_float(source.file.get(), buffer, chunkFrames);
    if (source.io->error() != 0) {
        throwSystemError("The file could not be read", path, source.io->error());
    }
    if (got < 0 || (got < chunkFrames && sf_error(source.file.get()) != SF_ERR_NO_ERROR)) {
        throw audioError("could not be read", path, sf_strerror(source.file.get()));
    }
    return got;
}

struct Level {
    sf_count_t frames = 0;
    float peak = 0;          // largest magnitude, full scale 1
    double sumOfSquares = 0; // of every sample of every channel, full scale 1
    double sampleCount = 0;
};

Level measure(const Source& source, float* buffer, const fs::path& path)
{
    Level level;
    float peak = 0;
    for (sf_count_t got = readChunk(source, buffer, path); got > 0; got = readChunk(source, buffer, path)) {
        const std::size_t count = static_cast<std::size_t>(got) * static_cast<std::size_t>(source.info.channels);
        samples::addLevel(buffer, count, peak, level.sumOfSquares);
        level.sampleCount += static_cast<double>(count);
        level.frames += got;
    }
    // Full scale is a power of two, so the raw values scale to exactly what normalised reads give.
    const double fullScale = source.fullScale.value_or(1.0);
    level.peak = static_cast<float>(peak / fullScale);
    level.sumOfSquares /= fullScale * fullScale;
    return level;
}

float gainFor(const Level& level, bool allowBoost, NormalizeMode mode, float targetDBFS)
{
    const float rms =
        level.sampleCount > 0 ? static_cast<float>(std::sqrt(level.sumOfSquares / level.sampleCount)) : 0.0F;
    const auto targetAmplitude = static_cast<float>(std::pow(10.0, static_cast<double>(targetDBFS) / 20.0));
    float gain = 1.0F;
    if (mode == NormalizeMode::rms) {
        // The RMS target never pushes the peak above full scale.
        if (rms > silenceFloor) {
            gain = std::min(targetAmplitude / rms, 1.0F / level.peak);
        }
    } else {
        gain = targetAmplitude / level.peak;
    }
    if (!allowBoost) {
        gain = std::min(gain, 1.0F);
    }
    return gain;
}

// The scaled copy beside the file, removed again unless it took the file's place.
class TemporaryCopy {
public:
    explicit TemporaryCopy(const fs::path& file)
    {
        std::string name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        if (file.has_extension()) {
            name += file.extension().string();
        }
        path_ = file.parent_path() / name;
        // A new file of its own, so that no other file of the folder is ever written over.
        descriptor_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor_ < 0) {
            const int error = errno;
            throwSystemError("The normalised copy could not be created", path_, error);
        }
    }
    ~TemporaryCopy()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!placed_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    // The copy opened for writing audio, in the source's format. It is written through the
    // descriptor it was made with: opened again by name it would be truncated, and ext4 writes a
    // truncated file out to disk when it is closed, making the caller wait for it.
    SoundFile openForWriting(const SF_INFO& format, const fs::path& file)
    {
        SoundFile output;
        output.io = std::make_unique<BufferedSoundFile>(std::exchange(descriptor_, -1));
        output.info = format;
        output.info.frames = 0;
        output.file.reset(output.io->open(SFM_WRITE, output.info));
        if (!output.file) {
            throw audioError("could not be copied", file, sf_strerror(nullptr));
        }
        return output;
    }

    const fs::path& path() const { return path_; }

    // rename(2) swaps the file for the copy in one step: a reader sees the old file or the new.
    void replace(const fs::path& file)
    {
        struct stat status {};
        if (::stat(file.c_str(), &status) == 0) {
            ::chmod(path_.c_str(), status.st_mode & 07777); // the file keeps its permissions
        }
        if (::rename(path_.c_str(), file.c_str()) != 0) {
            const std::error_code error(errno, std::generic_category());
            throw fs::filesystem_error("The file could not be replaced by its normalised copy", path_, file, error);
        }
        placed_ = true;
    }

private:
    fs::path path_;
    int descriptor_ = -1;
    bool placed_ = false;
};

// Raw integer samples are rounded to the nearest step and held within the encoding's range here:
// libsndfile drops the fraction of a 16- or 24-bit value (it rounds at 32 bits and shifts down),
// which would pull the whole file down by half a step, but writes whole values exactly.
void scaleToSteps(float* buffer, std::size_t count, float gain, double fullScale)
{
    float highest = static_cast<float>(fullScale - 1);
    if (highest >= fullScale) { // 2^31 - 1 has no float: the float below 2^31
        highest = std::nextafter(static_cast<float>(fullScale), 0.0F);
    }
    samples::scaleToWhole(buffer, count, gain, static_cast<float>(-fullScale), highest);
}

// Starts writing what the copy holds so far out to disk while the next chunks are worked on: the
// file system writes it all before the copy may take the file's place, and would otherwise make
// the caller wait for all of it then.
void startWriteback(const SoundFile& output)
{
    ::sync_file_range(output.io->descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void writeScaledCopy(const Source& source, float* buffer, const fs::path& path, float gain, sf_count_t measuredFrames)
{
    if (sf_seek(source.file.get(), 0, SEEK_SET) != 0) {
        throw audioError("could not be read again from its start", path, sf_strerror(source.file.get()));
    }
    TemporaryCopy copy(path);
    SoundFile output = copy.openForWriting(source.info, path);
    if (source.fullScale) {
        sf_command(output.file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    } else if (!isFloatingPoint(source.info.format)) {
        // The other integer-based encodings hold what lies beyond full scale at full scale rather
        // than wrapping round; floats keep it.
        sf_command(output.file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }

    sf_count_t written = 0;
    const auto channels = static_cast<std::size_t>(source.info.channels);
    for (sf_count_t got = readChunk(source, buffer, path); got > 0; got = readChunk(source, buffer, path)) {
        const std::size_t count = static_cast<std::size_t>(got) * channels;
        if (source.fullScale) {
            scaleToSteps(buffer, count, gain, *source.fullScale);
        } else {
            samples::scale(buffer, count, gain);
        }
        if (sf_writef_float(output.file.get(), buffer, got) != got) {
            if (output.io->error() != 0) {
                throwSystemError("The normalised copy could not be written", copy.path(), output.io->error());
            }
            throw audioError("could not be copied", path, sf_strerror(output.file.get()));
        }
        written += got;
        if (written % (chunkFrames * 16) == 0) {
            startWriteback(output);
        }
    }
    const int status = sf_close(output.file.release());
    if (!output.io->flush()) {
        throwSystemError("The normalised copy could not be written", copy.path(), output.io->error());
    }
    if (status != SF_ERR_NO_ERROR) {
        throw audioError("could not be copied", path, sf_error_number(status));
    }
    output.io.reset();
    // A file that changed length between the passes was scaled by a gain measured on other audio.
    if (written != measuredFrames) {
        throw std::runtime_error("The file " + quoted(path) + " changed while it was being normalised ("
                                 + std::to_string(measuredFrames) + " frames measured, " + std::to_string(written)
                                 + " read back), so it was left as it was.");
    }
    copy.replace(path);
}

} // namespace

void AudioNormalizer::normalize(const fs::path& file, bool allowBoost, NormalizeMode mode, float targetDBFS)
{
    const std::optional<Source> source = openSource(file);
    if (!source || source->info.frames <= 0 || source->info.channels <= 0) {
        return;
    }
    const std::size_t capacity =
        static_cast<std::size_t>(chunkFrames) * static_cast<std::size_t>(source->info.channels);
    const std::unique_ptr<float[]> buffer(new (std::nothrow) float[capacity]);
    if (!buffer) {
        throw CoreError::invalidState("AudioNormalizer: could not allocate buffer");
    }

    const Level level = measure(*source, buffer.get(), file);
    if (!(level.peak > silenceFloor)) {
        return;
    }
    const float gain = gainFor(level, allowBoost, mode, targetDBFS);
    if (!(std::fabs(gain - 1.0F) > unityTolerance)) {
        return;
    }
    if (const auto& hook = betweenPassesHook()) {
        hook(file);
    }
    writeScaledCopy(*source, buffer.get(), file, gain, level.frames);
}

namespace AudioNormalizerTesting {

void setBetweenPassesHook(std::function<void(const fs::path&)> hook)
{
    betweenPassesHook() = std::move(hook);
}

} // namespace AudioNormalizerTesting

} // namespace quenda
