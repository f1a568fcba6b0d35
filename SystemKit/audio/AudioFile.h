#pragma once

// One reader and one writer for every audio file the program reads or writes. libsndfile serves
// WAV/BWF, AIFF/AIFC, CAF, FLAC, Ogg (Vorbis, Opus) and MP3; a file it cannot open is handed to
// FFmpeg, which opens local files only and only as MP4/M4A (AAC, ALAC), raw AAC or ASF (WMA).
// Audio moves as 32-bit float planes, one per channel, at most a buffer's capacity at a time.

#include <SystemKit/errors/UserFacingError.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sk::audio {

// A failure of the audio layer itself (a file that is no audio it can read, a failed decode or
// encode); the message names the file and the reason. A file that cannot be opened at all
// (missing, no permission) fails with std::filesystem::filesystem_error instead.
//
// The reader's failures carry the status of the library call that failed, for callers that
// report it: libsndfile's error number (sf_error), FFmpeg's AVERROR code, or errno where the
// failure came through the file system; 0 where the layer itself found the file wanting (no
// regular file, a seek out of range, audio that ends before its declared length).
class AudioFileError : public sk::UserFacingError {
public:
    enum class Kind {
        cannotOpen, // no reader knows the file, it is no regular file, or its format is out of range
        noChannels, // the file declares no channels
        read,       // reading or seeking failed part-way
        write,      // the output could not be created, written or finished
    };
    AudioFileError(Kind kind, std::string message, int status = 0)
        : sk::UserFacingError(std::move(message))
        , kind_(kind)
        , status_(status)
    {
    }
    Kind kind() const { return kind_; }
    int status() const { return status_; }

private:
    Kind kind_;
    int status_;
};

// How a file stores its audio: what a writer needs to make another file like it. Opaque beyond
// the fields below; made by a reader and changed only through withChannelCount().
struct AudioFormatSettings {
    double sampleRate = 0;
    int channelCount = 0;
    // Bits per channel of stored PCM or float samples (8, 16, 24, 32, 64); 0 for a coded encoding
    // (FLAC, Vorbis, Opus, MP3, AAC, ALAC, WMA, ...).
    int bitsPerChannel = 0;
    bool isFloat = false;
    // The container and encoding as libsndfile codes them (SF_FORMAT_* major | subtype).
    int fileFormat = 0;
    // Set when a file in these settings must carry another extension than its source's: "wav"
    // for a source only FFmpeg reads, which is written as 24-bit WAV. Empty otherwise.
    std::string requiredExtension;

    // The same settings for another channel count (any channel layout is dropped with it).
    AudioFormatSettings withChannelCount(int channels) const;
    // The name of a file made from `sourceName` in these settings: the name itself, or its
    // extension replaced by the required one ("Take.m4a" → "Take.wav"; "Take" → "Take.wav").
    std::filesystem::path outputFileName(const std::filesystem::path& sourceName) const;
    // Whether a writer in these settings writes the source's own format.
    bool keepsSourceFormat() const { return requiredExtension.empty(); }

    bool operator==(const AudioFormatSettings&) const = default;
};

// Audio as 32-bit float planes, one per channel, with room for a fixed number of frames.
class AudioBuffer {
public:
    // Throws std::bad_alloc when the room cannot be had.
    AudioBuffer(int channelCount, std::int64_t frameCapacity);

    int channelCount() const { return channelCount_; }
    std::int64_t frameCapacity() const { return frameCapacity_; }
    // The frames that hold audio, from the start of each plane.
    std::int64_t frameLength() const { return frameLength_; }
    void setFrameLength(std::int64_t frames); // clamped to [0, capacity]

    float* channel(int index) { return samples_.data() + static_cast<std::size_t>(index) * capacityStride(); }
    const float* channel(int index) const
    {
        return samples_.data() + static_cast<std::size_t>(index) * capacityStride();
    }

private:
    std::size_t capacityStride() const { return static_cast<std::size_t>(frameCapacity_); }

    int channelCount_;
    std::int64_t frameCapacity_;
    std::int64_t frameLength_ = 0;
    std::vector<float> samples_;
};

// An audio file open for reading, from its first frame on. Not shared between threads; several
// readers may read the same file at once.
class AudioFileReader {
public:
    enum class Decoder { sndfile, ffmpeg };

    // Opens a regular file by path. Throws std::filesystem::filesystem_error when the file cannot
    // be opened, AudioFileError (cannotOpen, noChannels) when it is no audio either decoder reads,
    // including audio declaring a rate or channel count outside AudioFileLimits.h (cannotOpen).
    explicit AudioFileReader(const std::filesystem::path& file);
    ~AudioFileReader();
    AudioFileReader(AudioFileReader&&) noexcept;
    AudioFileReader& operator=(AudioFileReader&&) noexcept;

    const std::filesystem::path& path() const;
    Decoder decoder() const;
    int channelCount() const;
    double sampleRate() const;
    // The length in frames. For some encodings (raw AAC, WMA, some MP3) the file only lets it be
    // estimated; then frameCountIsEstimate() is true until the reads reach the true end, where
    // the count becomes exact.
    std::int64_t frameCount() const;
    bool frameCountIsEstimate() const;
    const AudioFormatSettings& formatSettings() const;

    // The frame the next read starts at.
    std::int64_t position() const;
    // Whether the reads have come to the end: the position is at the length and that length is
    // known to be exact.
    bool atEnd() const;
    // Moves to a frame in [0, frameCount()]; throws AudioFileError (read) when that fails.
    void seek(std::int64_t frame);
    // Reads up to `frames` frames (at most the buffer's capacity) from the position into the
    // buffer, whose channel count must be the file's; sets the buffer's frame length to the count
    // read and returns it. 0 only at the end. Throws AudioFileError (read) on a failed read.
    std::int64_t read(AudioBuffer& buffer, std::int64_t frames);
    std::int64_t read(AudioBuffer& buffer) { return read(buffer, buffer.frameCapacity()); }

    struct Source;

private:
    std::unique_ptr<Source> source_;
};

// A new audio file written in given format settings, chunk by chunk.
class AudioFileWriter {
public:
    // Creates (or truncates) the file. Throws std::filesystem::filesystem_error when it cannot be
    // created, AudioFileError (write) when the settings cannot be written.
    AudioFileWriter(const std::filesystem::path& file, const AudioFormatSettings& settings);
    // Writes into an already open, empty file whose descriptor it takes over (closed with the
    // writer): for a file made aside exclusively, which must not be opened again by name.
    AudioFileWriter(int descriptor, const std::filesystem::path& file, const AudioFormatSettings& settings);
    // Closes the file as close() does, without throwing.
    ~AudioFileWriter();
    AudioFileWriter(AudioFileWriter&&) noexcept;
    AudioFileWriter& operator=(AudioFileWriter&&) noexcept;

    const std::filesystem::path& path() const;
    const AudioFormatSettings& formatSettings() const;
    // Appends the buffer's frames, whose channel count must be the settings'. Integer encodings
    // take the float samples at full scale 2^(bits-1), round them to the nearest step (halves to
    // even) and hold them within the encoding's range, so that what a reader gave back is written
    // exactly. Throws AudioFileError (write) or std::filesystem::filesystem_error.
    void write(const AudioBuffer& buffer);
    std::int64_t framesWritten() const;
    // Finishes the file (its header) and writes out what is buffered; throws as write() does.
    // Idempotent.
    void close();

    struct Sink;

private:
    std::unique_ptr<Sink> sink_;
};

} // namespace sk::audio
