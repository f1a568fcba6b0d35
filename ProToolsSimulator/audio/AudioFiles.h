#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ptsim {

class AudioFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AudioContainer { wav, aiff, mp3 };
enum class SampleFormat { pcm16, pcm24, float32 };

struct AudioFileInfo {
    int channels = 0;
    long long frames = 0;
    int sampleRate = 0;
    AudioContainer container = AudioContainer::wav;
    SampleFormat sampleFormat = SampleFormat::pcm24;
};

// Samples as 32-bit floats, channels interleaved.
struct AudioBuffer {
    int channels = 1;
    int sampleRate = 48000;
    std::vector<float> samples;

    long long frames() const { return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0; }
};

struct AudioWriteFormat {
    AudioContainer container = AudioContainer::wav;
    SampleFormat sampleFormat = SampleFormat::pcm24;
};

// Real audio files through libsndfile. Each throws AudioFileError with the file and the reason.
std::optional<AudioFileInfo> probeAudioFile(const std::filesystem::path& path); // nullopt: unreadable
AudioBuffer readAudioFile(const std::filesystem::path& path);

// A file held open to read stretches of it, each from where it starts.
class AudioFileReader {
public:
    explicit AudioFileReader(const std::filesystem::path& path); // throws AudioFileError
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    const AudioFileInfo& info() const { return info_; }
    // Up to `frames` frames from `firstFrame` on: fewer where the file ends, none past its end.
    AudioBuffer read(long long firstFrame, long long frames);

private:
    struct Handle;
    std::filesystem::path path_;
    std::unique_ptr<Handle> handle_;
    AudioFileInfo info_;
};

void writeAudioFile(const std::filesystem::path& path, const AudioBuffer& audio, AudioWriteFormat format);
// Sample-rate conversion (libsoxr); the same buffer when the rate already matches.
AudioBuffer resampled(const AudioBuffer& audio, int sampleRate);
// A sine tone of the given frequency and amplitude on every channel: demo and test material.
AudioBuffer sineTone(double frequency, double seconds, int sampleRate, int channels, double amplitude = 0.5);
AudioBuffer sineToneFrames(double frequency, long long frames, int sampleRate, int channels, double amplitude = 0.5);

} // namespace ptsim
