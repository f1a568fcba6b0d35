#include <Quenda2/automation/export/AudioNormalizer.h>
#include <Quenda2/automation/export/AudioNormalizerTesting.h>

#include <Quenda2/model/CoreError.h>
#include <Quenda2/model/internal/PlaneLoops.h>

#include <SystemKit/audio/AudioFile.h>

#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace quenda {

namespace fs = std::filesystem;
using sk::audio::AudioBuffer;
using sk::audio::AudioFileError;
using sk::audio::AudioFileReader;
using sk::audio::AudioFileWriter;

namespace {

constexpr std::int64_t chunkFrames = 65536;
constexpr float silenceFloor = 1e-9F;
constexpr float unityTolerance = 1e-4F;

std::function<void(const fs::path&)>& betweenPassesHook()
{
    static std::function<void(const fs::path&)> hook;
    return hook;
}

// “Kick.wav”
std::string quoted(const fs::path& file)
{
    return "\u201c" + file.filename().string() + "\u201d";
}

[[noreturn]] void throwSystemError(const std::string& what, const fs::path& file, int error)
{
    throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

// None when the file's format reports no channels: it is left as it is like any file without audio.
std::optional<AudioFileReader> openSource(const fs::path& path)
{
    try {
        return AudioFileReader(path);
    } catch (const AudioFileError& error) {
        if (error.kind() == AudioFileError::Kind::noChannels) {
            return std::nullopt;
        }
        throw;
    }
}

struct Level {
    std::int64_t frames = 0;
    float peak = 0;          // largest magnitude, full scale 1
    double sumOfSquares = 0; // of every sample of every channel, full scale 1
    double sampleCount = 0;
};

Level measure(AudioFileReader& source, AudioBuffer& buffer)
{
    Level level;
    while (!source.atEnd()) {
        const std::int64_t got = source.read(buffer);
        if (got == 0) {
            break;
        }
        for (int channel = 0; channel < buffer.channelCount(); ++channel) {
            planes::addLevel(buffer.channel(channel), static_cast<std::size_t>(got), level.peak, level.sumOfSquares);
        }
        level.sampleCount += static_cast<double>(got) * buffer.channelCount();
        level.frames += got;
    }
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

    // The copy is written through the descriptor it was made with: opened again by name it would
    // be truncated, and ext4 writes a truncated file out to disk when it is closed, making the
    // caller wait for it.
    int takeDescriptor() { return std::exchange(descriptor_, -1); }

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

// The writer rounds integer encodings to their steps and holds them within range, so the samples
// are only scaled here.
void writeScaledCopy(AudioFileReader& source, AudioBuffer& buffer, const fs::path& path, float gain,
                     std::int64_t measuredFrames)
{
    // A file only FFmpeg reads would come back as a WAV under its own name.
    if (!source.formatSettings().keepsSourceFormat()) {
        throw AudioFileError(AudioFileError::Kind::write,
                             "The file " + quoted(path) + " could not be copied: its format cannot be written.");
    }
    source.seek(0);
    TemporaryCopy copy(path);
    AudioFileWriter output(copy.takeDescriptor(), copy.path(), source.formatSettings());
    while (!source.atEnd()) {
        const std::int64_t got = source.read(buffer);
        if (got == 0) {
            break;
        }
        for (int channel = 0; channel < buffer.channelCount(); ++channel) {
            planes::scale(buffer.channel(channel), static_cast<std::size_t>(got), gain);
        }
        output.write(buffer);
    }
    output.close();
    // A file that changed length between the passes was scaled by a gain measured on other audio.
    if (output.framesWritten() != measuredFrames) {
        throw std::runtime_error("The file " + quoted(path) + " changed while it was being normalised ("
                                 + std::to_string(measuredFrames) + " frames measured, "
                                 + std::to_string(output.framesWritten()) + " read back), so it was left as it was.");
    }
    copy.replace(path);
}

} // namespace

void AudioNormalizer::normalize(const fs::path& file, bool allowBoost, NormalizeMode mode, float targetDBFS)
{
    std::optional<AudioFileReader> source = openSource(file);
    if (!source || source->frameCount() <= 0 || source->channelCount() <= 0) {
        return;
    }
    std::optional<AudioBuffer> buffer;
    try {
        buffer.emplace(source->channelCount(), chunkFrames);
    } catch (const std::bad_alloc&) {
        throw CoreError::invalidState("AudioNormalizer: could not allocate buffer");
    }

    const Level level = measure(*source, *buffer);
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
    writeScaledCopy(*source, *buffer, file, gain, level.frames);
}

namespace AudioNormalizerTesting {

void setBetweenPassesHook(std::function<void(const fs::path&)> hook)
{
    betweenPassesHook() = std::move(hook);
}

} // namespace AudioNormalizerTesting

} // namespace quenda
